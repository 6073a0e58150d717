// Render figures of every shipped level, each played by its recorded solution in a real window
// under Xvfb with Mesa's llvmpipe on two threads, at 1280 × 720 and 1920 × 1080. Each run is
// split in three: the level start (its first two seconds), the whole play up to the win, and
// the 600 frames after the win (the end screen: stars popping in, confetti, the dimmed level).
// For each: frames per second drawn flat out, the UI pass, draw calls and heap allocations
// (operator new on the game thread) per frame, and how many of them the GL driver made
// (llvmpipe compiles a shader variant with LLVM when a program first meets a new state, on
// the thread that draws). Goals are printed beside the figures.
//
//   bench_render [--levels 1,6] [--sizes 1280x720,1920x1080] [--end-frames 600] [--rounds 3]
//                [--redraw N] [--shots DIR]
//
// With --rounds N every run is repeated and the median of each figure is kept (the machine is
// shared; pin the benchmark with taskset for steadier numbers). "cpu" is the process's CPU
// time per frame, the game thread and the rasteriser's together. --redraw N draws one frame
// of play and one of the end screen N times more and prints the least 3D and UI time: the
// steadiest figure to compare two builds by on a busy machine. --shots DIR writes a picture of
// each run's end screen (its 300th frame) into DIR, to look at what was measured. Without a
// display the benchmark starts itself again under xvfb-run, and says so and stops when that is
// missing too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <stdlib.h>
#include <string>
#include <vector>

#include "level/levelManager.h"
#include "level/level_clients.h"
#include <SDL.h>

#include "platform/engine.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/renderer.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/window/gl.h"
#include "platform/window/window_session.h"
#include "platform/window/windowed.h"
#include "support/alloc_count.h"
#include "support/driver_allocs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Goals: the end screen at 1080p, 60 fps with the UI pass in 6 ms; at 720p 120 fps; in play at
// 720p 60 fps on the busiest level; at most 10 allocations a windowed end-screen frame;
// textures and meshes under 64 MB. The 40 draw calls are a target of ours, not a goal set for
// the game, so that line says over or within, never missed.
constexpr double kEnd1080FpsGoal = 60.0;
constexpr double kEnd1080UiGoalMs = 6.0;
constexpr double kEnd720FpsGoal = 120.0;
constexpr double kPlay720FpsGoal = 60.0;
constexpr double kEndAllocGoal = 10.0;
constexpr double kDrawCallTarget = 40.0;
constexpr double kMemoryGoalMb = 64.0;

constexpr int kWarmupFrames = 10;   // shaders, textures and glyphs made on first use
constexpr int kStartFrames = 60;    // the level start: two seconds after the warm-up
constexpr int kMaxPlayFrames = 1800;
constexpr int kSplitEvery = 4;      // every fourth frame is timed stage by stage

struct Size {
    int w, h;
};

// One phase of a run.
struct Phase {
    int frames = 0;          // frames timed whole (the fps frames)
    double seconds = 0.0;    // their wall time
    std::vector<double> frameMs;
    int splitFrames = 0;
    double game = 0, scene = 0, ui = 0, present = 0;  // ms, summed over the split frames
    double calls = 0;
    int maxCalls = 0;
    long allocations = 0;
    long maxAllocations = 0;
    long driverAllocations = 0;  // of them, made inside the GL driver
    long maxDriverAllocations = 0;
    int shadowMaps = 0;  // frames that drew the shadow map again
    int shadowParts = 0;  // ... only where casters moved
    int backdrops = 0;   // frames that drew the scene at half size behind a screen
    double cpu = 0;      // process CPU ms over the whole frames
    int counted = 0;  // frames counted for calls and allocations (all of them)

