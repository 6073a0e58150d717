#pragma once
// Replays a tap schedule on one level, headless and in-process, and reads the outcome back
// from the store. The solver, the level trace, the level benchmark and the replay test all
// play levels through it. It knows the level controller and `tapReactive`, never a
// mechanism by name: a new tap-driven piece needs nothing here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/handle.h"
#include "platform/log.h"

namespace tw {
class Component;
class Engine;
class ScriptPlayer;
}  // namespace tw
class levelManager;
class tapReactive;

// A recorded schedule: taps in the runner's script format plus what the run must give.
struct LevelSolution {
    int level = 0;
    std::string sceneFile;         // relative to the asset folder
    std::string sceneHash;         // of that file when the schedule was made
    int timeTenths = -1;           // the winning time
    std::vector<double> taps;      // seconds of game time
    std::vector<std::pair<double, std::string>> checks;  // world-state hash every few seconds
    // Per tap, the earliest and latest moment it wins at with the others staying put.
    std::vector<std::pair<double, double>> windows;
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
    std::vector<int> tapUsefulFrames;  // frames in which some piece said a tap would act
    std::string firstMismatch;     // "at 4s: expected …, got …" when a check differs
};

struct LevelRunOptions {
    std::string assetDir;                 // empty: the shipped assets
    std::string buildList;                // empty: build.json
    double maxSeconds = 60.0;
    double checkEvery = 2.0;              // seconds between world-state hashes
    const std::vector<std::pair<double, std::string>>* expectedChecks = nullptr;
    bool stopAtFirstMismatch = true;
};

// One level played headless at fixed frames, with taps at given times of game time.
class LevelPlay {
public:
    struct Options {
        std::string assetDir;  // empty: the shipped assets
        std::string buildList;  // empty: build.json (the demo levels are in build_demo.json)
        tw::LogLevel stderrLevel = tw::LogLevel::Error;
        // Gets every event from the very first frame (scene loaded included).
        std::function<void(const nlohmann::json&)> events;
    };
    explicit LevelPlay(const Options& options);
    ~LevelPlay();
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    // Loads `level` with a tap at each time; false when the scene does not load.
    bool start(int level, const std::vector<double>& taps);
    // Plays one frame: input, the due taps, the engine frame.
    void step();
    // The win or the loss screen is up (the controller stopped the clock).
    bool decided();
    // Some active tap-driven piece of the level says a tap now would act.
    bool tapUseful() const;
    levelManager* controller();
    tw::Engine& engine() { return *engine_; }

private:
    struct Piece {
        tw::Handle<tw::Component> component;
        const tapReactive* reactive;
    };
    std::unique_ptr<tw::Engine> engine_;
    std::unique_ptr<tw::ScriptPlayer> player_;
    std::vector<Piece> pieces_;
    tw::Handle<levelManager> controller_;
};

// Plays `level` from its start with a tap at each time and stops at the win screen, the
// loss screen or maxSeconds.
LevelRunResult runLevel(int level, const std::vector<double>& taps, const LevelRunOptions& options);

// FNV-1a of a file's bytes, as 16 hex digits ("" when unreadable).
std::string fileHash(const std::string& path);
// Bit-exact fingerprint of every active rigid body's name and pose.
std::string worldStateHash(tw::Engine& engine);
