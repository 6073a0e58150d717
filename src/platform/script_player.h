#pragma once
// Feeds a timed script into the input model, frame by frame.
#include <vector>

#include "platform/script.h"

namespace tw {

class Engine;

class ScriptPlayer {
public:
    ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions) : engine_(engine), actions_(std::move(actions)) {}

    // Call after Input::beginFrame and before Engine::frame: applies what is due in the
    // coming frame. Returns false when a `quit` came up.
    bool feed();
    bool finished() const { return next_ >= actions_.size() && !releasePending_ && !drag_; }

private:
    // Top-left script pixels to the input model's bottom-left pixels.
    Vec2 toInput(Vec2 p) const;
    bool apply(const ScriptAction& a);

    Engine& engine_;
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    bool releasePending_ = false;
    Vec2 releaseAt_{0.f};
    const ScriptAction* drag_ = nullptr;
    double dragStart_ = 0.0;
};

}  // namespace tw
