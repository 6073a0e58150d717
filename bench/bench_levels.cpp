// Headless simulation speed of every shipped level, physics included, replaying its
// recorded solution, and of the demo workshop (20 platforms, 10 catapults, 10 ropes kept
// moving by a tap every 0.9 s). Goal: at least 20,000 game frames per second on one core, so
// that the solver and CI stay fast; the workshop's steady frames (those without the press or
// release of a tap, which the ball answers with a sound, a vibration and events) allocate
// nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine.h"
#include "platform/input.h"
#include "replay/level_replay.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocator; malloc/free underneath on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    std::vector<double> taps;
    const std::string path = tw::Engine::defaultAssetDirectory() + name;
    if (std::filesystem::exists(path)) taps = readSolution(path).taps;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto play = std::make_unique<LevelPlay>(LevelPlay::Options{});
        play->start(level, taps);
        state.ResumeTiming();
        // Ten seconds of play: the whole level and the win screen after it.
        for (int f = 0; f < 300; ++f) play->step();
        frames += 300;
        state.PauseTiming();
        play.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel("goal: >= 20000 frames per second");
}

// The workshop of the demo build list: every moving piece at once. Taps come from the bench
// (the level's own solution has none), so the platforms keep reversing; the catapults have
// thrown and wait, the ropes swing. Timed and counted from 10 s on, past the throws, the win
// and its effect.
void BM_Workshop(benchmark::State& state) {
    constexpr int kSettle = 300;
    LevelPlay::Options o;
    o.buildList = "build_demo.json";
    tw::EngineConfig c;
    c.buildList = o.buildList;
    tw::Engine probe(c);
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int level = probe.scenes().sceneCountInBuildSettings() - 1;  // the last demo level
    std::vector<double> taps;
    for (int i = 1; i <= 2000; ++i) taps.push_back(i * 0.9);
    auto play = std::make_unique<LevelPlay>(o);
    if (!play->start(level, taps)) {
        state.SkipWithError("the workshop level did not load");
        return;
    }
    for (int f = 0; f < kSettle; ++f) play->step();
    long frames = 0, steadyFrames = 0, steadyAllocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        play->step();
        const tw::Input& in = play->engine().input();
        if (!in.getMouseButtonDown(0) && !in.getMouseButtonUp(0)) {
            ++steadyFrames;
            steadyAllocations += gAllocations.load() - before;
        }
        ++frames;
        if (frames % 1500 == 0) {
            // Past the taps laid down: start the level again from the same moment of play.
            state.PauseTiming();
            play = std::make_unique<LevelPlay>(o);
            play->start(level, taps);
            for (int f = 0; f < kSettle; ++f) play->step();
            state.ResumeTiming();
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    state.SetLabel("goal: >= 20000 frames per second, 0 allocs per frame");
}
BENCHMARK(BM_Workshop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    for (int level = 1; level < probe.scenes().sceneCountInBuildSettings(); ++level)
        benchmark::RegisterBenchmark(("level_" + std::to_string(level)).c_str(), BM_Level)->Arg(level)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
