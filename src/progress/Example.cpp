/*
 * Picks the display language at start and keeps the stored choice in step with it. The first start
 * takes the device's language, stores it, then moves the screens on to the settings; later starts
 * pass the stored name through SetLocalization.
 */
#include "progress/Example.h"

#include "platform/engine.h"
#include "progress/menuScreens.h"
#include "progress/keys.h"
#include "progress/language.h"

void Example::describe(tw::TypeBuilder<Example>& t) {
    t.field("app_init_obj", &Example::app_init_obj)
        .field("mainMenuRef", &Example::mainMenuRef)
        .call("SetLocalization", &Example::SetLocalization);
}
TW_COMPONENT(Example);

void Example::start() {
    tw::Engine& e = engine();
    auto& prefs = e.prefs();
    auto& loc = e.localization();
    if (prefs.getString(keys::firsStart, "yes") == "yes") {
        // The tables come first because the device language is matched against the languages they
        // list.
        loc.readTables("Localization");
        const std::string device = tw::Localization::preferredLanguage(loc.languages());
        loc.setLanguage(device.empty() ? "English" : device);
        prefs.setString(keys::firsStart, "no");
        prefs.save();
        prefs.setString(keys::mylastLenguage, loc.language());
        prefs.save();
        if (tw::SceneObject* o = app_init_obj.get())
            if (auto* ui = o->getComponent<menuScreens>()) {
                ui->showMarket(mainMenuRef.get());
                // The market just shown is passed as the screen to hide, which leaves the settings
                // open.
                ui->showSettings(ui->marketScreen());
            }
        e.log().info("First start");
    } else {
        // The tables are read on every start so that later starts are localized too.
        if (loc.tables().empty()) loc.readTables("Localization");
        SetLocalization(prefs.getString(keys::mylastLenguage, "English"));
    }
}

void Example::SetLocalization(std::string localization) {
    tw::Engine& e = engine();
    e.log().info(localization);
    e.localization().setLanguage(shownLanguage(e, localization));
    // Stores the language now in force, not the argument, so an unknown name is replaced by its
    // fallback.
    e.prefs().setString(keys::mylastLenguage, e.localization().language());
    e.prefs().save();
}
