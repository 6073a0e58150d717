/*
 * Settles which language is displayed, with English for names the tables lack. The module applies
 * the stored choice once, in its first afterInput, and does nothing when no choice is stored.
 */
#include "progress/language.h"

#include "platform/engine.h"
#include "progress/keys.h"

// Before the menu's components start (they run after input), so the menu's own restore
// comes last and wins.
TW_ENGINE_MODULE(languageAtStart, 950);

std::string shownLanguage(tw::Engine& engine, const std::string& wanted) {
    const tw::Localization& loc = engine.localization();
    // With no languages loaded nothing can be judged, so the name passes unchanged and a stored
    // choice is not replaced by English.
    if (loc.languages().empty() || loc.hasLanguage(wanted)) return wanted;
    engine.log().warningOnce("language:" + wanted,
                             "display language '" + wanted + "' is not one the game has; showing English");
    return "English";
}

void languageAtStart::afterInput() {
    if (done_) return;
    done_ = true;
    auto& prefs = engine_.prefs();
    if (!prefs.hasKey(keys::mylastLenguage)) return;
    const std::string stored = prefs.getString(keys::mylastLenguage, "English");
    const std::string shown = shownLanguage(engine_, stored);
    engine_.localization().setLanguage(shown);
    if (shown != stored) prefs.setString(keys::mylastLenguage, shown);
}
