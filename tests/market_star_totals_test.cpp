// The edges of the star recount's ranges: both ends of the skin ids and the last level slot.
#include <gtest/gtest.h>

#include "market/star_totals.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/keys.h"

namespace {

TEST(StarTotalsRanges, SkinIdsRunFromOneToTheCountBothEndsIncluded) {
    tw::Log log;
    tw::PreferencesStore p(log);
    for (int id : {0, 1, 99, 100, 101}) p.setString(keys::objectById(id), "buy");
    struct Case {
        int priceObjCount, bought;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {99, 2}, {100, 3}, {101, 4}};
    for (const auto& c : cases) EXPECT_EQ(boughtSkins(p, c.priceObjCount), c.bought) << "priceObjCount " << c.priceObjCount;
}

TEST(StarTotalsRanges, LevelSlotsRunFromZeroToOneBelowTheCount) {
    tw::Log log;
    tw::PreferencesStore p(log);
    p.setInt(keys::awardForLevel(0), 1);
    p.setInt(keys::awardForLevel(5), 2);
    p.setInt(keys::extraRewardForLevel(5), 3);
    struct Case {
        int levelCount, stars;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 6}, {300, 6}};
    for (const auto& c : cases) EXPECT_EQ(earnedStars(p, c.levelCount, log), c.stars) << "levelCount " << c.levelCount;
}

}  // namespace
