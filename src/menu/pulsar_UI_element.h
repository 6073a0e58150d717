#pragma once
// Makes up to two UI elements swell from their size to 1.8 times it and back, once a delay
// has passed: a highlight that draws the eye to what the scene marks.
#include "platform/registry.h"

class pulsar_UI_element : public tw::Component {
public:
    // The pulse clock advances this much every frame, not per second.
    static constexpr float kPulseStep = 0.002f;

    tw::Handle<tw::SceneObject> objectToPulseRef;
    tw::Handle<tw::SceneObject> objectToPulseRef_2;
    float pulsar_time_out = 5.f;
    // Half period of the pulse in pulse-clock units; 0 or less means no pulse.
    float duration = 1.f;
    double startTime = 0.0;  // seconds waited so far; double so 150 frames are exactly 5 s
    float fixLerpTime = 0.f;

    void start() override;
    void update() override;

    static void describe(tw::TypeBuilder<pulsar_UI_element>& t);

private:
    bool warned_ = false;
};
