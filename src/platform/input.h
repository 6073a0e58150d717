#pragma once
// The input model a backend fills every frame: primary pointer, touches, the few keys the
// game reacts to and the mouse wheel.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace tw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};  // screen pixels, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

// Keys the game reads. Back is the system's back action (Escape on a desktop, the back
// button on a phone); the backends map both to it.
enum class Key { Back, Left, Right, Up, Down, Enter, Count };

// "back", "left", ... (the script format's names), or empty.
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key key);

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

    // The key went down during this frame.
    bool getKeyDown(Key key) const { return keyDown_[static_cast<int>(key)]; }
    // Wheel movement this frame in notches; y > 0 is away from the player (up).
    Vec2 mouseScrollDelta() const { return scroll_; }

    // Backend side. Edges are cleared by beginFrame; state set afterwards is this frame's.
    void beginFrame() {
        primaryDown_ = primaryUp_ = false;
        for (bool& k : keyDown_) k = false;
        scroll_ = Vec2(0.f);
        // Touches that ended last frame leave; the rest become stationary until they move.
        std::erase_if(touches_, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        for (auto& t : touches_)
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    // Nothing below sees this frame's pointer, touches, keys or wheel (a modal ad card took them).
    void consumeAll() {
        primaryDown_ = primaryUp_ = primaryHeld_ = false;
        touches_.clear();
        for (bool& k : keyDown_) k = false;
        scroll_ = Vec2(0.f);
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
    void keyPressed(Key key) { keyDown_[static_cast<int>(key)] = true; }
    void scroll(Vec2 notches) { scroll_ += notches; }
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
    bool keyDown_[static_cast<int>(Key::Count)] = {};
    Vec2 scroll_{0.f};
};

}  // namespace tw
