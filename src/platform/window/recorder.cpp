#include "platform/window/recorder.h"

#include <cmath>

namespace tw {

double InputRecorder::scriptTime(double t) {
    // Scripts print four decimals; frame times drift by float error around exact values.
    return std::floor(t * 10000.0 + 1e-3) / 10000.0;
}

void InputRecorder::press(double time, Vec2 at) {
    down_ = true;
    pressTime_ = time;
    pressAt_ = at;
    wander_ = 0.f;
}

void InputRecorder::move(double, Vec2 at) {
    if (down_) wander_ = std::max(wander_, glm::length(at - pressAt_));
}

std::optional<ScriptAction> InputRecorder::release(double time, Vec2 at) {
    if (!down_) return std::nullopt;
    down_ = false;
    wander_ = std::max(wander_, glm::length(at - pressAt_));
    ScriptAction a;
    a.time = scriptTime(pressTime_);
    const double held = time - pressTime_;
    if (held < tapSeconds_ && wander_ < tapPixels_) {
        a.kind = ScriptAction::Kind::Tap;
        a.at = pressAt_;
        return a;
    }
    a.kind = ScriptAction::Kind::Drag;
    a.from = pressAt_;
    a.to = at;
    // The player releases once (now - start) / seconds reaches 1: keep the duration a
    // little under the held time so that happens in the same frame, not one later.
    a.seconds = std::max(0.0, std::floor(held * 10000.0 - 0.5) / 10000.0);
    return a;
}

}  // namespace tw