    double fps() const { return seconds > 0 ? frames / seconds : 0.0; }
    double medianMs() const {
        if (frameMs.empty()) return 0.0;
        std::vector<double> v = frameMs;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    double avg(double sum) const { return splitFrames ? sum / splitFrames : 0.0; }
    double callsPerFrame() const { return counted ? calls / counted : 0.0; }
    double allocsPerFrame() const { return counted ? static_cast<double>(allocations) / counted : 0.0; }
    double driverAllocsPerFrame() const { return counted ? static_cast<double>(driverAllocations) / counted : 0.0; }
};


// CPU time of the whole process (the game thread and the rasteriser's threads), ms: the
// work a frame takes, which a loaded machine stretches less than the wall clock.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Frame {
    double cpu = 0;
    double total = 0, game = 0, scene = 0, ui = 0, present = 0;
    int calls = 0;
    long allocations = 0;
    long driverAllocations = 0;
    bool split = false;
    bool shadowMap = false;
    bool shadowPart = false;
    bool backdrop = false;
};

struct Run {
    bool opened = false, offscreen = false, won = false;
    int winFrame = -1;
    Phase start, play, end;
    Frame first;                // the level's first frame
    std::vector<Frame> winning;  // the frame the level was won in and the three after it
    double gpuMb = 0, texMb = 0, meshMb = 0;
    std::string gl;
};

void add(Phase& p, const Frame& f) {
    if (f.split) {
        ++p.splitFrames;
        p.game += f.game, p.scene += f.scene, p.ui += f.ui, p.present += f.present;
    } else {
        ++p.frames;
        p.seconds += f.total / 1000.0;
        p.cpu += f.cpu;
        p.frameMs.push_back(f.total);
    }
    ++p.counted;
    p.shadowMaps += f.shadowMap ? 1 : 0;
    p.shadowParts += f.shadowPart ? 1 : 0;
    p.backdrops += f.backdrop ? 1 : 0;
    p.calls += f.calls;
    p.maxCalls = std::max(p.maxCalls, f.calls);
    p.allocations += f.allocations;
    p.maxAllocations = std::max(p.maxAllocations, f.allocations);
    p.driverAllocations += f.driverAllocations;
    p.maxDriverAllocations = std::max(p.maxDriverAllocations, f.driverAllocations);
}

int gRedraw = 0;  // --redraw N
std::string gShots;  // --shots DIR: a picture of each run's end screen

// The frame on screen drawn again `n` times, each stage finished: the least scene and UI ms
// (the cost of drawing it on a quiet moment of a busy machine).
void redraw(tw::WindowSession& session, int n, const char* what) {
    std::vector<double> scene, ui;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        session.drawScene();
        glFinish();
        const auto t1 = Clock::now();
        session.drawUi();
        glFinish();
        const auto t2 = Clock::now();
        session.present();
        scene.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ui.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(scene.begin(), scene.end());
    std::sort(ui.begin(), ui.end());
    std::printf("    redrawn %-5s 3D min %6.2f  median %6.2f | UI min %6.2f  median %6.2f ms\n", what, scene.front(),
                scene[scene.size() / 2], ui.front(), ui[ui.size() / 2]);
}

