// Every demo level of the mechanisms must stay winnable: its recorded solution is replayed
// headless and must win with gold, store its time as the record and unlock the next level.
// (The shipped levels get that and more in level_quality_test.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine.h"
#include "replay/level_replay.h"
#include "test_support.h"

namespace {

// A build list and where its levels' solutions live: the shipped levels, and the demo levels
// (one a mechanism) that only the tests play.
struct LevelSet {
    const char* buildList;
    const char* solutionPrefix;  // solutions/<prefix>_NN.txt
    int minScenes;
    const char* solveHint;
};

void replayEveryLevel(const LevelSet& set) {
    tw::EngineConfig c;
    c.buildList = set.buildList;
    tw::Engine probe(c);
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int scenes = probe.scenes().sceneCountInBuildSettings();
    ASSERT_GE(scenes, set.minScenes) << set.buildList << " should hold the menu and its levels";
    for (int level = 1; level < scenes; ++level) {
        SCOPED_TRACE(std::string(set.buildList) + " level " + std::to_string(level));
        char name[64];
        std::snprintf(name, sizeof name, "/solutions/%s_%02d.txt", set.solutionPrefix, level);
        const std::string path = tw::Engine::defaultAssetDirectory() + name;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "level " << level << " has no solution: run `solve " << level << set.solveHint << "`";
            continue;
        }
        const LevelSolution s = readSolution(path);
        EXPECT_EQ(s.level, level);
        const std::string scene = probe.scenes().scenePath(level);
        EXPECT_EQ(s.sceneFile, scene);
        EXPECT_EQ(s.sceneHash, fileHash(probe.assets().path(scene)))
            << path << " was made for another version of " << scene << ": run `solve " << level << set.solveHint << "`";

        LevelRunOptions o;
        o.buildList = set.buildList;
        o.maxSeconds = s.timeTenths / 10.0 + 5.0;
        o.expectedChecks = &s.checks;
        const LevelRunResult r = runLevel(level, s.taps, o);
        EXPECT_EQ(r.firstMismatch, "") << "the replay drifted from the recorded run";
        EXPECT_TRUE(r.won) << (r.lost ? "lost" : "neither won nor lost") << " at " << r.endTime << " s";
        EXPECT_EQ(r.timeTenths, s.timeTenths);
        EXPECT_EQ(r.award, 3) << "the solution's time should earn gold";
        EXPECT_EQ(r.record, s.timeTenths);
        EXPECT_TRUE(r.nextUnlocked);
    }
}

TEST(LevelSolutions, EveryDemoLevelIsWonWithGoldByItsSolution) {
    replayEveryLevel({"build_demo.json", "demo", 9, " --build-list build_demo.json"});
}

TEST(LevelSolutions, ADamagedSolutionFileIsReportedWithItsLine) {
    // A fresh folder of its own: other builds run this suite at the same time.
    const twtest::TempDir dir;
    const std::string file = dir.write("bad.txt", "# level 1\n# scene scenes/level_01.json 00\n# time 10\n1.0 tap\nsoon tap\n");
    try {
        readSolution(file);
        FAIL() << "accepted a bad line";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt:5"), std::string::npos) << e.what();
    }
}

}  // namespace
