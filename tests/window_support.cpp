/*
 * Runs the windowed game through the shell, decodes the screenshot it leaves and answers questions
 * about its pixels. shootMenuScreen ties these together: it runs the command from windowedCommand,
 * loads the PNG with readPng, then builds a second engine in this process with the same assets,
 * prefs and size. A test can so look up an element in that layout and sample the picture where it
 * lies.
 */
#include "window_support.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace twtest {

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// `args` goes in unquoted, so the shell splits it and callers can append redirections. With -a,
// xvfb-run picks a free display number.
std::string windowedCommand(const std::string& args, const std::string& screen) {
    return "ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 " + screen + "\" " +
           std::string(TAPWORKS_BINARY) + " " + args;
}

// x and y must lie inside the picture; only ui() clamps.
const unsigned char* Picture::at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
}

const unsigned char* Picture::ui(tw::Vec2 p) const {
    // UI y grows upward, rows downward: with h 720, y 0 gives row 719, and y 720 gives -1, clamped
    // to 0.
    const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
    return at(x, y);
}

bool Picture::near(int x, int y, int r, int g, int b, int tol) const {
    const unsigned char* p = at(x, y);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

// The box must hold at least one pixel, as its area is the divisor.
double Picture::brightness(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

bool readPng(const std::string& path, Picture& p) {
    int n = 0;
    // The 3 forces RGB whatever the file holds, matching the stride in at().
    unsigned char* d = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (!d) return false;
    p.rgb.assign(d, d + static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 3);
    stbi_image_free(d);
    return true;
}

void shootMenuScreen(const TempDir& dir, const std::string& assets, const std::string& prefs, const std::string& script, int w,
                     int h, const std::function<void(tw::Engine&)>& open, int frames, MenuScreen& out) {
    const std::string png = (dir.path() / "screen.png").string(), log = (dir.path() / "run.log").string();
    const std::string cmd = windowedCommand((assets.empty() ? "" : "--assets " + assets + " ") + "--prefs " + prefs + " --script " +
                                                script + " --log " + log + " --size " + std::to_string(w) + "x" + std::to_string(h) +
                                                " --screenshot " + png + " --seconds 1.5 >" + log + ".out 2>&1",
                                            "1400x1400x24");
    // A failed ASSERT returns from this function only: the caller runs on, with `out.layout` not
    // yet set here.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_TRUE(readPng(png, out.picture)) << png;
    ASSERT_EQ(out.picture.w, w);
    ASSERT_EQ(out.picture.h, h);

    tw::EngineConfig c;
    if (!assets.empty()) c.assetDirectory = assets;
    c.prefsPath = prefs;
    c.screenSize = tw::Vec2(static_cast<float>(w), static_cast<float>(h));
    out.layout = std::make_unique<tw::Engine>(c);
    tw::Engine& e = *out.layout;
    e.log().setStderrLevel(tw::LogLevel::Error);
    e.scenes().readBuildList();
    ASSERT_TRUE(e.scenes().loadScene(0));
    open(e);
    for (int i = 0; i < frames; ++i) {
        e.input().beginFrame();
        e.frame();
    }
}

}  // namespace twtest
