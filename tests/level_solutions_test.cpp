// Every shipped level must stay winnable: its recorded solution is replayed headless and
// must win with gold, store its time as the record and unlock the next level.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine.h"
#include "replay/level_replay.h"
#include "test_support.h"

namespace {

std::string solutionPath(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", level);
    return tw::Engine::defaultAssetDirectory() + name;
}

TEST(LevelSolutions, EveryShippedLevelIsWonWithGoldByItsSolution) {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    const int scenes = probe.scenes().sceneCountInBuildSettings();
    ASSERT_GE(scenes, 7) << "the build list should hold the menu and six levels";
    for (int level = 1; level < scenes; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string path = solutionPath(level);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "level " << level << " has no solution: run `solve " << level << "`";
            continue;
        }
        const LevelSolution s = readSolution(path);
        EXPECT_EQ(s.level, level);
        const std::string scene = probe.scenes().scenePath(level);
        EXPECT_EQ(s.sceneFile, scene);
        EXPECT_EQ(s.sceneHash, fileHash(probe.assets().path(scene)))
            << path << " was made for another version of " << scene << ": run `solve " << level << "`";

        LevelRunOptions o;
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
