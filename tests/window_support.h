// What the windowed tests share: running the game under Xvfb and reading its screenshot.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "test_support.h"

namespace twtest {

// Whether xvfb-run is installed; windowed tests skip without it.
bool haveXvfbRun();

#define TW_SKIP_WITHOUT_XVFB() \
    if (!::twtest::haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); windowed tests skipped"

// The shell line that runs the windowed game with `args` on a fresh Xvfb screen of `screen`
// (WxHxDepth), llvmpipe with two threads, as every windowed test and benchmark measures it.
std::string windowedCommand(const std::string& args, const std::string& screen = "1280x720x24");

// A screenshot as RGB bytes, top row first.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    // The pixel at (x, y), origin top left.
    const unsigned char* at(int x, int y) const;
    // The pixel at UI coordinates (origin bottom left), clamped into the picture.
    const unsigned char* ui(tw::Vec2 p) const;
    // Whether the pixel at (x, y) is within `tol` of (r, g, b) in every channel.
    bool near(int x, int y, int r, int g, int b, int tol = 12) const;
    // Mean brightness (0..255) of the box [x0, x1) × [y0, y1), origin top left.
    double brightness(int x0, int y0, int x1, int y1) const;
};

// Reads a PNG into `p`; false where it is missing or not a picture.
bool readPng(const std::string& path, Picture& p);

// One menu screen seen two ways: the windowed game's last frame after `script` (clicks that
// open the screen) at w × h over the store at `prefs`, and the same menu laid out headless at
// that size, for where each element is. `assets` empty: the shipped ones.
struct MenuScreen {
    Picture picture;
    std::unique_ptr<tw::Engine> layout;
    tw::SceneObject* find(const std::string& path) const { return layout->world().findPath(path); }
};

// Fills `out`; `open` shows the screen on the headless menu, which then runs `frames` frames.
// Adds a failure naming the command where the windowed run or its picture fails.
void shootMenuScreen(const TempDir& dir, const std::string& assets, const std::string& prefs, const std::string& script, int w,
                     int h, const std::function<void(tw::Engine&)>& open, int frames, MenuScreen& out);

}  // namespace twtest
