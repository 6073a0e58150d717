// The award and record arithmetic on its own, without a scene.
#include <gtest/gtest.h>

#include "level/award_rules.h"

namespace {

// Thresholds gold 1:00:0, silver 1:30:0, bronze 2:00:0.
constexpr int G = 600, S = 900, B = 1200;

TEST(AwardRules, AnAwardIsRaisedByTheTimeAndNeverLowered) {
    struct Case {
        int stored, time, award;
    } cases[] = {
        {-1, 600, 3},  {-1, 601, 2},  {-1, 900, 2},  {-1, 901, 1}, {-1, 1200, 1}, {-1, 1201, 0},
        {3, 1300, 3},  {2, 1300, 2},  {1, 1300, 1},  {0, 1300, 0}, {1, 601, 2},   {2, 0, 3},
        {0, 1200, 1},  {3, 900, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(awardAfterFinish(c.stored, c.time, G, S, B), c.award) << "stored " << c.stored << ", time " << c.time;
}

TEST(AwardRules, EqualThresholdsGiveTheBestAwardTheTimeMeets) {
    // A level whose gold and silver coincide: the gold test runs first and wins.
    EXPECT_EQ(awardAfterFinish(-1, 500, 500, 500, 800), 3);
    EXPECT_EQ(awardAfterFinish(-1, 501, 500, 500, 800), 1);
}

TEST(AwardRules, QualityFallsLinearlyFromGoldToBronze) {
    struct Case {
        int time;
        float quality;
    } cases[] = {{0, 1.f}, {600, 1.f}, {755, 1.f - 155.f / 600.f}, {900, 0.5f}, {1200, 0.f}, {1201, 0.f}, {5000, 0.f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(timeQuality(c.time, G, B), c.quality) << "time " << c.time;
    // Gold equal to bronze never divides by zero: every time is either side of it.
    EXPECT_FLOAT_EQ(timeQuality(700, 700, 700), 1.f);
    EXPECT_FLOAT_EQ(timeQuality(701, 700, 700), 0.f);
}

TEST(AwardRules, ARecordIsSetFirstThenOnlyStrictlyBeaten) {
    struct Case {
        int stored, time;
        bool isNew;
        int best;
    } cases[] = {{-1, 750, true, 750}, {750, 800, false, 750}, {750, 750, false, 750}, {750, 749, true, 749}, {4325, 5000, false, 4325}};
    for (const auto& c : cases) {
        const RecordStep r = recordAfterWin(c.stored, c.time);
        EXPECT_EQ(r.isNew, c.isNew) << "stored " << c.stored << ", time " << c.time;
        EXPECT_EQ(r.best, c.best) << "stored " << c.stored << ", time " << c.time;
    }
}

TEST(AwardRules, TheStarDisplayShowsOneToThreeStarsElseNone) {
    const int awards[] = {-1, 0, 1, 2, 3, 4};
    const int shown[] = {0, 0, 1, 2, 3, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(starDisplayFor(awards[i]), shown[i]) << "award " << awards[i];
}

}  // namespace
