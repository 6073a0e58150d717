/*
 * Records each request, then logs it, emits an event if events are active and calls the handler if
 * set, all with the clamped length.
 */
#include "platform/vibration.h"

#include <string>

#include "platform/engine.h"

namespace tw {

void Vibration::vibrate(int milliseconds) {
    const int ms = milliseconds < 0 ? 0 : milliseconds;
    // Long headless runs tap a lot; keep the most recent requests only.
    constexpr std::size_t kKept = 4096;
    // At 4096 entries the oldest 2048 go at once, sparing later calls the shift.
    if (requests_.size() >= kKept) requests_.erase(requests_.begin(), requests_.begin() + kKept / 2);
    requests_.push_back({engine_.time().frameCount(), engine_.time().time(), ms});
    engine_.log().info("vibrate " + std::to_string(ms) + " ms");
    if (engine_.events().active()) engine_.events().emit("vibrate", {{"ms", ms}});
    if (handler_) handler_(ms);
}

void vibrate(Engine& engine, int milliseconds) {
    if (auto* v = engine.module<Vibration>()) v->vibrate(milliseconds);
}

TW_ENGINE_MODULE(Vibration, 430);

}  // namespace tw
