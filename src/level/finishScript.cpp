/*
 * Turns the ball's collision with the finish into a win in two steps. The touch calls doWin at
 * once, which sets isWin and saves the unlocked level; the routine then calls endLavel, which
 * stops the clock and opens the win screen.
 */
#include "level/finishScript.h"

#include "level/levelManager.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"

void finishScript::describe(tw::TypeBuilder<finishScript>& t) {
    t.field("templateEffectOnFinish", &finishScript::templateEffectOnFinish)
        .field("lvlMngrReference", &finishScript::lvlMngrReference);
}
TW_COMPONENT(finishScript);

void finishScript::start() {
    if (!lvlMngrReference) lvlMngrReference = tw::Handle<levelManager>(findLevelManager(engine()));
}

void finishScript::onCollisionEnter(const tw::Collision& collision) {
    tw::SceneObject* other = collision.gameObject.get();
    if (!other) return;
    engine().log().info(other->tag());
    levelManager* lm = lvlMngrReference.get();
    if (!other->compareTag("Player") || !lm || lm->isLoose) return;
    // A ball that bounces back into the finish has already won this run.
    if (lm->isWin) return;
    if (engine().events().active()) engine().events().emit("finish_touched", {{"finish", object().path()}});
    if (tw::SceneObject* fx = templateEffectOnFinish.get()) {
        tw::SceneObject& copy = engine().world().instantiate(*fx, transform().position(), tw::Quat(1.f, 0.f, 0.f, 0.f));
        // The copy goes after two seconds, so repeated runs do not pile up effects.
        engine().world().destroy(copy, 2.0);
    }
    // Comes before the wait, so a hazard touched in between finds isWin set and starts no loss.
    lm->doWin();
    startRoutine(endLevel(0.f));
}

tw::Routine finishScript::endLevel(float time) {
    // Noted before the wait: a restart meanwhile begins another run, and the old win must not end
    // that one.
    const int run = currentRun(lvlMngrReference);
    co_await tw::waitSeconds(time);
    if (!isCurrentRun(lvlMngrReference, run)) co_return;
    if (levelManager* lm = lvlMngrReference.get()) lm->endLavel();
}
