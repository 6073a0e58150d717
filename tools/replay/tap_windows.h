#pragma once
// How forgiving a tap schedule is: the window each tap may move in alone and still win, the
// schedule with every tap in the middle of its window, and the share of wins when every tap
// is moved by a random offset. The solver and the level checks share these.
#include <cstdint>
#include <random>
#include <vector>

#include "replay/level_replay.h"

// Taps land on frames: a schedule's moments are whole frames of 1/30 s.
constexpr double kFrameSeconds = 1.0 / 30.0;
int tapFrame(double seconds);

// The earliest and latest moments a tap can move to, the other taps staying where they are,
// with every frame between them winning.
struct TapWindow {
    double earliest = 0.0;
    double latest = 0.0;
    double width() const { return latest - earliest + kFrameSeconds; }
    double middle() const;
};

// A tap's window is searched at most this far past its earliest moment: a pad that holds the
// ball would otherwise make the window end only at the next tap, and its middle a long wait.
constexpr double kWidestWindow = 1.0;

// The window of every tap of a winning schedule (empty when the schedule does not win).
std::vector<TapWindow> tapWindows(int level, const std::vector<double>& taps, const LevelRunOptions& options,
                                  int* runs = nullptr);

// Moves each tap to the middle of its window, pass after pass until nothing moves; the result
// still wins. `windows` gets the final windows.
std::vector<double> centreTaps(int level, std::vector<double> taps, const LevelRunOptions& options,
                               std::vector<TapWindow>& windows, int* runs = nullptr);

// Deterministic uniform numbers in [0, 1) for the trials (std::mt19937's output is fixed by the
// standard, its distributions are not).
class TrialRandom {
public:
    explicit TrialRandom(std::uint32_t seed);
    double uniform();
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::mt19937 engine_;
};

// `taps` with each moved by a uniform offset in ±jitter seconds (kept at or after 0 s, in order).
std::vector<double> jitteredTaps(const std::vector<double>& taps, double jitter, TrialRandom& random);

struct JitterOutcome {
    int trials = 0;
    int wins = 0;
    double share() const { return trials ? static_cast<double>(wins) / trials : 0.0; }
};
// Trial k plays the schedule jittered with seed `seed + k`.
JitterOutcome jitterTrials(int level, const std::vector<double>& taps, const LevelRunOptions& options,
                           double jitter, int trials, std::uint32_t seed = 1);

// Players who do not look: one tapping every `every` seconds from the start, and seeded ones
// tapping at random moments (gaps drawn between 0.1 s and 1.5 s), both up to `seconds`.
std::vector<double> steadyTapper(double every, double seconds);
std::vector<double> randomTapper(std::uint32_t seed, double seconds);
