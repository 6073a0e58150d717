/*
 * Turns localization keys into text in the current language and picks a starting language from the
 * device's settings. A JSON file fills a key → language → text map, which lookups then read
 * together with the current language name. Changing the language stores the new name and then
 * calls the subscribers, who are expected to look their texts up again. Reading tables calls no
 * subscriber, so labels already shown keep their old text until the next language change. The
 * device side is static and touches none of this state: it maps locale codes to language names and
 * matches them against a given list.
 */
#include "platform/localization.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#if defined(__EMSCRIPTEN__)
#include <SDL2/SDL_locale.h>
#endif

#include "platform/assets.h"
#include "platform/json_checks.h"
#include "platform/log.h"

namespace tw {

bool Localization::readTables(const std::string& name) {
    const std::string file = directory_ + "/" + name + ".json";
    std::string text;
    if (!readWholeFile(file, text)) {
        log_.error("localization: cannot read " + file);
        return false;
    }
    // Read again at every level start: the tree is the process's shared one.
    JsonTree tree;
    try {
        tree = parsedJson(file, std::move(text));
    } catch (const AssetError& e) {
        log_.error(std::string("localization: ") + e.what());
        return false;
    }
    // Reached only after the file has been read and handed to the parser, so an unchanged file
    // still costs a read but no rebuilding of the maps.
    if (tree == tablesFrom_) return true;  // the file is as the tables were made from it
    const nlohmann::json& j = *tree;
    // The contains() tests must come before the lookups: operator[] on a const json object
    // requires the key to exist.
    if (!j.is_object() || !j.contains("languages") || !j["languages"].is_array() || !j.contains("keys") ||
        !j["keys"].is_object()) {
        log_.error("localization: " + file + ": needs 'languages' (a list) and 'keys' (an object)");
        return false;
    }
    std::vector<std::string> langs;
    for (const auto& l : j["languages"]) {
        if (!l.is_string()) {
            log_.error("localization: " + file + ": field 'languages' holds a non-text entry");
            return false;
        }
        langs.push_back(l.get<std::string>());
    }
    // Built in locals and moved into the members only after the last check, so a bad entry halfway
    // through leaves the old languages and texts whole.
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const auto& [key, row] : j["keys"].items()) {
        if (!row.is_object()) {
            log_.error("localization: " + file + ": key '" + key + "' is not an object of texts");
            return false;
        }
        for (const auto& [lang, text] : row.items()) {
            if (!text.is_string()) {
                log_.error("localization: " + file + ": key '" + key + "', language '" + lang + "' is not a text");
                return false;
            }
            // Languages here are not compared with the 'languages' list: a text in an unlisted one
            // is stored and can be looked up, though hasLanguage() denies it.
            tables[key][lang] = text.get<std::string>();
        }
    }
    languages_ = std::move(langs);
    tables_ = std::move(tables);
    // Set together with the tables, so a rejected file is not mistaken for the loaded one and is
    // checked again on the next call.
    tablesFrom_ = std::move(tree);
    return true;
}

bool Localization::hasLanguage(const std::string& language) const {
    return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

void Localization::setLanguage(const std::string& language) {
    if (!hasLanguage(language)) log_.warning("localization: the tables hold no language '" + language + "'");
    // Stored before the listeners run, because a listener calling text() must already get the new
    // language.
    language_ = language;
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second();
}

// There is no fallback to another language, and a text that is present but empty is returned as it
// is.
std::string Localization::text(const std::string& key) const {
    auto row = tables_.find(key);
    if (row != tables_.end()) {
        auto t = row->second.find(language_);
        if (t != row->second.end()) return t->second;
    }
    log_.warning("localization: no text for key '" + key + "' in '" + language_ + "'");
    return key;
}

// Ids count up from 1 and are not reused after unsubscribe(), so 0 can stand for no subscription.
int Localization::subscribe(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void Localization::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

// Only the part before the first separator counts: "de_DE.UTF-8" stops at '_' and gives "de",
// hence "German"; "C.UTF-8" gives "c", hence English.
std::string Localization::languageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char above 127 may have.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return "English";
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"de", "German"},     {"ru", "Russian"},  {"fr", "French"},
        {"es", "Spanish"}, {"it", "Italian"},    {"pt", "Portuguese"}, {"uk", "Ukrainian"},
        {"pl", "Polish"},  {"nl", "Dutch"},      {"ja", "Japanese"}, {"zh", "Chinese"}};
    for (const auto& [c, n] : names)
        if (code == c) return n;
    return "";
}

namespace {
// The browser's languages come through SDL. On the desktop SDL reads only LANG and LANGUAGE,
// which are read before this, so it has nothing to add there (and a headless run must not
// load SDL to hear that).
std::vector<std::string> platformLocales() {
    std::vector<std::string> out;
#if defined(__EMSCRIPTEN__)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The array ends with an entry whose language is null, and the single SDL_free releases
        // the whole of it.
        for (SDL_Locale* l = locales; l->language; ++l) out.emplace_back(l->language);
        SDL_free(locales);
    }
#endif
    return out;
}
}  // namespace

std::string Localization::preferredLanguage(const std::vector<std::string>& supported, const LocaleSources& from) {
    // An unset variable and an empty one both come back as "", so the steps below skip either.
    auto env = [&](const char* name) -> std::string {
        const char* v = from.env ? from.env(name) : std::getenv(name);
        return v ? v : "";
    };
    auto ifSupported = [&](const std::string& locale) -> std::string {
        const std::string name = languageOfLocale(locale);
        return std::find(supported.begin(), supported.end(), name) != supported.end() ? name : "";
    };
    // LANGUAGE is a list of preferences, "de:ru"; the first one the game has wins.
    const std::string list = env("LANGUAGE");
    for (std::size_t start = 0; start < list.size();) {
        // For "de:ru" the entries are [0, 2) and [3, 5); the last has no colon, so min() turns
        // npos into the list's size.
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (std::string found = ifSupported(list.substr(start, end - start)); !found.empty()) return found;
        start = end + 1;
    }
    // The first locale variable that is set decides, as it does for every other program.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const std::string v = env(var); !v.empty()) return ifSupported(v);
    for (const std::string& l : from.platform ? from.platform() : platformLocales())
        if (std::string found = ifSupported(l); !found.empty()) return found;
    return "";
}

}  // namespace tw
