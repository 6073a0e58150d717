// The browser's Pointer Events into the input model: a finger tap and a mouse click press the
// primary button alike, and only one pointer is primary.
#include <gtest/gtest.h>

#include "mechanisms/tap_test.h"
#include "platform/pointer_input.h"

using namespace tw;

namespace {

constexpr float kHeight = 800.f;

struct Feed {
    Input input;
    PointerInput pointers;
    void frame() { input.beginFrame(); }
    void send(PointerPhase phase, int id, PointerType type, bool primary, int buttons, Vec2 at = {100.f, 200.f}) {
        pointers.apply(input, {phase, id, type, primary, buttons, at}, kHeight);
    }
};

TEST(PointerInput, AFingerTapAndAMouseClickPressThePrimaryButtonAlike) {
    for (PointerType type : {PointerType::Touch, PointerType::Mouse, PointerType::Pen}) {
        SCOPED_TRACE(static_cast<int>(type));
        Feed f;
        f.frame();
        f.send(PointerPhase::Down, 7, type, true, 1, {100.f, 200.f});
        EXPECT_TRUE(f.input.getMouseButtonDown(0));
        EXPECT_TRUE(tapThisFrame(f.input));
        // Origin bottom left, as the input model has it.
        EXPECT_EQ(f.input.mousePosition(), Vec2(100.f, kHeight - 200.f));
        // A contact is a touch too; the mouse is not.
        ASSERT_EQ(f.input.touchCount(), type == PointerType::Mouse ? 0 : 1);
        if (type != PointerType::Mouse) {
            EXPECT_EQ(f.input.getTouch(0).phase, TouchPhase::Began);
        }
        f.frame();
        f.send(PointerPhase::Move, 7, type, true, 1, {130.f, 200.f});
        EXPECT_TRUE(f.input.getMouseButton(0));
        EXPECT_FALSE(tapThisFrame(f.input));
        EXPECT_EQ(f.input.mousePosition().x, 130.f);
        f.frame();
        f.send(PointerPhase::Up, 7, type, true, 0, {130.f, 200.f});
        EXPECT_TRUE(f.input.getMouseButtonUp(0));
        EXPECT_FALSE(f.input.getMouseButton(0));
        f.frame();
        EXPECT_EQ(f.input.touchCount(), 0);
    }
}

TEST(PointerInput, DownAndUpWithinOneFrameStillTap) {
    Feed f;
    f.frame();
    f.send(PointerPhase::Down, 1, PointerType::Touch, true, 1);
    f.send(PointerPhase::Up, 1, PointerType::Touch, true, 0);
    EXPECT_TRUE(tapThisFrame(f.input));
    EXPECT_TRUE(f.input.getMouseButtonUp(0));
}

TEST(PointerInput, OnlyOnePointerIsPrimary) {
    Feed f;
    f.frame();
    f.send(PointerPhase::Down, 1, PointerType::Touch, true, 1, {10.f, 10.f});
    f.frame();
    // A second finger is a touch, never a second press.
    f.send(PointerPhase::Down, 2, PointerType::Touch, false, 1, {300.f, 10.f});
    EXPECT_FALSE(f.input.getMouseButtonDown(0));
    EXPECT_EQ(f.input.touchCount(), 2);
    EXPECT_FALSE(tapThisFrame(f.input));
    f.send(PointerPhase::Move, 2, PointerType::Touch, false, 1, {320.f, 10.f});
    EXPECT_EQ(f.input.mousePosition().x, 10.f);
    // Nor is the mouse while a finger holds the button.
    f.send(PointerPhase::Down, 9, PointerType::Mouse, true, 1);
    EXPECT_FALSE(f.input.getMouseButtonDown(0));
    f.frame();
    // The first finger leaves: the button is released, the second finger stays a touch.
    f.send(PointerPhase::Up, 1, PointerType::Touch, true, 0, {10.f, 10.f});
    EXPECT_TRUE(f.input.getMouseButtonUp(0));
    f.frame();
    f.send(PointerPhase::Up, 2, PointerType::Touch, false, 0);
    EXPECT_FALSE(f.input.getMouseButtonUp(0));
    // A new finger on an empty screen frees the slot of the first.
    f.frame();
    f.frame();
    f.send(PointerPhase::Down, 3, PointerType::Touch, true, 1);
    EXPECT_TRUE(f.input.getMouseButtonDown(0));
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.getTouch(0).fingerId, 0);
}

TEST(PointerInput, TheMouseClicksWithItsMainButtonOnly) {
    Feed f;
    f.frame();
    // Hovering moves the pointer, the right button presses nothing.
    f.send(PointerPhase::Move, 1, PointerType::Mouse, true, 0, {50.f, 60.f});
    EXPECT_EQ(f.input.mousePosition(), Vec2(50.f, kHeight - 60.f));
    f.send(PointerPhase::Down, 1, PointerType::Mouse, true, 2);
    EXPECT_FALSE(f.input.getMouseButtonDown(0));
    // The main button joins (a move, for the browser), then leaves while the right is held.
    f.frame();
    f.send(PointerPhase::Move, 1, PointerType::Mouse, true, 3);
    EXPECT_TRUE(f.input.getMouseButtonDown(0));
    f.frame();
    f.send(PointerPhase::Move, 1, PointerType::Mouse, true, 2);
    EXPECT_TRUE(f.input.getMouseButtonUp(0));
    f.send(PointerPhase::Up, 1, PointerType::Mouse, true, 0);
    EXPECT_FALSE(f.input.getMouseButton(0));
}

TEST(PointerInput, ACanceledContactEndsItsTouchAndReleasesTheButton) {
    Feed f;
    f.frame();
    f.send(PointerPhase::Down, 4, PointerType::Pen, true, 1);
    f.frame();
    f.send(PointerPhase::Cancel, 4, PointerType::Pen, true, 0);
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(f.input.getMouseButton(0));
    // Events of a pointer never seen down (a pen hovering, a lost down) change nothing.
    f.frame();
    f.send(PointerPhase::Move, 5, PointerType::Pen, true, 0);
    f.send(PointerPhase::Up, 5, PointerType::Pen, true, 0);
    EXPECT_EQ(f.input.touchCount(), 0);
    EXPECT_FALSE(f.input.getMouseButtonUp(0));
}

}  // namespace
