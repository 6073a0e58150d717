// solve: finds a winning tap schedule for a level, and the fastest it can, by replaying the
// deterministic simulation from the start for every candidate. Writes the schedule with
// world-state checks to assets/solutions/level_NN.txt.
//
//   solve LEVEL [--beam N] [--max-taps N] [--seconds S] [--out FILE] [--build-list FILE]
//
// With --build-list build_demo.json it solves a demo level into solutions/demo_NN.txt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "replay/level_replay.h"
#include "platform/engine.h"

namespace {

struct Candidate {
    std::vector<double> taps;
    LevelRunResult result;
};

// Wins first (fastest), then whatever came nearest the finish.
bool better(const Candidate& a, const Candidate& b) {
    if (a.result.won != b.result.won) return a.result.won;
    if (a.result.won) return a.result.timeTenths < b.result.timeTenths;
    return a.result.closestToFinish < b.result.closestToFinish;
}

// Tap moments worth trying after the last tap: the first frames of each run in which a tap
// would act, then a spread of later ones (a held ball snaps to a pad's centre after a second).
std::vector<int> tapFrames(const std::vector<int>& useful) {
    std::vector<int> out;
    for (std::size_t i = 0; i < useful.size(); ++i) {
        const bool runStart = i == 0 || useful[i] != useful[i - 1] + 1;
        if (runStart) {
            for (int k = 0; k < 4 && i + static_cast<std::size_t>(k) < useful.size(); ++k)
                out.push_back(useful[i + static_cast<std::size_t>(k)] + 1);
            for (int step : {8, 16, 32})
                if (i + static_cast<std::size_t>(step) < useful.size() &&
                    useful[i + static_cast<std::size_t>(step)] == useful[i] + step)
                    out.push_back(useful[i + static_cast<std::size_t>(step)] + 1);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: solve LEVEL [--beam N] [--max-taps N] [--seconds S] [--out FILE] [--build-list FILE]\n", stderr);
        return 2;
    }
    const int level = std::atoi(argv[1]);
    int beam = 4, maxTaps = 8;
    double seconds = 60.0;
    std::string out, buildList;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--beam") beam = std::atoi(argv[i + 1]);
        else if (a == "--max-taps") maxTaps = std::atoi(argv[i + 1]);
        else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--build-list") buildList = argv[i + 1];
        else {
            std::fprintf(stderr, "solve: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, buildList.empty() ? "solutions/level_%02d.txt" : "solutions/demo_%02d.txt", level);
        out = tw::Engine::defaultAssetDirectory() + "/" + name;
    }
    LevelRunOptions opt;
    opt.maxSeconds = seconds;
    opt.buildList = buildList;
    std::vector<Candidate> frontier{{{}, runLevel(level, {}, opt)}};
    Candidate best = frontier[0];
    int runs = 1;
    for (int depth = 0; depth < maxTaps && !frontier.empty(); ++depth) {
        std::vector<Candidate> next;
        std::set<std::vector<double>> seen;
        for (const Candidate& c : frontier) {
            if (c.result.won) continue;
            // The moments after the last tap at which some piece said a tap would act.
            const int lastFrame = c.taps.empty() ? 0 : static_cast<int>(c.taps.back() * 30.0 + 0.5);
            std::vector<int> useful;
            for (int f : c.result.tapUsefulFrames)
                if (f > lastFrame + 1) useful.push_back(f);
            for (int f : tapFrames(useful)) {
                Candidate n{c.taps, {}};
                n.taps.push_back(f / 30.0);
                if (!seen.insert(n.taps).second) continue;
                n.result = runLevel(level, n.taps, opt);
                ++runs;
                if (better(n, best)) best = n;
                next.push_back(std::move(n));
            }
        }
        std::sort(next.begin(), next.end(), better);
        // Keep winners out of the frontier; the beam goes on with the most promising others
        // (a lost run may still be saved by one more tap before the loss).
        std::vector<Candidate> keep;
        for (auto& n : next)
            if (!n.result.won && static_cast<int>(keep.size()) < beam) keep.push_back(std::move(n));
        frontier = std::move(keep);
        std::fprintf(stderr, "depth %d: %d runs so far, best %s %.1f s\n", depth + 1, runs,
                     best.result.won ? "win in" : "no win; nearest", best.result.won ? best.result.timeTenths / 10.0 : best.result.closestToFinish);
    }
    if (!best.result.won) {
        std::fprintf(stderr, "solve: no winning schedule found for level %d (nearest %.2f m)\n", level, best.result.closestToFinish);
        return 1;
    }
    tw::EngineConfig pc;
    if (!buildList.empty()) pc.buildList = buildList;
    tw::Engine probe(pc);
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    LevelSolution s;
    s.level = level;
    s.sceneFile = probe.scenes().scenePath(level);
    s.sceneHash = fileHash(probe.assets().path(s.sceneFile));
    s.timeTenths = best.result.timeTenths;
    s.taps = best.taps;
    s.checks = best.result.checks;
    writeSolution(out, s);
    std::printf("level %d: best time %.1f s with %zu taps (%d runs) -> %s\n", level, s.timeTenths / 10.0, s.taps.size(), runs,
                out.c_str());
    return 0;
}
