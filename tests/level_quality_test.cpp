// Every shipped level is a fair puzzle, checked on every run (headless, fixed seeds): its
// recorded solution wins with gold and unlocks the next level; a player a little early or
// late still wins; no tap window is a needle's eye; from level 4 on, tapping blindly does not
// win; the thresholds leave slack. One test a level, so ctest spreads them over the cores.
#include <gtest/gtest.h>

#include <cstdio>

#include "replay/level_check.h"
#include "replay/level_replay.h"
#include "replay/tap_windows.h"
#include "test_support.h"

namespace {

constexpr double kJitter = 0.1;       // seconds either way, every tap
constexpr int kJitterTrials = 50;
constexpr double kJitterWins = 0.8;   // share of the trials that must win
constexpr double kNarrowestWindow = 0.25;
constexpr int kFirstPuzzle = 4;       // from here on blind tapping must lose
constexpr double kSteadyEvery = 0.1;
constexpr int kRandomPlayers = 20;

std::vector<int> shippedLevels() {
    std::vector<int> out;
    for (int level = 1; level < levelCount({}); ++level) out.push_back(level);
    return out;
}

std::string levelName(const testing::TestParamInfo<int>& info) {
    char b[16];
    std::snprintf(b, sizeof b, "level_%02d", info.param);
    return b;
}

class LevelQuality : public testing::TestWithParam<int> {};

TEST_P(LevelQuality, IsWonByItsSolutionForgivesTimingAndIsNoPushover) {
    const int level = GetParam();
    const LevelRunOptions base;
    const LevelFileCheck c = checkLevelFiles(base, level, "level");
    for (const std::string& p : c.problems) ADD_FAILURE() << p;
    if (c.solution.taps.empty() && !c.problems.empty()) return;
    const LevelSolution& s = c.solution;

    // The recorded run, world state and all.
    LevelRunOptions o;
    o.maxSeconds = s.timeTenths / 10.0 + 5.0;
    o.expectedChecks = &s.checks;
    const LevelRunResult r = runLevel(level, s.taps, o);
    EXPECT_EQ(r.firstMismatch, "") << c.solutionFile << ": the replay drifted from the recorded run";
    ASSERT_TRUE(r.won) << c.solutionFile << ": " << (r.lost ? "lost" : "neither won nor lost") << " at " << r.endTime << " s";
    EXPECT_EQ(r.timeTenths, s.timeTenths) << c.solutionFile;
    EXPECT_EQ(r.award, 3) << c.solutionFile << ": the solution's time should earn gold";
    EXPECT_EQ(r.record, s.timeTenths);
    EXPECT_TRUE(r.nextUnlocked);

    // Each tap wins anywhere in its recorded window: its edges are played, the jitter trials
    // below sample the inside.
    LevelRunOptions free;
    free.maxSeconds = c.thresholds.bronze / 10.0 + 5.0;
    for (std::size_t i = 0; i < s.windows.size() && i < s.taps.size(); ++i) {
        const TapWindow w{s.windows[i].first, s.windows[i].second};
        EXPECT_GE(w.width() + 1e-6, kNarrowestWindow)
            << c.solutionFile << ": window of tap " << i + 1 << " is " << w.width() * 1000 << " ms wide";
        EXPECT_TRUE(w.earliest <= s.taps[i] + 1e-6 && s.taps[i] <= w.latest + 1e-6)
            << c.solutionFile << ": tap " << i + 1 << " lies outside its window";
        for (double edge : {w.earliest, w.latest}) {
            std::vector<double> moved = s.taps;
            moved[i] = edge;
            EXPECT_TRUE(runLevel(level, moved, free).won)
                << c.solutionFile << ": window: tap " << i + 1 << " moved to " << edge << " s loses";
        }
    }

    const JitterOutcome j = jitterTrials(level, s.taps, free, kJitter, kJitterTrials);
    EXPECT_GE(j.share(), kJitterWins) << c.solutionFile << ": with every tap moved by up to ±" << kJitter * 1000
                                      << " ms only " << j.wins << " of " << j.trials << " trials win";

    if (level < kFirstPuzzle) return;
    const double until = free.maxSeconds;
    EXPECT_FALSE(runLevel(level, steadyTapper(kSteadyEvery, until), free).won)
        << c.sceneFile << ": tapping every " << kSteadyEvery * 1000 << " ms wins";
    for (int p = 1; p <= kRandomPlayers; ++p)
        EXPECT_FALSE(runLevel(level, randomTapper(static_cast<std::uint32_t>(p), until), free).won)
            << c.sceneFile << ": random player " << p << " (seed " << p << ") wins";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelQuality, testing::ValuesIn(shippedLevels()), levelName);

// The level check names the file and the field for every kind of broken level.
TEST(LevelQualityBadInput, ABrokenLevelIsReportedWithItsFileAndField) {
    const std::string camera = R"({"name": "Main Camera", "components": [{"type": "levelManager",
        "goldAwards": {"seconds": GOLD}, "silverAwards": {"seconds": 15}, "bronzeAwards": {"seconds": BRONZE}}]})";
    auto scene = [&](const std::string& gold, const std::string& more, const std::string& bronze = "25") {
        std::string cam = camera;
        cam.replace(cam.find("GOLD"), 4, gold);
        cam.replace(cam.find("BRONZE"), 6, bronze);
        return R"({"objects": [)" + cam + more + "]}";
    };
    struct Case {
        const char* what;
        std::string scene;
        std::string solutionHash;  // "" = the scene's own
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"missing template", scene("8", R"(, {"name": "Pad", "template": "no_such_pad"})"), "",
         {"level_01.json", "no_such_pad"}},
        {"unknown component", scene("8", R"(, {"name": "Pad", "components": [{"type": "velocityPunchh"}]})"), "",
         {"level_01.json", "unknown component 'velocityPunchh'"}},
        {"another scene's solution", scene("8", ""), "0123456789abcdef",
         {"level_01.txt: scene: recorded for scene hash 0123456789abcdef", "level_01.json now hashes"}},
        {"gold not below silver", scene("15", ""), "",
         {"level_01.json: Main Camera/levelManager: goldAwards (15.0 s) must be below silverAwards (15.0 s)"}},
        {"bronze too close to gold", scene("11", "", "16"), "",
         {"level_01.json: Main Camera/levelManager: bronzeAwards (16.0 s) should be at least 60 % above goldAwards (11.0 s)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const twtest::TempDir dir;
        dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/level_01.json"]})");
        dir.write("scenes/menu.json", R"({"objects": []})");
        const std::string sceneFile = dir.write("scenes/level_01.json", k.scene);
        const std::string hash = k.solutionHash.empty() ? fileHash(sceneFile) : k.solutionHash;
        dir.write("solutions/level_01.txt",
                  "# level 1\n# scene scenes/level_01.json " + hash + "\n# time 50\n# window 1 1.5\n1.2 tap\n");
        LevelRunOptions o;
        o.assetDir = dir.path().string();
        const LevelFileCheck c = checkLevelFiles(o, 1, "level");
        std::string all;
        for (const std::string& p : c.problems) all += p + "\n";
        for (const std::string& e : k.expected) EXPECT_NE(all.find(e), std::string::npos) << "wanted '" << e << "' in:\n" << all;
    }
    // A sound level has nothing to report.
    const twtest::TempDir dir;
    dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/level_01.json"]})");
    dir.write("scenes/menu.json", R"({"objects": []})");
    const std::string sceneFile = dir.write("scenes/level_01.json", scene("8", ""));
    dir.write("solutions/level_01.txt", "# level 1\n# scene scenes/level_01.json " + fileHash(sceneFile) +
                                            "\n# time 50\n# window 1 1.5\n1.2 tap\n");
    LevelRunOptions o;
    o.assetDir = dir.path().string();
    EXPECT_EQ(checkLevelFiles(o, 1, "level").problems, std::vector<std::string>{});
}

}  // namespace
