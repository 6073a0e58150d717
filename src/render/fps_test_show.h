#pragma once
// A frame-time and frame-rate readout over the game, smoothed over recent frames.
#include <string>

#include "platform/registry.h"

class fps_test_show : public tw::Component {
public:
    // Smoothed unscaled frame time in seconds.
    float deltaTime = 0.f;

    void update() override;
    void onGUI() override;
    static void describe(tw::TypeBuilder<fps_test_show>& t);
};

// The readout text for a smoothed frame time: "{0:0.0} ms ({1:0.} fps)".
std::string fpsReadout(float deltaTime);
// A number with `decimals` places as the "0.0" / "0." number formats write it: seven
// significant digits first, then rounded half away from zero.
std::string formatFixed(float value, int decimals);
