#pragma once
// The tap test every tap-driven mechanism runs on its own each frame: the primary pointer
// went down this frame, or else exactly one touch is on the screen and it just began.
// No position test: a tap anywhere counts, on a HUD button too, and also while paused.
#include "platform/input.h"

// True in the frame a tap began.
inline bool tapThisFrame(const tw::Input& input) {
    if (input.getMouseButtonDown(0)) return true;
    return input.touchCount() == 1 && input.getTouch(0).phase == tw::TouchPhase::Began;
}
