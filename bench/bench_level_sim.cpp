// The level benchmark's simulation as a plain timed loop, so that the very same program runs
// natively and in the browser (scripts/web --bench builds it with Emscripten and compares the
// two): every shipped level replays its recorded solution for ten seconds of play, a fresh
// level each run, only the frames timed. Goal: the browser within 2x of the native build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "replay/level_replay.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int levels = probe.scenes().sceneCountInBuildSettings() - 1;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    long frames = 0;
    for (int level = 1; level <= levels; ++level) {
        char name[64];
        std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
        std::vector<double> taps;
        const std::string path = tw::Engine::defaultAssetDirectory() + name;
        if (std::filesystem::exists(path)) taps = readSolution(path).taps;
        double levelSeconds = 0.0;
        for (int r = 0; r < rounds; ++r) {
            auto play = std::make_unique<LevelPlay>(LevelPlay::Options{});
            if (!play->start(level, taps)) {
                std::fprintf(stderr, "bench_level_sim: level %d did not load\n", level);
                return 1;
            }
            const auto t0 = Clock::now();
            for (int f = 0; f < 300; ++f) play->step();
            levelSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        seconds += levelSeconds;
        frames += 300L * rounds;
        std::printf("level_%02d %.0f frames per second\n", level, 300.0 * rounds / levelSeconds);
    }
    std::printf("level_sim_frames_per_second %.0f (%d levels, %d rounds of 300 frames)\n",
                static_cast<double>(frames) / seconds, levels, rounds);
    return 0;
}
