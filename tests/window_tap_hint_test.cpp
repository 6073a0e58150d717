// The tap hint in the window under Xvfb: while it shows, the backdrop dims the level and the
// hand stands over it; before the ball reaches it, neither is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"
#include "window_support.h"

namespace {

// Pixels of a box that are near white (the hand's glove), origin top left.
int white(const twtest::Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.at(x, y);
            n += c[0] > 215 && c[1] > 215 && c[2] > 225;
        }
    return n;
}

// Demo level 11 (the ball is caught in the hint zone at 3 s) in a 1280 × 720 window, a
// picture at `seconds`.
twtest::Picture shoot(double seconds) {
    twtest::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    const std::string cmd = twtest::windowedCommand("--build-list build_demo.json --scene 11 --prefs " +
                            (dir.path() / "p.sqlite").string() + " --screenshot " + png + " --seconds " + std::to_string(seconds) +
                            " >" + (dir.path() / "out.txt").string() + " 2>&1");
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    twtest::Picture s;
    if (!twtest::readPng(png, s)) ADD_FAILURE() << "no screenshot";
    return s;
}

TEST(WindowTapHint, TheBackdropAndTheHandShowOverTheLevel) {
    TW_SKIP_WITHOUT_XVFB();
    const twtest::Picture before = shoot(2.0), during = shoot(3.8);
    ASSERT_EQ(during.w, 1280);
    ASSERT_EQ(before.w, 1280);
    // The sky over the course, clear of the HUD: dimmed by the backdrop.
    const double skyBefore = before.brightness(160, 200, 400, 300), skyDuring = during.brightness(160, 200, 400, 300);
    EXPECT_LT(skyDuring, skyBefore * 0.8) << "the backdrop dims the level";
    EXPECT_GT(skyDuring, skyBefore * 0.3) << "the level still shows through";
    // The hand, below and right of the centre (its glove is white over the dimmed level).
    EXPECT_GT(white(during, 760, 470, 950, 690), 4000) << "the hand";
    EXPECT_LT(white(before, 760, 470, 950, 690), 500);
}

}  // namespace
