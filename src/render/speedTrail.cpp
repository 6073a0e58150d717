/*
 * Finds the particle system and the nearest rigid body once at start, then turns the body's speed
 * into an emission rate on each update.
 */
#include "render/speedTrail.h"

#include <algorithm>

#include "platform/anim/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"

void speedTrail::describe(tw::TypeBuilder<speedTrail>& t) {
    t.field("minSpeed", &speedTrail::minSpeed).field("ratePerSpeed", &speedTrail::ratePerSpeed).field("maxRate", &speedTrail::maxRate);
}
TW_COMPONENT(speedTrail);

void speedTrail::start() {
    trail_ = tw::Handle<tw::ParticleSystem>(getComponent<tw::ParticleSystem>());
    // Stops at the first body found, so this object's own wins over a parent's.
    for (tw::SceneObject* o = &object(); o && !body_; o = o->parent())
        body_ = tw::Handle<tw::Rigidbody>(o->getComponent<tw::Rigidbody>());
    if (tw::ParticleSystem* ps = trail_.get()) {
        ps->emissionRate = 0.f;
        ps->reserveForRate(maxRate);
        ps->play();
    }
}

void speedTrail::update() {
    tw::ParticleSystem* ps = trail_.get();
    tw::Rigidbody* body = body_.get();
    if (!ps || !body) return;
    const float speed = glm::length(body->velocity());
    // With the defaults, 10 m/s gives (10 - 4.5) * 9 = 49.5 particles a second, and 14.5 m/s
    // reaches the cap.
    ps->emissionRate = speed > minSpeed ? std::min(maxRate, (speed - minSpeed) * ratePerSpeed) : 0.f;
    if (!ps->isPlaying()) ps->play();
}
