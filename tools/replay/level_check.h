#pragma once
// The checks of one level that need no play: its scene builds (every template and component
// known), its award thresholds are in order and leave slack, and its recorded solution was
// made for this version of the scene. Every problem names the file and the field.
#include <string>
#include <vector>

#include "replay/level_replay.h"

struct LevelThresholds {
    int gold = -1, silver = -1, bronze = -1;  // tenths of a second
};

struct LevelFileCheck {
    std::string sceneFile;     // relative to the asset folder
    std::string solutionFile;  // absolute
    LevelThresholds thresholds;
    LevelSolution solution;
    std::vector<std::string> problems;
};

// Silver at least this much above gold, bronze at least this much above gold: a player who
// wins a little slower than the robust schedule still earns something for it.
constexpr double kSilverSlack = 1.25;
constexpr double kBronzeSlack = 1.6;

// `solutionPrefix` is "level" or "demo" (solutions/<prefix>_NN.txt).
LevelFileCheck checkLevelFiles(const LevelRunOptions& options, int level, const std::string& solutionPrefix);

// The levels of a build list (1 .. count − 1); 0 when the list cannot be read.
int levelCount(const LevelRunOptions& options);
