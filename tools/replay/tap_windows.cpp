#include "replay/tap_windows.h"

#include <algorithm>
#include <cmath>

int tapFrame(double seconds) { return static_cast<int>(std::lround(seconds / kFrameSeconds)); }

double TapWindow::middle() const {
    // Whole frames: the middle frame, the earlier one of two.
    const int lo = tapFrame(earliest), hi = tapFrame(latest);
    return ((lo + hi) / 2) * kFrameSeconds;
}

namespace {

bool wins(int level, const std::vector<double>& taps, const LevelRunOptions& o, int* runs) {
    if (runs) ++*runs;
    return runLevel(level, taps, o).won;
}

// Two taps need a frame between them (the runner releases the pointer first).
constexpr int kGap = 2;

// With `slide`, the taps after tap i move along with it: the window of the moment the rest of
// the schedule starts from.
TapWindow windowOf(int level, const std::vector<double>& taps, std::size_t i, const LevelRunOptions& o, int* runs,
                   bool slide = false) {
    const int at = tapFrame(taps[i]);
    const int floorFrame = i == 0 ? 1 : tapFrame(taps[i - 1]) + kGap;
    const int ceilFrame = i + 1 < taps.size() && !slide ? tapFrame(taps[i + 1]) - kGap : tapFrame(o.maxSeconds);
    std::vector<double> moved = taps;
    auto winsAt = [&](int f) {
        const double by = f * kFrameSeconds - taps[i];
        for (std::size_t k = i; k < taps.size(); ++k)
            if (k == i || slide) moved[k] = taps[k] + by;
        return wins(level, moved, o, runs);
    };
    int lo = at;
    while (lo - 1 >= floorFrame && winsAt(lo - 1)) --lo;
    const int widest = tapFrame(kWidestWindow) - 1;
    int hi = at;
    while (hi + 1 <= ceilFrame && hi + 1 - lo <= widest && winsAt(hi + 1)) ++hi;
    return {lo * kFrameSeconds, hi * kFrameSeconds};
}

}  // namespace

std::vector<TapWindow> tapWindows(int level, const std::vector<double>& taps, const LevelRunOptions& o, int* runs) {
    std::vector<TapWindow> out;
    if (!wins(level, taps, o, runs)) return out;
    for (std::size_t i = 0; i < taps.size(); ++i) out.push_back(windowOf(level, taps, i, o, runs));
    return out;
}

std::vector<double> centreTaps(int level, std::vector<double> taps, const LevelRunOptions& o,
                               std::vector<TapWindow>& windows, int* runs) {
    windows.clear();
    if (!wins(level, taps, o, runs)) return taps;
    // First from the last tap back, each with the rest of the schedule sliding along: a pad
    // holding the ball is released in the middle of its window and what follows (already
    // centred) keeps its rhythm.
    for (std::size_t i = taps.size(); i-- > 0;) {
        const TapWindow w = windowOf(level, taps, i, o, runs, true);
        const double by = w.middle() - taps[i];
        for (std::size_t k = i; k < taps.size(); ++k) taps[k] += by;
    }
    // Then each alone: moving one tap changes the others' windows; a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const TapWindow w = windowOf(level, taps, i, o, runs);
            const double mid = w.middle();
            if (tapFrame(mid) != tapFrame(taps[i])) {
                taps[i] = mid;
                moved = true;
            }
        }
        if (!moved) break;
    }
    windows = tapWindows(level, taps, o, runs);
    return taps;
}

TrialRandom::TrialRandom(std::uint32_t seed) : engine_(seed) {}

double TrialRandom::uniform() {
    // 32 bits are plenty for moments of a frame or more.
    return engine_() / 4294967296.0;
}

std::vector<double> jitteredTaps(const std::vector<double>& taps, double jitter, TrialRandom& random) {
    std::vector<double> out;
    out.reserve(taps.size());
    for (double t : taps) out.push_back(std::max(0.0, t + random.uniform(-jitter, jitter)));
    std::sort(out.begin(), out.end());
    return out;
}

JitterOutcome jitterTrials(int level, const std::vector<double>& taps, const LevelRunOptions& o, double jitter,
                           int trials, std::uint32_t seed) {
    JitterOutcome r;
    for (int k = 0; k < trials; ++k) {
        TrialRandom random(seed + static_cast<std::uint32_t>(k));
        ++r.trials;
        if (runLevel(level, jitteredTaps(taps, jitter, random), o).won) ++r.wins;
    }
    return r;
}

std::vector<double> steadyTapper(double every, double seconds) {
    std::vector<double> out;
    for (int k = 1; k * every <= seconds + 1e-9; ++k) out.push_back(k * every);
    return out;
}

std::vector<double> randomTapper(std::uint32_t seed, double seconds) {
    TrialRandom random(seed);
    std::vector<double> out;
    for (double t = random.uniform(0.1, 1.5); t <= seconds; t += random.uniform(0.1, 1.5)) out.push_back(t);
    return out;
}
