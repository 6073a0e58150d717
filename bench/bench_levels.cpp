// Headless simulation speed of every shipped level, physics included, replaying its
// recorded solution. Goal: at least 20,000 game frames per second on one core, so that the
// solver and CI stay fast.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine.h"
#include "replay/level_replay.h"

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
