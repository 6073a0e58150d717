#include "mechanisms/kvazi_rope.h"

#include "level/levelManager.h"
#include "mechanisms/moving_part.h"
#include "platform/engine.h"
#include "platform/math.h"

void kvazi_rope::describe(tw::TypeBuilder<kvazi_rope>& t) {
    t.field("xDegree", &kvazi_rope::xDegree)
        .field("speed", &kvazi_rope::speed)
        .field("levelManagerRef", &kvazi_rope::levelManagerRef)
        .call("retryHandle", &kvazi_rope::retryHandle)
        .call("goToCheckPointHandle", &kvazi_rope::goToCheckPointHandle);
}
TW_COMPONENT(kvazi_rope);

void kvazi_rope::start() {
    startRotation = transform().localRotation();
    usable_ = requireKinematicBody(*this);
    registerLevelClient(*this, levelManagerRef);
}

void kvazi_rope::update() {
    if (!usable_) return;
    lerpTime += engine().time().deltaTime();
    // The phase as a product: speed 0 stays at 0°, a negative speed runs the wave backwards
    // (the same swing, since ping-pong is even).
    const float p = tw::pingpong(lerpTime * speed, 1.f);
    transform().setLocalRotation(tw::eulerDegrees(tw::Vec3(p * xDegree, 0.f, 0.f)));
}

void kvazi_rope::resetSwing() {
    transform().setLocalRotation(startRotation);
    lerpTime = 0.f;
}
