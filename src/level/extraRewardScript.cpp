/*
 * Shows the earned mark by making its image opaque: at start when the store already holds the
 * reward, or later when the controller's setExtraReward calls addReward.
 */
#include "level/extraRewardScript.h"

#include "level/levelManager.h"
#include "platform/engine.h"
#include "progress/keys.h"

void extraRewardScript::describe(tw::TypeBuilder<extraRewardScript>& t) {
    t.field("rewar_dGetted", &extraRewardScript::rewar_dGetted)
        .field("levelManagerRef", &extraRewardScript::levelManagerRef)
        .call("addReward", &extraRewardScript::addReward);
}
TW_COMPONENT(extraRewardScript);

void extraRewardScript::start() {
    levelManager* lm = levelManagerRef.get();
    if (!lm) return;
    // Uses the level number the controller takes from the scene index in its awake. A missing
    // entry reads as 0 and leaves the mark alone.
    if (engine().prefs().getInt(keys::extraRewardForLevel(lm->levelNumber), 0) != 0) addReward();
}

void extraRewardScript::addReward() {
    engine().log().info("_____ADD REWARD IMAGE CHECK");
    if (tw::Image* img = rewar_dGetted.get()) {
        tw::Color c = img->color();
        c.a = 1.f;
        img->setColor(c);
    }
}
