// The pieces of the level checks that need no level: seeded jitter and players are the same on
// every run and stay in their bounds, and tap windows survive a solution file's round trip.
#include <gtest/gtest.h>

#include <algorithm>

#include "replay/level_replay.h"
#include "replay/tap_windows.h"
#include "test_support.h"

namespace {

TEST(TapWindows, JitterIsSeededBoundedAndKeepsTheTapsInOrder) {
    const std::vector<double> taps{0.05, 2.0, 2.1, 5.0};
    TrialRandom a(7), b(7), c(8);
    const auto ja = jitteredTaps(taps, 0.1, a);
    EXPECT_EQ(ja, jitteredTaps(taps, 0.1, b));
    EXPECT_NE(ja, jitteredTaps(taps, 0.1, c));
    ASSERT_EQ(ja.size(), taps.size());
    EXPECT_TRUE(std::is_sorted(ja.begin(), ja.end()));
    EXPECT_GE(ja.front(), 0.0);
    // Sorted pairs stay within the jitter of the sorted originals.
    for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_NEAR(ja[i], taps[i], 0.2);
    EXPECT_NEAR(jitteredTaps({3.0}, 0.1, a)[0], 3.0, 0.1);
}

TEST(TapWindows, PlayersWhoDoNotLookAreSeededAndStayInTheirTime) {
    const auto steady = steadyTapper(0.1, 2.0);
    EXPECT_EQ(steady.size(), 20u);
    EXPECT_NEAR(steady.back(), 2.0, 1e-9);
    const auto r1 = randomTapper(3, 30.0);
    EXPECT_EQ(r1, randomTapper(3, 30.0));
    EXPECT_NE(r1, randomTapper(4, 30.0));
    ASSERT_GT(r1.size(), 20u);
    for (std::size_t i = 1; i < r1.size(); ++i) {
        EXPECT_GE(r1[i] - r1[i - 1], 0.1);
        EXPECT_LE(r1[i] - r1[i - 1], 1.5);
    }
    EXPECT_LE(r1.back(), 30.0);
}

TEST(TapWindows, WindowsSurviveTheSolutionFileAndMustMatchTheTaps) {
    const twtest::TempDir dir;
    LevelSolution s;
    s.level = 2;
    s.sceneFile = "scenes/level_02.json";
    s.sceneHash = "00";
    s.timeTenths = 80;
    s.taps = {1.5, 3.0};
    s.windows = {{1.4, 1.8}, {2.9, 3.2}};
    const std::string file = (dir.path() / "s.txt").string();
    writeSolution(file, s);
    const LevelSolution back = readSolution(file);
    ASSERT_EQ(back.windows.size(), 2u);
    EXPECT_NEAR(back.windows[1].second, 3.2, 1e-9);
    const TapWindow w{back.windows[0].first, back.windows[0].second};
    EXPECT_NEAR(w.width(), 0.4 + kFrameSeconds, 1e-9);

    const std::string bad = dir.write("bad.txt", "# level 2\n# scene scenes/level_02.json 00\n# time 80\n# window 1 2\n1.5 tap\n3 tap\n");
    try {
        readSolution(bad);
        FAIL() << "accepted one window for two taps";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt: window"), std::string::npos) << e.what();
    }
}

}  // namespace
