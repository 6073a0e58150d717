#include "platform/time.h"

namespace tw {

int Time::beginFrame() {
    ++frameCount_;
    const double length = frameLength();
    unscaledDeltaTime_ = static_cast<float>(length);
    unscaledTime_ += length;
    const double scaled = held_ ? 0.0 : length * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    accumulator_ += scaled;
    int steps = 0;
    // The epsilon keeps exact multiples (3 frames of 1/30 s = 5 steps) from losing a step.
    while (accumulator_ + 1e-9 >= kStepSeconds) {
        accumulator_ -= kStepSeconds;
        ++steps;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    stepsDue_ = steps;
    stepsRun_ = 0;
    return steps;
}

void Time::beginPhysicsStep() {
    // Steps end on the accumulator's grid: the last one due this frame at time - accumulator.
    const int after = stepsDue_ - 1 - stepsRun_;
    fixedTime_ = time_ - accumulator_ - (after > 0 ? after * kStepSeconds : 0.0);
    ++stepsRun_;
}

}  // namespace tw
