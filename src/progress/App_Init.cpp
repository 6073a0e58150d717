/*
 * Sets up the store, frame rate and time scale when the menu wakes, and turns the play button into
 * a scene load. A zero or absent play count selects the first-launch path, which fills in defaults
 * before opening the market; one save covers both paths.
 */
#include "progress/App_Init.h"

#include "platform/engine.h"
#include "progress/menuScreens.h"
#include "progress/keys.h"
#include "progress/unlocks.h"

void App_Init::describe(tw::TypeBuilder<App_Init>& t) {
    t.field("mainMenuCanvas", &App_Init::mainMenuCanvas)
        .call("playAvailabelLevel", &App_Init::playAvailabelLevel)
        .call("playCurrentLevel", &App_Init::playCurrentLevel);
}
TW_COMPONENT(App_Init);

void App_Init::awake() {
    tw::Engine& e = engine();
    auto& prefs = e.prefs();
    e.time().setTargetFrameRate(30);
    if (prefs.getInt(playCountKey, 0) != 0) {
        prefs.setInt(keys::lvlNumber(1), 1);
    } else {
        prefs.setInt(playCountKey, 1);
        // A store that lost only this marker still holds real progress: fill in, never lower.
        if (prefs.getInt(availableLevelKey, 0) < 1) prefs.setInt(availableLevelKey, 1);
        prefs.setInt(keys::lvlNumber(1), 1);
        prefs.setString(keys::objectById(1), "buy");
        if (auto* ui = getComponent<menuScreens>()) ui->showMarket(mainMenuCanvas.get());
    }
    prefs.save();
    e.time().setTimeScale(1.f);
}

void App_Init::playAvailabelLevel() {
    tw::Engine& e = engine();
    auto& prefs = e.prefs();
    // An absent key reads as 1 and stays absent; only a stored value below 1 is rewritten.
    if (prefs.getInt(availableLevelKey, 1) < 1) {
        prefs.setInt(availableLevelKey, 1);
        prefs.save();
    }
    // Scene 0 is not counted as a level: 13 scenes give levels 1 to 12, so a stored 40 loads scene
    // 12.
    const int levels = e.scenes().sceneCountInBuildSettings() - 1;
    e.scenes().loadScene(levels >= 1 ? readAvailableLevel(prefs, levels) : 0);
}
