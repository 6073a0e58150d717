#pragma once
// Pointer Events (the browser's one model for mouse, touch and pen) into the input model.
// Every contact (a finger or a pen on the screen) is a touch with its own index; the primary
// pointer presses the primary button, exactly as a desktop click does: the mouse's main
// button, or the first contact down while no other is.
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace tw {

enum class PointerType { Mouse, Touch, Pen };
enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    int id = 0;  // the browser's pointerId
    PointerType type = PointerType::Mouse;
    bool primary = true;  // the browser's isPrimary
    int buttons = 0;      // buttons held after the event (bit 0: the main one)
    Vec2 at{0.f};         // screen pixels, origin top left
};

class PointerInput {
public:
    // Feeds one event into `input` (after Input::beginFrame, in the order they came).
    void apply(Input& input, const PointerEvent& e, float screenHeight);

private:
    int contactSlot(int pointerId) const;

    std::vector<int> contacts_;  // index = touch index; the pointer on it, -1 when free
    int primary_ = -1;           // the pointer holding the primary button, -1 for none
};

}  // namespace tw
