#pragma once
// Flips a boolean parameter of an animation controller on every tap: a flip bridge, a gate.
// What the parameter does lies in the controller. Not a level client.
#include <string>

#include "level/tapReactive.h"
#include "platform/anim/animator.h"
#include "platform/registry.h"

class playOnClick : public tw::Component, public tapReactive {
public:
    bool forwardPlay = true;
    bool playOnAwake = true;
    tw::Handle<tw::Animator> animator;
    std::string playBoolName = "playForeward";

    void awake() override;
    void start() override;
    void update() override { touchMethod(); }
    // The tap test; calls touchDoing on a tap.
    void touchMethod();
    // Writes forwardPlay to the parameter and swaps it.
    void touchDoing();
    bool isTapUseful() const override { return animator.get() != nullptr; }

    static void describe(tw::TypeBuilder<playOnClick>& t);

private:
    bool warned_ = false;
};
