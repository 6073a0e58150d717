/*
 * Plays a timed script as pointer, key, wheel and text input, taking at most one step per feed()
 * call. feed() first finishes what is under way, a pending release and then a running drag, and
 * only after that hands the next due action to apply(). apply() presses the pointer but leaves the
 * release to later feed() calls, through releasePending_ or drag_.
 */
#include "platform/script_player.h"

#include "platform/engine.h"

namespace tw {

// Only y flips, against the current screen height: on a screen 720 high, y 100 becomes 620.
Vec2 ScriptPlayer::toInput(Vec2 p) const { return {p.x, engine_.screenSize().y - p.y}; }

bool ScriptPlayer::apply(const ScriptAction& a) {
    Input& in = engine_.input();
    Log& log = engine_.log();
    switch (a.kind) {
        case ScriptAction::Kind::Tap: {
            const Vec2 at = a.at ? toInput(*a.at) : engine_.screenSize() * 0.5f;
            in.pointerDown(at);
            releasePending_ = true;
            releaseAt_ = at;
            if (engine_.events().active()) engine_.events().emit("input", {{"action", "tap"}, {"x", at.x}, {"y", at.y}});
            return true;
        }
        case ScriptAction::Kind::Click: {
            SceneObject* o = engine_.world().findPath(a.path);
            std::optional<Vec2> at;
            // Modules are asked in order and the first one that gives a centre wins.
            if (o)
                for (const auto& m : engine_.modules())
                    if ((at = m->screenCenterOf(*o))) break;
            // A missing object and one that no module can place end here alike. Returning true
            // lets the script go on after the error; only Quit stops it.
            if (!at) {
                log.error("script line " + std::to_string(a.line) + ": click: no visible UI element at '" + a.path + "'");
                return true;
            }
            in.pointerDown(*at);
            releasePending_ = true;
            releaseAt_ = *at;
            engine_.events().emit("input", {{"action", "click"}, {"path", a.path}});
            return true;
        }
        case ScriptAction::Kind::Drag:
            in.pointerDown(toInput(a.from));
            // Points into actions_, which stays valid because nothing adds or removes elements
            // after construction.
            drag_ = &a;
            // Same clock as frameTime in feed(), so a 0.5 s drag at 50 frames a second has t =
            // 0.04 one frame later.
            dragStart_ = engine_.time().unscaledTime() + engine_.time().frameLength();
            return true;
        case ScriptAction::Kind::Type: {
            SceneObject* o = engine_.world().findPath(a.path);
            bool typed = false;
            if (o)
                for (const auto& m : engine_.modules())
                    if ((typed = m->typeInto(*o, a.text))) break;
            if (!typed) log.error("script line " + std::to_string(a.line) + ": type: no input field at '" + a.path + "'");
            return true;
        }
        case ScriptAction::Kind::Key:
            in.keyPressed(a.key);
            engine_.events().emit("input", {{"action", "key"}, {"key", keyName(a.key)}});
            return true;
        case ScriptAction::Kind::Wheel:
            in.scroll(Vec2(0.f, a.wheel));
            engine_.events().emit("input", {{"action", "wheel"}, {"notches", a.wheel}});
            return true;
        case ScriptAction::Kind::Quit: return false;
    }
    return true;
}

bool ScriptPlayer::feed() {
    Input& in = engine_.input();
    // Unscaled time keeps the script running while game time is scaled or held.
    const double frameTime = engine_.time().unscaledTime() + engine_.time().frameLength();
    if (releasePending_) {
        in.pointerUp(releaseAt_);
        releasePending_ = false;
        return true;  // a new press waits one frame so the release is seen
    }
    if (drag_) {
        // A drag of zero seconds counts as complete at once, which also avoids dividing by zero.
        const double t = drag_->seconds > 0 ? (frameTime - dragStart_) / drag_->seconds : 1.0;
        const Vec2 from = toInput(drag_->from), to = toInput(drag_->to);
        const Vec2 p = from + (to - from) * static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t));
        if (t >= 1.0) {
            in.pointerUp(to);
            drag_ = nullptr;
        } else {
            in.pointerMove(p);
        }
        return true;
    }
    // The small margin absorbs rounding in the summed frame lengths. One action is taken per call,
    // so two actions with the same time run in successive frames.
    if (next_ < actions_.size() && actions_[next_].time <= frameTime + 1e-6) return apply(actions_[next_++]);
    return true;
}

}  // namespace tw
