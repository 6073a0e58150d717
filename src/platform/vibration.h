#pragma once
// The device vibration service. Every request is logged and recorded with its time (and
// shows in `--events` as {"event":"vibrate","ms":N}); the windowed backend sets a handler
// to turn it into rumble or a camera shake.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine_module.h"

namespace tw {

class Vibration : public EngineModule {
public:
    struct Request {
        std::uint64_t frame;
        double time;  // scaled game time
        int milliseconds;
    };
    using Handler = std::function<void(int milliseconds)>;

    explicit Vibration(Engine& engine) : engine_(engine) {}

    // Vibrates once; negative lengths count as 0.
    void vibrate(int milliseconds);
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

private:
    Engine& engine_;
    Handler handler_;
    std::vector<Request> requests_;
};

// Vibrates through the engine's service (nothing when the module is not built in).
void vibrate(Engine& engine, int milliseconds);

}  // namespace tw
