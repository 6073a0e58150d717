#include "level/gameOver.h"

#include "level/levelManager.h"
#include "level/yoba_boom_increaser.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/vibration.h"

void gameOver::describe(tw::TypeBuilder<gameOver>& t) {
    t.field("lvlMngRef", &gameOver::lvlMngRef).field("yobaRefMaker", &gameOver::yobaRefMaker).field("addYoba", &gameOver::addYoba);
}
TW_COMPONENT(gameOver);

void gameOver::start() {
    if (!lvlMngRef) lvlMngRef = tw::Handle<levelManager>(findLevelManager(engine()));
}

void gameOver::onCollisionEnter(const tw::Collision& collision) {
    tw::SceneObject* other = collision.gameObject.get();
    if (!other || !other->compareTag("Player")) return;
    if (engine().events().active()) engine().events().emit("game_over_touched", {{"object", object().path()}});
    startRoutine(doGameOver(addYoba ? 1.f : 0.f));
}

tw::Routine gameOver::doGameOver(float time) {
    levelManager* lm = lvlMngRef.get();
    // A run is lost once: a second hazard touched at the same moment, or one hit on the
    // loss screen, adds no boom, buzz or loss screen of its own.
    if (!lm || lm->isWin || lm->isLoose) co_return;
    const int run = currentRun(lvlMngRef);
    if (addYoba)
        if (yoba_boom_increaser* boom = yobaRefMaker.get()) boom->addYoba();
    co_await tw::waitSeconds(time);
    // Restarted during the boom second: the loss belonged to the old run.
    if (!isCurrentRun(lvlMngRef, run)) co_return;
    if (levelManager* now = lvlMngRef.get(); now && now->isLoose) co_return;
    tw::vibrate(engine(), 70);
    if (levelManager* still = lvlMngRef.get()) still->doLoose();
}
