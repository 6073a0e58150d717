#pragma once
// The input model a backend fills every frame: primary pointer and touches.
#include <vector>

#include "platform/math.h"

namespace tw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};  // screen pixels, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // The primary pointer button went down during this frame.
    bool getMouseButtonDown(int button) const { return button == 0 && primaryDown_; }
    bool getMouseButtonUp(int button) const { return button == 0 && primaryUp_; }
    bool getMouseButton(int button) const { return button == 0 && primaryHeld_; }
    // Pointer position in screen pixels, origin bottom left.
    Vec2 mousePosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch number i (0 ≤ i < touchCount()).
    const Touch& getTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }

    // Backend side. Edges are cleared by beginFrame; state set afterwards is this frame's.
    void beginFrame() {
        primaryDown_ = primaryUp_ = false;
        // Touches that ended last frame leave; the rest become stationary until they move.
        std::erase_if(touches_, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        for (auto& t : touches_)
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    void pointerDown(Vec2 at) {
        pointer_ = at;
        primaryDown_ = true;
        primaryHeld_ = true;
    }
    void pointerUp(Vec2 at) {
        pointer_ = at;
        primaryUp_ = true;
        primaryHeld_ = false;
    }
    void pointerMove(Vec2 at) { pointer_ = at; }
    void touchDown(int finger, Vec2 at) { touches_.push_back({finger, at, TouchPhase::Began}); }
    void touchMove(int finger, Vec2 at) {
        for (auto& t : touches_)
            if (t.fingerId == finger) {
                t.position = at;
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
    }
    void touchUp(int finger, Vec2 at, bool canceled = false) {
        for (auto& t : touches_)
            if (t.fingerId == finger) {
                t.position = at;
                t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            }
    }

private:
    bool primaryDown_ = false, primaryUp_ = false, primaryHeld_ = false;
    Vec2 pointer_{0.f};
    std::vector<Touch> touches_;
};

}  // namespace tw