Run playLevel(int level, Size size, int endFrames, const std::filesystem::path& tmp) {
    Run run;
    tw::RunOptions o;
    o.scene = level;
    o.width = size.w, o.height = size.h;
    static int serial = 0;
    o.prefsPath = (tmp / ("prefs-" + std::to_string(++serial) + ".sqlite")).string();
    tw::WindowSession session(o);
    std::string error;
    if (!session.open(error, false)) {
        std::printf("bench_render: cannot open the window: %s\n", error.c_str());
        return run;
    }
    // SDL falls back to drawing off screen when it cannot reach the X server (another
    // xvfb-run took the display): such a run measures no present, so it does not count.
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") {
        run.offscreen = true;
        return run;
    }
    run.opened = true;
    run.gl = session.glDescription();
    twbench::watchDriverAllocations();
    tw::Engine& e = session.engine();
    e.log().setStderrLevel(tw::LogLevel::Error);
    char solutionName[64];
    std::snprintf(solutionName, sizeof solutionName, "solutions/level_%02d.txt", level);
    std::vector<tw::ScriptAction> taps;
    try {
        taps = tw::readScriptFile(e.assets().path(solutionName));
    } catch (const std::exception&) {
        std::printf("bench_render: no solution %s; the ball stays where it starts\n", solutionName);
    }
    tw::ScriptPlayer player(e, std::move(taps));

    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    auto frame = [&](bool split) {
        Frame f;
        f.split = split;
        const long before = twbench::allocations(), driverBefore = twbench::driverAllocations();
        // Only what the game thread allocates between the start of a frame and its present counts.
        twbench::countThisThread(true);
        const double c0 = processCpuMs();
        const auto t0 = Clock::now();
        e.input().beginFrame();
        session.pollEvents();
        player.feed();
        session.stepGame();
        const auto t1 = Clock::now();
        session.drawScene();
        if (split) glFinish();
        const auto t2 = Clock::now();
        session.drawUi();
        if (split) glFinish();
        const auto t3 = Clock::now();
        session.present();
        const auto t4 = Clock::now();
        f.cpu = processCpuMs() - c0;
        twbench::countThisThread(false);
        f.allocations = twbench::allocations() - before;
        f.driverAllocations = twbench::driverAllocations() - driverBefore;
        f.total = ms(t0, t4), f.game = ms(t0, t1), f.scene = ms(t1, t2), f.ui = ms(t2, t3), f.present = ms(t3, t4);
        f.calls = tw::Graphics::of(e).stats().drawCalls;
        f.shadowMap = tw::Graphics::of(e).stats().shadowMapDrawn;
        f.shadowPart = tw::Graphics::of(e).stats().shadowMapPart;
        f.backdrop = tw::Graphics::of(e).stats().reducedBackdrop;
        return f;
    };

    for (int i = 0; i < kWarmupFrames; ++i) {
        const Frame f = frame(false);
        if (i == 0) run.first = f;
    }
    levelManager* lm = nullptr;
    int n = 0;
    for (; n < kMaxPlayFrames; ++n) {
        const Frame f = frame(n % kSplitEvery == kSplitEvery - 1);
        if (n < kStartFrames) add(run.start, f);
        if (gRedraw && n == 90) redraw(session, gRedraw, "play");
        add(run.play, f);
        if (!lm) lm = findLevelManager(e);
        if (lm && !lm->isPlay) {
            run.winning.push_back(f);
            break;
        }
    }
    if (lm && lm->isWin) {
        run.won = true;
        run.winFrame = kWarmupFrames + n;
        for (int i = 0; i < endFrames; ++i) {
            const Frame f = frame(i % kSplitEvery == kSplitEvery - 1);
            add(run.end, f);
            if (i < 3) run.winning.push_back(f);
            if (gRedraw && i == std::min(endFrames - 1, 300)) redraw(session, gRedraw, "end");
            if (!gShots.empty() && i == std::min(endFrames - 1, 300)) {
                char name[64];
                std::snprintf(name, sizeof name, "end_%02d_%dx%d.png", level, size.w, size.h);
                std::string shotError;
                // The frame just shown, drawn again and read before it is presented.
                session.drawScene();
                session.drawUi();
                if (!session.screenshot((std::filesystem::path(gShots) / name).string(), shotError))
                    std::printf("bench_render: no picture %s: %s\n", name, shotError.c_str());
                session.present();
            }
        }
    }
    run.meshMb = static_cast<double>(session.meshBytes()) / (1024.0 * 1024.0);
    run.texMb = static_cast<double>(session.textureBytes()) / (1024.0 * 1024.0);
    run.gpuMb = run.meshMb + run.texMb;
    return run;
}

