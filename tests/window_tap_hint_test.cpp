// The tap hint in the window under Xvfb: while it shows, the backdrop dims the level and the
// hand stands over it; before the ball reaches it, neither is there.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Mean brightness (0..255) of a box, origin top left.
    double brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    }
    // Pixels of a box that are near white (the hand's glove).
    int white(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
                n += p[0] > 215 && p[1] > 215 && p[2] > 225;
            }
        return n;
    }
};

// Demo level 11 (the ball is caught in the hint zone at 3 s) in a 1280 × 720 window, a
// picture at `seconds`.
Shot shoot(double seconds) {
    twtest::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 1280x720x24\" " +
                            std::string(TAPWORKS_BINARY) + " --build-list build_demo.json --scene 11 --prefs " +
                            (dir.path() / "p.sqlite").string() + " --screenshot " + png + " --seconds " + std::to_string(seconds) +
                            " >" + (dir.path() / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Shot s;
    int n = 0;
    unsigned char* d = stbi_load(png.c_str(), &s.w, &s.h, &n, 3);
    if (!d) {
        ADD_FAILURE() << "no screenshot";
        return s;
    }
    s.rgb.assign(d, d + static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 3);
    stbi_image_free(d);
    return s;
}

TEST(WindowTapHint, TheBackdropAndTheHandShowOverTheLevel) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); windowed tests skipped";
    const Shot before = shoot(2.0), during = shoot(3.8);
    ASSERT_EQ(during.w, 1280);
    ASSERT_EQ(before.w, 1280);
    // The sky over the course, clear of the HUD: dimmed by the backdrop.
    const double skyBefore = before.brightness(160, 200, 400, 300), skyDuring = during.brightness(160, 200, 400, 300);
    EXPECT_LT(skyDuring, skyBefore * 0.8) << "the backdrop dims the level";
    EXPECT_GT(skyDuring, skyBefore * 0.3) << "the level still shows through";
    // The hand, below and right of the centre (its glove is white over the dimmed level).
    EXPECT_GT(during.white(760, 470, 950, 690), 4000) << "the hand";
    EXPECT_LT(before.white(760, 470, 950, 690), 500);
}

}  // namespace
