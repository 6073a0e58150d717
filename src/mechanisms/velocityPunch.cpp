/*
 * Runs a catch, hold and fire cycle around readyPunch. Entering the trigger stores the ball's
 * collider and body and arms the pad; while armed, update draws the ball to the centre if isMagnit
 * is set. A tap disarms the pad, throws the ball and starts a timed routine that ends in
 * retryHandle, which arms it again if the ball is found there. lerpTime is the clock of the pull
 * and goes back to zero on exit, retry and checkpoint.
 */
#include "mechanisms/velocityPunch.h"

#include "level/levelManager.h"
#include "mechanisms/tap_test.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

void velocityPunch::describe(tw::TypeBuilder<velocityPunch>& t) {
    t.field("force", &velocityPunch::force)
        .field("isMagnit", &velocityPunch::isMagnit)
        .field("forwardPoint", &velocityPunch::forwardPoint)
        .field("levelManagerRef", &velocityPunch::levelManagerRef)
        .call("retryHandle", &velocityPunch::retryHandle)
        .call("goToCheckPointHandle", &velocityPunch::goToCheckPointHandle);
}
TW_COMPONENT(velocityPunch);

void velocityPunch::start() {
    readyPunch = false;
    hits_.reserve(8);
    registerLevelClient(*this, levelManagerRef);
}

void velocityPunch::onTriggerEnter(tw::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    playerColliderReferance = tw::Handle<tw::Collider>(&other);
    playerBodyRef = tw::Handle<tw::Rigidbody>(other.object().getComponent<tw::Rigidbody>());
    readyPunch = true;
    if (engine().events().active()) engine().events().emit("pad_caught", {{"pad", object().path()}});
}

void velocityPunch::onTriggerExit(tw::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    lerpTime = 0.f;
    readyPunch = false;
}

void velocityPunch::update() {
    // The tap has to come first: firing clears readyPunch, so the hold below is skipped in that
    // frame and does not wipe out the impulse just given.
    touchMethod();
    if (!readyPunch || !isMagnit) return;
    tw::Rigidbody* body = playerBodyRef.get();
    tw::Collider* ball = playerColliderReferance.get();
    if (!body || !ball) return;
    // Zeroed before the time check, so the ball gathers no speed while the game is frozen either.
    body->setVelocity(tw::Vec3(0.f));
    const float dt = engine().time().deltaTime();
    // Frozen (paused, or the tap hint up): the ball stays where it is until the game runs again.
    if (dt <= 0.f) return;
    lerpTime += dt;
    const tw::Vec3 pad = transform().position();
    tw::Transform& t = ball->object().transform();
    if (lerpTime > 1.f) {
        t.setPosition(pad);
        body->setAngularVelocity(tw::Vec3(0.f));
    } else {
        const tw::Vec3 at = t.position();
        // lerpTime is the share of the remaining way covered in this frame, so the pull tightens:
        // at 0.5 the ball moves half of what is left. Past one second it is pinned to the centre
        // and its spin goes from being halved each frame to zero.
        t.setPosition(at + (pad - at) * lerpTime);
        body->setAngularVelocity(body->angularVelocity() * 0.5f);
    }
}

void velocityPunch::touchMethod() {
    if (!tapThisFrame(engine().input()) || !readyPunch) return;
    readyPunch = false;
    punch(playerColliderReferance.get());
}

void velocityPunch::punch(tw::Collider* other) {
    if (!other || !other->object().compareTag("Player")) return;
    tw::SceneObject* target = forwardPoint.get();
    tw::Vec3 d = target ? target->transform().position() - transform().position() : tw::Vec3(0.f);
    const float len = glm::length(d);
    // A marker on the pad's centre gives no direction: fire along the pad's forward axis.
    d = len > 1e-6f ? d / len : transform().forward();
    // d has unit length, so the marker's distance does not matter; the default force of 10 gives
    // an impulse of 1.
    const tw::Vec3 impulse = d * force * 0.1f;
    if (auto* body = other->object().getComponent<tw::Rigidbody>()) body->addImpulse(impulse);
    if (engine().events().active()) engine().events().emit("pad_fired", {{"pad", object().path()}});
    // What the player sees and hears of a throw: the pad's sound and its puff.
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
    for (auto* puff : object().getComponentsInChildren<tw::ParticleSystem>()) puff->play();
    startRoutine(resetPunch(0.5f));
}

tw::Routine velocityPunch::resetPunch(float time) {
    // The run number has to be read before the wait, since a restart during the wait is noticed by
    // comparing it afterwards.
    const int run = currentRun(levelManagerRef);
    co_await tw::waitSeconds(time);
    // A recovery left over from before a restart would re-arm the pad in the new run.
    if (!isCurrentRun(levelManagerRef, run)) co_return;
    retryHandle();
}

// Serves both the level's retry and the end of resetPunch. The pad is disarmed first and armed
// again only by a hit tagged Player, so without a physics module it stays disarmed. The stored
// ball handles are left as the last trigger entry set them.
void velocityPunch::retryHandle() {
    lerpTime = 0.f;
    readyPunch = false;
    auto* physics = engine().module<tw::PhysicsWorld>();
    if (!physics) return;
    physics->sphereCastAll(transform().position(), sphereCastSize, transform().forward(), sphereCastSize, hits_);
    for (const auto& hit : hits_)
        if (hit.collider && hit.collider->object().compareTag("Player")) readyPunch = true;
    // Clearing keeps the vector's capacity, so the room reserved in start is used again by the
    // next look.
    hits_.clear();
}

void velocityPunch::goToCheckPointHandle() {
    lerpTime = 0.f;
    readyPunch = false;
}
