// The passes only the screens over a level use (the half-size backdrop, its covers and
// stretch, the win screen's plain quads) are drawn once on no pixel at the first frame, so
// llvmpipe compiles their code then and not as the win screen comes up. Counted here by the
// GL driver's own allocations: this binary replaces operator new, hence not a window test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>

#include "level/levelManager.h"
#include "level/level_clients.h"
#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/window/gl.h"
#include "platform/window/window_session.h"
#include "support/alloc_count.h"
#include "support/driver_allocs.h"
#include "test_support.h"
#include "window_support.h"

namespace fs = std::filesystem;

namespace {

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> readBack(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace

TEST(ScreenPasses, TheFirstFrameShowsNothingOfThemAndTheWinScreenComesUpWithoutTheDriverCompiling) {
    TW_SKIP_WITHOUT_XVFB();
    twtest::TempDir dir;
    // Driven frame by frame in this process under Xvfb (the test starts itself again there).
    if (!std::getenv("TAPWORKS_SCREEN_PASSES_UNDER_XVFB")) {
        const fs::path out = dir.path() / "child.out";
        const std::string cmd = "TAPWORKS_SCREEN_PASSES_UNDER_XVFB=1 ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 "
                                "xvfb-run -a -s \"-screen 0 1280x720x24\" " +
                                fs::read_symlink("/proc/self/exe").string() + " --gtest_filter=ScreenPasses.* >" + out.string() +
                                " 2>&1";
        // SDL draws off screen when another xvfb-run took the display in between: run again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(std::system(cmd.c_str()), 0) << textOf(out);
            if (textOf(out).find("SDL could not reach the X server") == std::string::npos) break;
        }
        EXPECT_NE(textOf(out).find("[  PASSED  ] 1 test"), std::string::npos) << textOf(out);
        return;
    }
    tw::RunOptions o;
    o.scene = 10;
    o.prefsPath = (dir.path() / "run.sqlite").string();
    o.logPath = (dir.path() / "run.log").string();
    o.width = 640, o.height = 360;
    tw::WindowSession session(o);
    std::string error;
    ASSERT_TRUE(session.open(error, false)) << error;
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") GTEST_SKIP() << "SDL could not reach the X server";
    twbench::watchDriverAllocations();
    twbench::countThisThread(true);
    tw::Engine& e = session.engine();
    tw::ScriptPlayer player(e, tw::readScriptFile(e.assets().path("solutions/level_10.txt")));
    auto step = [&] {
        e.input().beginFrame();
        session.pollEvents();
        player.feed();
        session.stepGame();
    };

    // The first frame, then the same frame drawn again: what was drawn on no pixel shows in
    // neither, and the state it set leaves the first as the second.
    step();
    session.drawScene();
    session.drawUi();
    const std::vector<unsigned char> first = readBack(session.width(), session.height());
    session.drawScene();
    session.drawUi();
    const std::vector<unsigned char> again = readBack(session.width(), session.height());
    session.present();
    std::size_t differ = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differ += first[i] != again[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "bytes of the first frame unlike the same frame drawn again";

    // Frame by frame to the win and ten frames past it: the GL driver's allocations, and
    // whether the scene was drawn at half size behind a screen.
    std::vector<long> driver;
    std::vector<bool> behindScreen;
    auto frame = [&] {
        const long before = twbench::driverAllocations();
        step();
        session.drawScene();
        session.drawUi();
        session.present();
        driver.push_back(twbench::driverAllocations() - before);
        behindScreen.push_back(tw::Graphics::of(e).stats().reducedBackdrop);
    };
    levelManager* lm = nullptr;
    for (int f = 0; f < 1800 && !(lm && !lm->isPlay); ++f) {
        frame();
        if (!lm) lm = findLevelManager(e);
    }
    ASSERT_TRUE(lm && lm->isWin) << "level 10's solution did not win";
    for (int f = 0; f < 10; ++f) frame();
    twbench::countThisThread(false);
    // The win screen's first frame and the three after it (their confetti and labels popping in).
    std::size_t up = 0;
    while (up < behindScreen.size() && !behindScreen[up]) ++up;
    ASSERT_LT(up + 4, driver.size()) << "the win screen did not dim the level";
    long compiled = 0;
    for (std::size_t f = up; f < up + 4; ++f) compiled += driver[f];
    // Without the passes drawn at the start: 500-4,800 (variants compiled with LLVM).
    EXPECT_LT(compiled, 100) << "allocations in the GL driver as the win screen came up (frame " << up << ")";
}
