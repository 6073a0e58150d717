/*
 * Both end points are fixed in world space in start; after that each frame reads the tap first and
 * moves second, so a reversal already steers that frame's step. forwardPlay picks the end to head
 * for, and learpTime is the clock a tap sets back to zero. Neither step runs unless
 * requireKinematicBody returned true.
 */
#include "mechanisms/platform.h"

#include "mechanisms/moving_part.h"
#include "mechanisms/tap_test.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

void platform::describe(tw::TypeBuilder<platform>& t) {
    t.field("distance", &platform::distance).field("speed", &platform::speed);
}
TW_COMPONENT(platform);

void platform::start() {
    startPoint = transform().position();
    endPoint = startPoint + transform().up() * distance;
    usable_ = requireKinematicBody(*this);
}

void platform::update() {
    if (!usable_) return;
    touchMethod();
    moveToPoint();
}

void platform::touchMethod() {
    if (!tapThisFrame(engine().input())) return;
    learpTime = 0.f;
    forwardPlay = !forwardPlay;
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
    tw::Events& ev = engine().events();
    if (ev.active()) ev.emit("platform_reversed", {{"platform", object().path()}, {"forwardPlay", forwardPlay}});
}

void platform::moveToPoint() {
    const tw::Vec3 target = forwardPlay ? endPoint : startPoint;
    learpTime += engine().time().deltaTime();
    if (learpTime >= 1.f) return;
    // The fraction applies to the distance still left and grows with the clock: at speed 1 and 0.5
    // s, a frame covers 5 % of the rest. The cap at 1 keeps a high speed from overshooting the
    // end.
    const float f = std::min(learpTime * speed * 0.1f, 1.f);
    const tw::Vec3 at = transform().position();
    transform().setPosition(at + (target - at) * f);
}
