#include "menu/goMarketScript.h"

#include "platform/engine.h"
#include "progress/GM.h"
#include "progress/keys.h"

void goMarketScript::describe(tw::TypeBuilder<goMarketScript>&) {}
TW_COMPONENT(goMarketScript);

void goMarketScript::start() {
    auto& prefs = engine().prefs();
    if (prefs.getString(keys::playTutorial, "first") == "first") {
        GM::of(engine()).playMarketTutorial = true;
        // Stored on the first showing, so an interrupted tutorial never comes back.
        prefs.setString(keys::playTutorial, "second");
        prefs.save();
    } else {
        GM::of(engine()).playMarketTutorial = false;
        object().setActive(false);
    }
}
