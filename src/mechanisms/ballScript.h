#pragma once
// The ball's own behaviour: sounds and vibrates on every tap, and goes back to its start on
// a restart.
#include "level/levelInterface.h"
#include "platform/registry.h"

class levelManager;

class ballScript : public tw::Component, public levelInterface {
public:
    tw::Handle<tw::SceneObject> playerRef;
    tw::Handle<levelManager> levelManagerRef;
    tw::Vec3 startPos{0.f};

    void start() override;
    void update() override { touchMethod(); }
    // The tap test; calls touchDoing on a tap.
    void touchMethod();
    // Tap sound (when music and sound are on) and a 25 ms vibration.
    void touchDoing();
    void retryHandle() override;
    void goToCheckPointHandle() override {}

    static void describe(tw::TypeBuilder<ballScript>& t);
};
