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

// The recount looks only at the keys the store holds: keys that merely resemble a slot's,
// values of the wrong kind and damaged numbers must count exactly as a read of every slot would.
TEST(StarTotalsRanges, OnlyTheExactSlotKeysCount) {
    tw::Log log;
    tw::PreferencesStore p(log);
    p.setInt(keys::awardForLevel(2), 3);
    p.setInt(keys::extraRewardForLevel(2), 3);
    p.setInt(keys::awardForLevel(0), 40);  // the promo slot: any number
    for (const char* look : {"award_for_level_02", "award_for_level_-1", "award_for_level_", "award_for_level_2x",
                             "award_for_level_99999999999", "award_for_level_ 3", "extra_reward_for_level_007"})
        p.setInt(look, 3);
    p.setString(keys::awardForLevel(3), "3");      // a text reads as the default
    p.setInt(keys::extraRewardForLevel(4), 7);     // more than an extra reward: none
    p.setInt(keys::awardForLevel(299), 2);         // the last slot of 300
    p.setInt(keys::awardForLevel(300), 2);         // past it
    EXPECT_EQ(earnedStars(p, 300, log), 48);
    EXPECT_EQ(earnedStars(p, 3, log), 46);
    EXPECT_EQ(earnedStars(p, 2, log), 40);

    for (const char* look : {"objectByID_01", "objectByID_-1", "objectByID_", "objectByID_1 "})
        p.setString(look, "buy");
    p.setInt(keys::objectById(2), 1);  // a number is not "buy"
    p.setString(keys::objectById(3), "lock");
    p.setString(keys::objectById(4), "buy");
    EXPECT_EQ(boughtSkins(p, 100), 1);
    EXPECT_EQ(boughtSkins(p, 3), 0);
}

}  // namespace
