// The tap test shared by every tap-driven mechanism.
#include <gtest/gtest.h>

#include "mechanisms/tap_test.h"

using namespace tw;

namespace {

// A pointer press counts whatever the touches do, while a touch counts only in the frame it begins
// and only when it is the sole one.
TEST(TapTest, PointerPressesAndSingleBeginningTouchesOnly) {
    struct Case {
        const char* what;
        void (*setup)(Input&);
        bool tap;
    } cases[] = {
        {"nothing", [](Input&) {}, false},
        {"pointer press", [](Input& in) { in.pointerDown({5, 5}); }, true},
        {"pointer held from last frame", [](Input& in) {
             // The new input frame turns the press into a held pointer, so holding does not repeat
             // the tap.
             in.pointerDown({5, 5});
             in.beginFrame();
         }, false},
        {"one touch beginning", [](Input& in) { in.touchDown(0, {1, 1}); }, true},
        {"one touch held", [](Input& in) {
             in.touchDown(0, {1, 1});
             in.beginFrame();
         }, false},
        {"one touch moving", [](Input& in) {
             in.touchDown(0, {1, 1});
             in.beginFrame();
             in.touchMove(0, {4, 4});
         }, false},
        {"two touches beginning", [](Input& in) {
             in.touchDown(0, {1, 1});
             in.touchDown(1, {9, 9});
         }, false},
        {"two touches and a pointer press", [](Input& in) {
             // Two touches alone give false in the row above, so the true here can only come from
             // the pointer press.
             in.touchDown(0, {1, 1});
             in.touchDown(1, {9, 9});
             in.pointerDown({1, 1});
         }, true},
        {"second finger while the first is held", [](Input& in) {
             // The second touch does begin in this frame, but the first is still down, so it is
             // not a single touch.
             in.touchDown(0, {1, 1});
             in.beginFrame();
             in.touchDown(1, {9, 9});
         }, false},
        {"touch ended this frame", [](Input& in) {
             in.touchDown(0, {1, 1});
             in.beginFrame();
             in.touchUp(0, {1, 1});
         }, false},
    };
    for (const auto& c : cases) {
        // A fresh Input per row keeps held touches of one case out of the next.
        Input in;
        in.beginFrame();
        c.setup(in);
        EXPECT_EQ(tapThisFrame(in), c.tap) << c.what;
    }
}

}  // namespace
