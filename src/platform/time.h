#pragma once
// The engine's frame clock. Game code reads time only from here, never the wall clock.
#include <cstdint>

namespace tw {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    // Scaled length of this frame; the physics step while inside a physics step.
    float deltaTime() const { return inPhysics_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    // Scaled game time since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    // Negative values are taken as 0.
    void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
    // The platform holds game time while something covers the game, as a phone pauses an app
    // under a full-screen ad: from the next frame scaled time, routines and physics stand still
    // as at time scale 0, while the time scale the game set stays as it is.
    void setHeld(bool on) { held_ = on; }
    bool held() const { return held_; }
    int targetFrameRate() const { return targetFrameRate_; }
    // Values of 0 or below mean the default of 30.
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Length of one game frame, from the target frame rate.
    double frameLength() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 30); }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysics_; }
    // Scaled game time at which this frame began (the previous frame's time()).
    double frameStartTime() const { return time_ - deltaTime_; }
    // Scaled game time at the end of the physics step being run (or the last one run).
    double fixedTime() const { return fixedTime_; }

    // Engine side: begins a frame and returns how many physics steps are due.
    int beginFrame();
    // Engine side: a scene was loaded; its physics steps start in phase with its first frame,
    // as they would at program start.
    void resetFixedStep() { accumulator_ = 0.0; }
    void setInPhysics(bool on) { inPhysics_ = on; }
    void beginPhysicsStep();

private:
    float deltaTime_ = 0.f;
    float unscaledDeltaTime_ = 0.f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    double fixedTime_ = 0.0;
    int stepsDue_ = 0, stepsRun_ = 0;
    // The step as the accumulator counts it: exactly 0.02, so steps that fit frames exactly
    // (50 frames a second) end exactly on them.
    static constexpr double kStepSeconds = 0.02;
    float timeScale_ = 1.f;
    int targetFrameRate_ = 30;
    std::uint64_t frameCount_ = 0;
    bool inPhysics_ = false;
    bool held_ = false;
};

}  // namespace tw
