#pragma once
// Replays a tap schedule on one level, headless and in-process, and reads the outcome back
// from the store. The solver writes schedules with it; the replay test checks them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw {
class Engine;
}

// A recorded schedule: taps in the runner's script format plus what the run must give.
struct LevelSolution {
    int level = 0;
    std::string sceneFile;         // relative to the asset folder
    std::string sceneHash;         // of that file when the schedule was made
    int timeTenths = -1;           // the winning time
    std::vector<double> taps;      // seconds of game time
    std::vector<std::pair<double, std::string>> checks;  // world-state hash every few seconds
};

// Reads a solution file; throws std::runtime_error naming the file and line.
LevelSolution readSolution(const std::string& path);
void writeSolution(const std::string& path, const LevelSolution& s);

struct LevelRunResult {
    bool won = false;
    bool lost = false;
    int timeTenths = -1;   // of the win
    int award = -1;        // stored after the run
    int record = -1;       // stored after the run
    bool nextUnlocked = false;
    double endTime = 0.0;  // game time when the run stopped
    float closestToFinish = 1e9f;  // nearest the ball came to the "finish" object
    std::vector<std::pair<double, std::string>> checks;
    std::vector<int> armedFrames;  // frames in which some pad held the ball or had it inside
    std::string firstMismatch;     // "at 4s: expected …, got …" when a check differs
};

struct LevelRunOptions {
    std::string assetDir;                 // empty: the shipped assets
    double maxSeconds = 60.0;
    double checkEvery = 2.0;              // seconds between world-state hashes
    const std::vector<std::pair<double, std::string>>* expectedChecks = nullptr;
    bool stopAtFirstMismatch = true;
};

// Plays `level` from its start with a tap at each time and stops at the win screen, the
// loss screen or maxSeconds.
LevelRunResult runLevel(int level, const std::vector<double>& taps, const LevelRunOptions& options);

// FNV-1a of a file's bytes, as 16 hex digits ("" when unreadable).
std::string fileHash(const std::string& path);
// Bit-exact fingerprint of every active rigid body's name and pose.
std::string worldStateHash(tw::Engine& engine);
