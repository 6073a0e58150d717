// Render figures of the heaviest shipped scene at 1280 × 720, played by its recorded solution
// (so the ball, the pads' puffs, the trail and the win's confetti are all in the picture):
// frames per second drawn flat out (goal: at least 60), draw calls per frame (goal: at most
// 40) and the GPU memory of textures and meshes (goal: under 64 MB). Before the sky, shadow
// map and models came, level 6 drew at 80-126 fps with 23 draw calls.
// Measured under Xvfb with Mesa's llvmpipe on two threads: without a display the benchmark
// starts itself again under xvfb-run, and says so and stops when that is missing too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdlib.h>
#include <vector>
#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/renderer.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/window/gl.h"
#include "platform/window/window_session.h"
#include "platform/window/windowed.h"

namespace {

// Level 6's solution wins after 250 frames: the warm-up, the split and the measured frames
// all fall in play; the win screen is measured after them, for information.
constexpr int kWarmupFrames = 20;
constexpr int kSplitFrames = 60;
constexpr int kFrames = 160;
constexpr int kEndFrames = 200;
constexpr double kFpsGoal = 60.0;
constexpr double kDrawCallGoal = 40.0;
constexpr double kMemoryGoalMb = 64.0;

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Drawn parts (renderer material slots) of each shipped scene after a few headless frames.
int heaviestScene(int& parts, int& sceneCount) {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    sceneCount = probe.scenes().sceneCountInBuildSettings();
    int best = 0;
    parts = -1;
    for (int i = 0; i < sceneCount; ++i) {
        if (!probe.scenes().loadScene(i)) continue;
        for (int f = 0; f < 3; ++f) {
            probe.input().beginFrame();
            probe.frame();
        }
        int n = 0;
        for (tw::Renderer* r : tw::Graphics::of(probe).renderers()) n += static_cast<int>(r->sharedMaterials().size());
        std::printf("  scene %d %-28s %4d drawn parts\n", i, probe.scenes().scenePath(i).c_str(), n);
        if (n > parts) parts = n, best = i;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("TAPWORKS_BENCH_UNDER_XVFB")) {
        if (have("xvfb-run")) {
            std::string cmd = "TAPWORKS_BENCH_UNDER_XVFB=1 LP_NUM_THREADS=2 xvfb-run -a -s \"-screen 0 1280x720x24\" ";
            cmd += argv[0];
            for (int i = 1; i < argc; ++i) cmd += std::string(" ") + argv[i];
            return std::system(cmd.c_str()) == 0 ? 0 : 1;
        }
        if (!tw::windowAvailable()) {
            std::printf("bench_render: no display and no xvfb-run (Debian package xvfb); nothing measured\n");
            return 0;
        }
        std::printf("bench_render: xvfb-run missing; measuring on this display instead\n");
    }

    std::printf("bench_render: shipped scenes\n");
    int parts = 0, count = 0;
    const int scene = heaviestScene(parts, count);
    if (count == 0) {
        std::printf("bench_render: the build list is empty; nothing measured\n");
        return 1;
    }

    tw::RunOptions o;
    o.scene = scene;
    o.width = 1280, o.height = 720;
    // A store of its own, so runs side by side never share one.
    std::string dirTemplate = (std::filesystem::temp_directory_path() / "tapworks-bench-render-XXXXXX").string();
    if (!mkdtemp(dirTemplate.data())) {
        std::printf("bench_render: cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path tmpDir = dirTemplate;
    o.prefsPath = (tmpDir / "prefs.sqlite").string();
    tw::WindowSession session(o);
    std::string error;
    if (!session.open(error, false)) {
        std::printf("bench_render: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    tw::Engine& e = session.engine();
    e.log().setStderrLevel(tw::LogLevel::Warning);
    char solutionName[64];
    std::snprintf(solutionName, sizeof solutionName, "solutions/level_%02d.txt", scene);
    std::vector<tw::ScriptAction> taps;
    try {
        taps = tw::readScriptFile(e.assets().path(solutionName));
    } catch (const std::exception&) {
        std::printf("bench_render: no solution %s; the ball stays where it starts\n", solutionName);
    }
    tw::ScriptPlayer player(e, std::move(taps));
    using Clock = std::chrono::steady_clock;
    auto run = [&](int frames, double& calls, int& maxCalls) {
        calls = 0, maxCalls = 0;
        for (int i = 0; i < frames; ++i) {
            e.input().beginFrame();
            session.pollEvents();
            player.feed();
            session.frame();
            session.present();
            const int c = tw::Graphics::of(e).stats().drawCalls;
            calls += c;
            maxCalls = std::max(maxCalls, c);
        }
        calls /= frames;
    };
    double calls = 0;
    int maxCalls = 0;
    run(kWarmupFrames, calls, maxCalls);
    // Where a frame goes: each stage finished (glFinish) before the next starts.
    double stage[4] = {0, 0, 0, 0};
    for (int i = 0; i < kSplitFrames; ++i) {
        e.input().beginFrame();
        session.pollEvents();
        player.feed();
        auto t = Clock::now();
        auto lap = [&](int k) {
            const auto now = Clock::now();
            stage[k] += std::chrono::duration<double, std::milli>(now - t).count();
            t = now;
        };
        session.stepGame();
        lap(0);
        session.drawScene();
        glFinish();
        lap(1);
        session.drawUi();
        glFinish();
        lap(2);
        session.present();
        lap(3);
    }
    for (double& s : stage) s /= kSplitFrames;
    const auto t0 = Clock::now();
    run(kFrames, calls, maxCalls);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double fps = kFrames / seconds;
    // On to the win screen (confetti, the star display over the dimmed level).
    double endCalls = 0;
    int endMax = 0;
    const auto t1 = Clock::now();
    run(kEndFrames, endCalls, endMax);
    const double endFps = kEndFrames / std::chrono::duration<double>(Clock::now() - t1).count();
    maxCalls = std::max(maxCalls, endMax);

    const char* threads = std::getenv("LP_NUM_THREADS");

    std::printf("bench_render: scene %d (%s, %d drawn parts), %dx%d, %s, LP_NUM_THREADS=%s, %d frames\n", scene,
                e.scenes().scenePath(scene).c_str(), parts, session.width(), session.height(),
                session.glDescription().c_str(), threads ? threads : "default", kFrames);
    std::printf("  frames per second     %8.1f            goal >= %.0f   %s   (in play)\n", fps, kFpsGoal,
                fps >= kFpsGoal ? "met" : "MISSED");
    std::printf("  frames per second     %8.1f            (the win screen that follows)\n", endFps);
    std::printf("  draw calls per frame  %8.1f (max %3d)  goal <= %.0f   %s\n", calls, maxCalls, kDrawCallGoal,
                maxCalls <= kDrawCallGoal ? "met" : "MISSED");
    std::printf("  per frame: game %.2f ms, 3D scene %.2f ms, UI %.2f ms, present %.2f ms\n", stage[0], stage[1],
                stage[2], stage[3]);
    const double meshMb = static_cast<double>(session.meshBytes()) / (1024.0 * 1024.0);
    const double texMb = static_cast<double>(session.textureBytes()) / (1024.0 * 1024.0);
    std::printf("  GPU memory            %8.1f MB (textures %.1f, meshes %.1f)  goal < %.0f   %s\n", meshMb + texMb, texMb,
                meshMb, kMemoryGoalMb, meshMb + texMb < kMemoryGoalMb ? "met" : "MISSED");
    std::printf("  before this look: level 6 at 80-126 fps, 23 draw calls\n");
    std::filesystem::remove_all(tmpDir);
    return 0;
}