// The figures of one phase, as the median over the rounds.
struct Figures {
    double cpu = 0, fps = 0, frameMs = 0, game = 0, scene = 0, ui = 0, present = 0, calls = 0, allocs = 0, driverAllocs = 0, shadowShare = 0,
           shadowPartShare = 0, backdropShare = 0;
    int maxCalls = 0;
    long maxAllocs = 0, maxDriverAllocs = 0;
    bool any = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

Figures figuresOf(const std::vector<const Phase*>& rounds) {
    Figures f;
    std::vector<double> cpu, fps, frameMs, game, scene, ui, present, calls, allocs, driverAllocs, shadows, shadowParts, backdrops;
    for (const Phase* p : rounds) {
        if (p->counted == 0) continue;
        f.any = true;
        fps.push_back(p->fps());
        cpu.push_back(p->frames ? p->cpu / p->frames : 0.0);
        frameMs.push_back(p->medianMs());
        game.push_back(p->avg(p->game));
        scene.push_back(p->avg(p->scene));
        ui.push_back(p->avg(p->ui));
        present.push_back(p->avg(p->present));
        calls.push_back(p->callsPerFrame());
        allocs.push_back(p->allocsPerFrame());
        driverAllocs.push_back(p->driverAllocsPerFrame());
        shadows.push_back(100.0 * p->shadowMaps / p->counted);
        shadowParts.push_back(100.0 * p->shadowParts / p->counted);
        backdrops.push_back(100.0 * p->backdrops / p->counted);
        f.maxCalls = std::max(f.maxCalls, p->maxCalls);
        f.maxAllocs = std::max(f.maxAllocs, p->maxAllocations);
        f.maxDriverAllocs = std::max(f.maxDriverAllocs, p->maxDriverAllocations);
    }
    f.cpu = median(cpu);
    f.fps = median(fps), f.frameMs = median(frameMs), f.game = median(game), f.scene = median(scene);
    f.ui = median(ui), f.present = median(present), f.calls = median(calls), f.allocs = median(allocs);
    f.driverAllocs = median(driverAllocs);
    f.shadowShare = median(shadows);
    f.shadowPartShare = median(shadowParts);
    f.backdropShare = median(backdrops);
    return f;
}

void printRow(const char* phase, const Figures& f) {
    if (!f.any) {
        std::printf("    %-6s  (not reached)\n", phase);
        return;
    }
    std::printf("    %-6s %7.1f fps  %6.2f ms  cpu %6.2f ms | game %5.2f  3D %6.2f  UI %5.2f  present %5.2f | %5.1f calls (max %3d) | "
                "%6.1f allocs (max %4ld; in the GL driver %6.1f, max %4ld) | shadow map %3.0f %% (part %3.0f %%) | "
                "half-size backdrop %3.0f %%\n",
                phase, f.fps, f.frameMs, f.cpu, f.game, f.scene, f.ui, f.present, f.calls, f.maxCalls, f.allocs, f.maxAllocs,
                f.driverAllocs, f.maxDriverAllocs, f.shadowShare, f.shadowPartShare, f.backdropShare);
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

std::vector<int> parseList(const char* s) {
    std::vector<int> out;
    for (const char* p = s; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Drawn parts (renderer material slots) of a level after a few headless frames: the busiest
// level is the one with the most.
int drawnParts(tw::Engine& probe, int scene) {
    if (!probe.scenes().loadScene(scene)) return -1;
    for (int f = 0; f < 3; ++f) {
        probe.input().beginFrame();
        probe.frame();
    }
    int n = 0;
    for (tw::Renderer* r : tw::Graphics::of(probe).renderers()) n += static_cast<int>(r->sharedMaterials().size());
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("TAPWORKS_BENCH_UNDER_XVFB")) {
        if (have("xvfb-run")) {
            std::string cmd = "TAPWORKS_BENCH_UNDER_XVFB=1 LP_NUM_THREADS=${LP_NUM_THREADS:-2} xvfb-run -a -s \"-screen 0 1920x1080x24\" ";
            cmd += argv[0];
            for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
            return std::system(cmd.c_str()) == 0 ? 0 : 1;
        }
        if (!tw::windowAvailable()) {
            std::printf("bench_render: no display and no xvfb-run (Debian package xvfb); nothing measured\n");
            return 0;
        }
        std::printf("bench_render: xvfb-run missing; measuring on this display instead\n");
    }

    std::vector<int> levels;
    std::vector<Size> sizes = {{1280, 720}, {1920, 1080}};
    int endFrames = 600, rounds = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--levels") levels = parseList(v), ++i;
        else if (a == "--end-frames") endFrames = std::max(1, std::atoi(v)), ++i;
        else if (a == "--rounds") rounds = std::max(1, std::atoi(v)), ++i;
        else if (a == "--redraw") gRedraw = std::max(1, std::atoi(v)), ++i;
        else if (a == "--shots") gShots = v, ++i;
        else if (a == "--sizes") {
            sizes.clear();
            for (const char* p = v; *p;) {
                int w = 0, h = 0, used = 0;
                if (std::sscanf(p, "%dx%d%n", &w, &h, &used) != 2 || w <= 0 || h <= 0) break;
                sizes.push_back({w, h});
                p += used;
                if (*p == ',') ++p;
            }
            ++i;
        } else {
            std::printf("usage: bench_render [--levels 1,6] [--sizes 1280x720,1920x1080] [--end-frames N] [--rounds N] [--redraw N] [--shots DIR]\n");
            return 2;
        }
    }

    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int sceneCount = probe.scenes().sceneCountInBuildSettings();
    if (levels.empty())
        for (int i = 1; i < sceneCount; ++i) levels.push_back(i);
    std::erase_if(levels, [&](int l) { return l < 1 || l >= sceneCount; });
    if (levels.empty() || sizes.empty()) {
        std::printf("bench_render: no level to play\n");
        return 1;
    }
    int busiest = levels.front(), busiestParts = -1;
    for (int l : levels)
        if (const int p = drawnParts(probe, l); p > busiestParts) busiestParts = p, busiest = l;

    std::string dirTemplate = (std::filesystem::temp_directory_path() / "tapworks-bench-render-XXXXXX").string();
    if (!mkdtemp(dirTemplate.data())) {
        std::printf("bench_render: cannot make a temporary folder\n");
        return 1;
    }
    const std::filesystem::path tmpDir = dirTemplate;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench_render: %zu levels x %zu sizes, %d end-screen frames, %d round(s), LP_NUM_THREADS=%s; "
                "median over rounds; busiest level %d (%d drawn parts)\n",
                levels.size(), sizes.size(), endFrames, rounds, threads ? threads : "default", busiest, busiestParts);
    std::printf("  fps: frames drawn flat out; ms: median frame; stages from every %dth frame, each finished before the next\n",
                kSplitEvery);

    // Worst figures over the levels, for the goals.
    double end1080Fps = 1e9, end1080Ui = 0, end720Fps = 1e9, play720Busiest = 0, endAllocs = 0, gpuMb = 0, texMb = 0,
           meshMb = 0;
    int maxCalls = 0;
    double callsBusiest720 = 0;
    long endMaxAllocs = 0, endMaxDriverAllocs = 0;
    bool any1080 = false, any720 = false;
    std::string gl;
    for (const Size size : sizes)
        for (int level : levels) {
            std::vector<Run> runs;
            for (int r = 0; r < rounds; ++r) {
                Run run;
                for (int attempt = 0; attempt < 3; ++attempt)
                    if (!(run = playLevel(level, size, endFrames, tmpDir)).offscreen) break;
                if (run.offscreen) std::printf("bench_render: SDL could not reach the X server; this run is left out\n");
                runs.push_back(std::move(run));
            }
            std::vector<const Phase*> start, play, end;
            bool won = false;
            int winFrame = -1;
            for (const Run& r : runs) {
                if (!r.opened || r.offscreen) continue;
                start.push_back(&r.start), play.push_back(&r.play);
                if (r.won) end.push_back(&r.end), won = true, winFrame = r.winFrame;
                gpuMb = std::max(gpuMb, r.gpuMb), texMb = std::max(texMb, r.texMb), meshMb = std::max(meshMb, r.meshMb);
                if (gl.empty()) gl = r.gl;
            }
            if (start.empty()) {
                std::filesystem::remove_all(tmpDir);
                return 1;
            }
            std::printf("  level %d at %dx%d%s%s\n", level, size.w, size.h, level == busiest ? " (busiest)" : "",
                        won ? (" won at frame " + std::to_string(winFrame)).c_str() : ", NOT WON by its solution");
            // The one-off moments, round by round: what a player would feel as a dropped frame.
            for (const Run& r : runs) {
                if (!r.opened || r.offscreen) continue;
                std::printf("    first frame %6.2f ms (%5ld allocs, %5ld in the GL driver) | won in and after:", r.first.total,
                            r.first.allocations, r.first.driverAllocations);
                for (const Frame& f : r.winning)
                    std::printf(" %6.2f ms (%5ld, %5ld)", f.total, f.allocations, f.driverAllocations);
                std::printf("\n");
            }
            const Figures fs = figuresOf(start), fp = figuresOf(play), fe = figuresOf(end);
            printRow("start", fs);
            printRow("play", fp);
            printRow("end", fe);
            maxCalls = std::max({maxCalls, fs.maxCalls, fp.maxCalls, fe.maxCalls});
            if (fe.any) {
                endAllocs = std::max(endAllocs, fe.allocs);
                endMaxAllocs = std::max(endMaxAllocs, fe.maxAllocs);
                endMaxDriverAllocs = std::max(endMaxDriverAllocs, fe.maxDriverAllocs);
            }
            if (size.w == 1920 && size.h == 1080 && fe.any) {
                any1080 = true;
                end1080Fps = std::min(end1080Fps, fe.fps);
                end1080Ui = std::max(end1080Ui, fe.ui);
            }
            if (size.w == 1280 && size.h == 720) {
                if (fe.any) any720 = true, end720Fps = std::min(end720Fps, fe.fps);
                if (level == busiest) play720Busiest = fp.fps, callsBusiest720 = fp.calls;
            }
        }

    std::printf("bench_render: %s\n", gl.c_str());
    std::printf("  figure (worst level)                          measured        goal          before\n");
    if (any1080) {
        std::printf("  end screen 1920x1080, frames per second    %8.1f        >= %-4.0f %-7s  34\n", end1080Fps,
                    kEnd1080FpsGoal, verdict(end1080Fps >= kEnd1080FpsGoal));
        std::printf("  end screen 1920x1080, UI pass              %8.2f ms     <= %-4.0f %-7s  18 ms\n", end1080Ui,
                    kEnd1080UiGoalMs, verdict(end1080Ui <= kEnd1080UiGoalMs));
    }
    if (any720)
        std::printf("  end screen 1280x720, frames per second     %8.1f        >= %-4.0f %-7s  72-90\n", end720Fps,
                    kEnd720FpsGoal, verdict(end720Fps >= kEnd720FpsGoal));
    if (play720Busiest > 0)
        std::printf("  in play 1280x720, busiest level (%d), fps   %8.1f        >= %-4.0f %-7s  80-126\n", busiest,
                    play720Busiest, kPlay720FpsGoal, verdict(play720Busiest >= kPlay720FpsGoal));
    std::printf("  end screen allocations per frame           %8.1f (max %ld, of them %ld in the GL driver)  <= %-4.0f %-7s ~100\n",
                endAllocs, endMaxAllocs, endMaxDriverAllocs, kEndAllocGoal, verdict(endAllocs <= kEndAllocGoal));
    if (callsBusiest720 > 0)
        std::printf("  draw calls per frame, busiest level in play %7.1f        (level 6 had 23 before the look)\n",
                    callsBusiest720);
    std::printf("  draw calls per frame, most in any frame    %8d        (target %.0f: %s)\n", maxCalls, kDrawCallTarget,
                maxCalls <= kDrawCallTarget ? "within" : "over");
    std::printf("  GPU memory, textures + meshes              %8.1f MB     <  %-4.0f %-7s  (textures %.1f, meshes %.1f)\n",
                gpuMb, kMemoryGoalMb, verdict(gpuMb < kMemoryGoalMb), texMb, meshMb);
    std::filesystem::remove_all(tmpDir);
    return 0;
}
