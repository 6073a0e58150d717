/*
 * Turns pointer events from mouse, touch and pen into calls on Input. A mouse event is settled
 * from its held buttons and returns early; the other kinds first take a touch index in contacts_
 * and may then press the primary button as well. Both paths share primary_, so one pointer at a
 * time holds that button and the others can neither move nor release it.
 */
#include "platform/pointer_input.h"

namespace tw {

int PointerInput::contactSlot(int pointerId) const {
    for (std::size_t i = 0; i < contacts_.size(); ++i)
        if (contacts_[i] == pointerId) return static_cast<int>(i);
    return -1;
}

void PointerInput::apply(Input& input, const PointerEvent& e, float screenHeight) {
    // Events measure y down from the top, Input gets it upward: on a screen 600 high, y 100
    // becomes 500.
    const Vec2 p(e.at.x, screenHeight - e.at.y);
    if (e.type == PointerType::Mouse) {
        // A mouse sends pointerdown and pointerup for its first and last button only; the
        // main button's own edges are in `buttons`.
        const bool held = (e.buttons & 1) != 0 && e.phase != PointerPhase::Cancel;
        if (held && primary_ < 0) {
            primary_ = e.id;
            input.pointerDown(p);
        } else if (!held && primary_ == e.id) {
            primary_ = -1;
            input.pointerUp(p);
        } else if (primary_ == e.id || primary_ < 0) {
            // A hovering mouse moves the pointer too, but not while a contact holds the primary
            // button.
            input.pointerMove(p);
        }
        return;
    }
    int slot = contactSlot(e.id);
    switch (e.phase) {
        case PointerPhase::Down: {
            if (slot >= 0) break;  // a repeated down: already on the screen
            // The lowest free index is reused: with pointers 5 and 7 on indexes 0 and 1, lifting 5
            // frees 0 for the next contact, while 7 keeps 1.
            for (std::size_t i = 0; i < contacts_.size() && slot < 0; ++i)
                if (contacts_[i] < 0) slot = static_cast<int>(i);
            if (slot < 0) {
                slot = static_cast<int>(contacts_.size());
                contacts_.push_back(-1);
            }
            contacts_[static_cast<std::size_t>(slot)] = e.id;
            input.touchDown(slot, p);
            if (e.primary && primary_ < 0) {
                primary_ = e.id;
                input.pointerDown(p);
            }
            break;
        }
        case PointerPhase::Move:
            if (slot < 0) break;  // a pen hovering
            input.touchMove(slot, p);
            if (primary_ == e.id) input.pointerMove(p);
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            if (slot < 0) break;
            input.touchUp(slot, p, e.phase == PointerPhase::Cancel);
            contacts_[static_cast<std::size_t>(slot)] = -1;
            if (primary_ == e.id) {
                primary_ = -1;
                input.pointerUp(p);
            }
            break;
    }
}

}  // namespace tw
