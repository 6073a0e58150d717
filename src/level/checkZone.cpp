/*
 * Ties the checkpoint volume and the level controller together in both directions. At start the
 * zone finds the controller and enters itself there if no checkpoint object is set. A ball
 * entering the trigger makes the controller note the time and offer the button; on a return the
 * controller calls setPlayerToCheckPoint.
 */
#include "level/checkZone.h"

#include "level/checkIndicatorScript.h"
#include "level/levelManager.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void checkZone::describe(tw::TypeBuilder<checkZone>& t) {
    t.field("indicatorRef", &checkZone::indicatorRef)
        .field("lvlMngrRef", &checkZone::lvlMngrRef)
        .call("setPlayerToCheckPoint", &checkZone::setPlayerToCheckPoint);
}
TW_COMPONENT(checkZone);

void checkZone::start() {
    playerRef = tw::Handle<tw::SceneObject>(engine().world().find("ball_base"));
    // An empty controller reference is looked up like every other one.
    if (!lvlMngrRef) lvlMngrRef = tw::Handle<levelManager>(findLevelManager(engine()));
    levelManager* lm = lvlMngrRef.get();
    if (!lm) {
        engine().log().warning("checkZone on '" + object().path() + "': no levelManager on \"Main Camera\"; the zone does nothing");
        return;
    }
    // A level places the zone like any piece: the controller's empty checkPointObject is this.
    if (!lm->checkPointObject) lm->checkPointObject = tw::Handle<tw::SceneObject>(&object());
}

void checkZone::onTriggerEnter(tw::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    levelManager* lm = lvlMngrRef.get();
    if (!lm) return;
    // A later entry overwrites the noted time, so a return goes on from the latest passage.
    lm->showCheckPointButton();
    if (tw::SceneObject* indicator = indicatorRef.get())
        if (auto* script = indicator->getComponent<checkIndicatorScript>()) script->activateIndicator();
}

void checkZone::setPlayerToCheckPoint() {
    tw::SceneObject* ball = playerRef.get();
    // The ball may not have existed at start or may be gone since, so it is searched for again and
    // the result is kept.
    if (!ball) ball = engine().world().find("ball_base");
    if (!ball) {
        engine().log().warning("checkZone on '" + object().path() + "': no ball \"ball_base\" to put back");
        return;
    }
    playerRef = tw::Handle<tw::SceneObject>(ball);
    ball->transform().setPosition(transform().position());
    // Otherwise the ball would leave the checkpoint with the speed it had when the run was lost.
    if (auto* body = ball->getComponent<tw::Rigidbody>()) body->setVelocity(tw::Vec3(0.f));
}
