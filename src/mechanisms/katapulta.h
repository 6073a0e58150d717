#pragma once
// A catapult. Its motion lives in its animation controller (a wait in "startState", then
// the throw); this component only puts the controller back to "startState" on a restart or
// a return to the checkpoint. The animated arm carries the kinematic body that throws.
#include "level/levelInterface.h"
#include "platform/anim/animator.h"
#include "platform/registry.h"

class levelManager;

class katapulta : public tw::Component, public levelInterface {
public:
    tw::Handle<levelManager> levelManagerRef;
    tw::Handle<tw::Animator> animControll;

    void start() override;
    // Plays the catapult's own sound (its AudioSource) as the arm starts a throw.
    void update() override;
    void restartAnimation();
    void retryHandle() override { restartAnimation(); }
    void goToCheckPointHandle() override { restartAnimation(); }

    static void describe(tw::TypeBuilder<katapulta>& t);

private:
    bool warned_ = false;
    bool throwing_ = false;
};
