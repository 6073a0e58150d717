#pragma once
// Turns a person's pointer presses into script actions the headless runner replays: a short,
// nearly still press is a tap, anything else a drag from press to release.
#include <optional>
#include <vector>

#include "platform/script.h"

namespace tw {

class InputRecorder {
public:
    // Longest press (seconds) and farthest wander (pixels) that still make a tap.
    explicit InputRecorder(double tapSeconds = 0.3, float tapPixels = 12.f)
        : tapSeconds_(tapSeconds), tapPixels_(tapPixels) {}

    // `time` is the game time of the frame the event belongs to; points are script pixels
    // (origin top left).
    void press(double time, Vec2 at);
    void move(double time, Vec2 at);
    // Returns the finished action, if a press was open.
    std::optional<ScriptAction> release(double time, Vec2 at);

    // A script time the player reaches in the same frame: rounded down to what the script
    // format prints, so the printed value is never past the frame's time.
    static double scriptTime(double t);

private:
    double tapSeconds_;
    float tapPixels_;
    bool down_ = false;
    double pressTime_ = 0.0;
    Vec2 pressAt_{0.f};
    float wander_ = 0.f;
};

}  // namespace tw
