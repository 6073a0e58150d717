#include "menu/pulsar_UI_element.h"

#include "platform/engine.h"

void pulsar_UI_element::describe(tw::TypeBuilder<pulsar_UI_element>& t) {
    t.field("objectToPulseRef", &pulsar_UI_element::objectToPulseRef)
        .field("objectToPulseRef_2", &pulsar_UI_element::objectToPulseRef_2)
        .field("pulsar_time_out", &pulsar_UI_element::pulsar_time_out)
        .field("duration", &pulsar_UI_element::duration);
}
TW_COMPONENT(pulsar_UI_element);

void pulsar_UI_element::start() { startTime = 0.0; }

void pulsar_UI_element::update() {
    // The frame's scaled length in double: 150 frames at 30 fps are 5 s, not a hair more.
    const tw::Time& time = engine().time();
    startTime += time.frameLength() * time.timeScale();
    if (startTime <= pulsar_time_out) return;
    if (duration <= 0.f) {
        // A zero half period would divide by zero; such an element simply does not pulse.
        if (!warned_) engine().log().warning("pulsar_UI_element on '" + object().path() + "': duration " +
                                             std::to_string(duration) + " is not positive, no pulse");
        warned_ = true;
        return;
    }
    fixLerpTime += kPulseStep;
    const float p = tw::pingpong(fixLerpTime, duration) / duration;
    const tw::Vec3 s(1.f + 0.8f * p);
    for (const auto* ref : {&objectToPulseRef, &objectToPulseRef_2})
        if (tw::SceneObject* o = ref->get()) o->transform().setLocalScale(s);
}
