// solve: finds a winning tap schedule for a level by replaying the deterministic simulation
// from the start for every candidate: the fastest it can, then every tap moved to the middle
// of its winning window so that a player a little early or late still wins. Writes the
// schedule with its windows and world-state checks to assets/solutions/level_NN.txt.
//
//   solve LEVEL [--beam N] [--max-taps N] [--seconds S] [--out FILE] [--build-list FILE]
//               [--taps T,T,...] [--candidates N] [--assets DIR]
//   solve LEVEL --jitter MS [--trials N] [--seed N] [--out FILE] [--build-list FILE]
//
// --taps starts from a schedule found by hand (it must win) instead of searching;
// --candidates N centres the N fastest winners found (default 3) and keeps the one whose
// narrowest window is widest. --jitter
// replays the recorded solution with every tap moved by a uniform random offset in ±MS
// milliseconds, trial k with seed N + k, and prints the share of wins.
// With --build-list build_demo.json it works on a demo level's solutions/demo_NN.txt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "replay/level_replay.h"
#include "replay/tap_windows.h"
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
            std::size_t end = i;
            while (end + 1 < useful.size() && useful[end + 1] == useful[end] + 1) ++end;
            out.push_back(useful[i + (end - i) / 2] + 1);  // the middle of the run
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

// The beam search over tap moments: the fastest win it finds, or the nearest miss. `winners`
// gets every winning schedule met, fastest first.
Candidate searchFastest(int level, const LevelRunOptions& opt, int beam, int maxTaps, int& runs,
                        std::vector<Candidate>& winners) {
    std::vector<Candidate> frontier{{{}, runLevel(level, {}, opt)}};
    ++runs;
    Candidate best = frontier[0];
    for (int depth = 0; depth < maxTaps && !frontier.empty(); ++depth) {
        std::vector<Candidate> next;
        std::set<std::vector<double>> seen;
        for (const Candidate& c : frontier) {
            if (c.result.won) continue;
            // The moments after the last tap at which some piece said a tap would act.
            const int lastFrame = c.taps.empty() ? 0 : tapFrame(c.taps.back());
            std::vector<int> useful;
            for (int f : c.result.tapUsefulFrames)
                if (f > lastFrame + 1) useful.push_back(f);
            for (int f : tapFrames(useful)) {
                Candidate n{c.taps, {}};
                n.taps.push_back(f * kFrameSeconds);
                if (!seen.insert(n.taps).second) continue;
                n.result = runLevel(level, n.taps, opt);
                ++runs;
                if (better(n, best)) best = n;
                if (n.result.won) winners.push_back(n);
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
    std::stable_sort(winners.begin(), winners.end(), better);
    return best;
}

// Of two centred schedules, the one whose narrowest window is wider wins; a frame apart counts
// as even, and then the faster one.
double narrowest(const std::vector<TapWindow>& ws) {
    double n = 1e9;
    for (const TapWindow& w : ws) n = std::min(n, w.width());
    return ws.empty() ? 0.0 : n;
}


void printWindows(const std::vector<double>& taps, const std::vector<std::pair<double, double>>& windows) {
    double narrowest = 1e9;
    for (std::size_t i = 0; i < taps.size() && i < windows.size(); ++i) {
        const TapWindow w{windows[i].first, windows[i].second};
        narrowest = std::min(narrowest, w.width());
        std::printf("  tap %zu at %.3f s: window %.3f .. %.3f s, %.0f ms wide\n", i + 1, taps[i], w.earliest, w.latest,
                    w.width() * 1000.0);
    }
    if (!windows.empty()) std::printf("  narrowest window %.0f ms\n", narrowest * 1000.0);
}

std::vector<std::pair<double, double>> asPairs(const std::vector<TapWindow>& ws) {
    std::vector<std::pair<double, double>> out;
    for (const TapWindow& w : ws) out.emplace_back(w.earliest, w.latest);
    return out;
}

bool parseTaps(const std::string& list, std::vector<double>& taps) {
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t used = 0;
        try {
            taps.push_back(std::stod(list.substr(at), &used));
        } catch (const std::exception&) {
            return false;
        }
        at += used;
        if (at < list.size() && list[at] != ',') return false;
        ++at;
    }
    return !taps.empty() && std::is_sorted(taps.begin(), taps.end());
}

// --jitter: how often the recorded schedule still wins with every tap moved at random.
int jitterReport(int level, const std::string& file, const std::string& buildList, const std::string& assetDir,
                 double jitterMs, int trials,
                 std::uint32_t seed) {
    LevelSolution s;
    try {
        s = readSolution(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "solve: %s\n", e.what());
        return 2;
    }
    LevelRunOptions opt;
    opt.buildList = buildList;
    opt.assetDir = assetDir;
    opt.maxSeconds = s.timeTenths / 10.0 + 10.0;
    const JitterOutcome j = jitterTrials(level, s.taps, opt, jitterMs / 1000.0, trials, seed);
    std::printf("level %d: %s, time %.1f s, %zu taps\n", level, file.c_str(), s.timeTenths / 10.0, s.taps.size());
    printWindows(s.taps, s.windows);
    std::printf("level %d: %d of %d trials won with every tap moved by up to ±%.0f ms: %.0f %%\n", level, j.wins,
                j.trials, jitterMs, j.share() * 100.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: solve LEVEL [--beam N] [--max-taps N] [--seconds S] [--out FILE] [--build-list FILE]\n"
                   "                   [--taps T,T,...] [--candidates N] [--assets DIR]\n"
                   "       solve LEVEL --jitter MS [--trials N] [--seed N] [--out FILE] [--build-list FILE] [--assets DIR]\n",
                   stderr);
        return 2;
    }
    const int level = std::atoi(argv[1]);
    int beam = 4, maxTaps = 8, trials = 50, candidates = 3;
    double seconds = 60.0, jitterMs = -1.0;
    std::uint32_t seed = 1;
    std::string out, buildList, tapList, assetDir;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--beam") beam = std::atoi(argv[i + 1]);
        else if (a == "--max-taps") maxTaps = std::atoi(argv[i + 1]);
        else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--build-list") buildList = argv[i + 1];
        else if (a == "--assets") assetDir = argv[i + 1];
        else if (a == "--taps") tapList = argv[i + 1];
        else if (a == "--candidates") candidates = std::atoi(argv[i + 1]);
        else if (a == "--jitter") jitterMs = std::atof(argv[i + 1]);
        else if (a == "--trials") trials = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "solve: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if ((argc - 2) % 2 != 0) {
        std::fprintf(stderr, "solve: %s needs a value\n", argv[argc - 1]);
        return 2;
    }
    if (out.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, buildList.empty() ? "solutions/level_%02d.txt" : "solutions/demo_%02d.txt", level);
        out = (assetDir.empty() ? tw::Engine::defaultAssetDirectory() : assetDir) + "/" + name;
    }
    if (jitterMs >= 0.0) {
        if (trials <= 0) {
            std::fputs("solve: --trials needs a count above 0\n", stderr);
            return 2;
        }
        return jitterReport(level, out, buildList, assetDir, jitterMs, trials, seed);
    }
    LevelRunOptions opt;
    opt.assetDir = assetDir;
    opt.maxSeconds = seconds;
    opt.buildList = buildList;
    int runs = 0;
    Candidate best{{}, {}};
    std::vector<Candidate> winners;
    if (!tapList.empty()) {
        if (!parseTaps(tapList, best.taps)) {
            std::fprintf(stderr, "solve: --taps %s: expected rising seconds like 1.5,3.2\n", tapList.c_str());
            return 2;
        }
        best.result = runLevel(level, best.taps, opt);
        ++runs;
    } else {
        best = searchFastest(level, opt, beam, maxTaps, runs, winners);
    }
    if (!best.result.won) {
        std::fprintf(stderr, "solve: no winning schedule found for level %d (nearest %.2f m)\n", level, best.result.closestToFinish);
        return 1;
    }
    std::fprintf(stderr, "fastest %.1f s; moving the taps to the middle of their windows\n", best.result.timeTenths / 10.0);
    // The fastest schedule may thread a needle another one does not: centre a few of the
    // fastest and keep the most forgiving.
    if (winners.empty()) winners.push_back(best);
    // A tap moved off its window may leave the ball held or the game frozen under the tap hint
    // until the run's end: the scans need not wait the whole search time for that.
    opt.maxSeconds = std::min(seconds, best.result.timeTenths / 10.0 + 3.0 + 0.6 * static_cast<double>(best.taps.size()));
    std::vector<TapWindow> windows;
    std::vector<double> centred;
    LevelRunResult result;
    for (std::size_t k = 0; k < winners.size() && static_cast<int>(k) < candidates; ++k) {
        std::vector<TapWindow> ws;
        std::vector<double> taps = centreTaps(level, winners[k].taps, opt, ws, &runs);
        if (ws.empty()) continue;
        const LevelRunResult r = runLevel(level, taps, opt);
        ++runs;
        std::fprintf(stderr, "candidate %zu: %.1f s, narrowest window %.0f ms\n", k + 1, r.timeTenths / 10.0,
                     narrowest(ws) * 1000.0);
        const double gain = narrowest(ws) - narrowest(windows);
        if (centred.empty() || gain > 1.5 * kFrameSeconds ||
            (gain > -1.5 * kFrameSeconds && r.timeTenths < result.timeTenths)) {
            centred = std::move(taps);
            windows = std::move(ws);
            result = r;
        }
    }
    if (centred.empty()) {
        std::fprintf(stderr, "solve: level %d: no schedule kept winning while its taps were centred\n", level);
        return 1;
    }
    tw::EngineConfig pc;
    pc.assetDirectory = assetDir;
    if (!buildList.empty()) pc.buildList = buildList;
    tw::Engine probe(pc);
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    LevelSolution s;
    s.level = level;
    s.sceneFile = probe.scenes().scenePath(level);
    s.sceneHash = fileHash(probe.assets().path(s.sceneFile));
    s.timeTenths = result.timeTenths;
    s.taps = centred;
    s.checks = result.checks;
    s.windows = asPairs(windows);
    writeSolution(out, s);
    std::printf("level %d: time %.1f s with %zu taps (fastest %.1f s; %d runs) -> %s\n", level, s.timeTenths / 10.0,
                s.taps.size(), best.result.timeTenths / 10.0, runs, out.c_str());
    printWindows(s.taps, s.windows);
    return 0;
}
