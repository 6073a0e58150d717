// Awards, records, the progress bar, the star counter and localized labels.
#include <gtest/gtest.h>

#include "level/lvl_RECORD_LOCALIZE.h"
#include "level/progressBarInplay.h"
#include "level_fixture.h"
#include "market/easyMoneyView.h"
#include "market/star_totals.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "progress/keys.h"

using namespace tw;

namespace {

// Plays real levels in a test world and compares the win panel, the HUD and the stored preferences
// with hand-worked values. winAt() loads level 1, sets its clock and ends it; the award and record
// are then in the preferences, where the next load finds them, so wins within one test build on
// each other. Times are in tenths of a second. The star sums are also tested alone, on a bare
// preferences store.
struct Awards : ::testing::Test {
    twtest::LevelWorld w;
    // Wins level 1 at `tenths` and returns the percentage label.
    std::string winAt(int tenths) {
        levelManager& lm = w.load(1);
        // The extra hundredth puts the clock inside the wanted tenth: 601 becomes 60.11 s, away
        // from the edge where float rounding could lose a tenth.
        lm.currentTime = static_cast<float>(tenths) / 10.f + 0.01f;
        // With time stopped, the level gets a frame to run while its clock stays where it was set.
        w.engine->time().setTimeScale(0.f);
        w.frames(1);
        EXPECT_EQ(lm.levelTimeTenths(), tenths);
        lm.endLavel();
        w.engine->time().setTimeScale(1.f);
        return w.at("Main Camera/HUD/Win/Panel/Percent")->getComponent<Text>()->text();
    }
    // The default of -1 tells a level never finished from one finished with award 0.
    int award() { return w.prefs().getInt(keys::awardForLevel(1), -1); }
    std::string recordText() { return w.at("Main Camera/HUD/Win/Panel/Record")->getComponent<Text>()->text(); }
};

TEST_F(Awards, AwardTableAgainstTheThresholds) {
    // gold 600, silver 900, bronze 1200 tenths
    struct Case {
        int stored, time, expectedAward;
        // Falls linearly from gold to bronze and is cut, not rounded: 1100 gives 1 - 500/600 =
        // 0.1667, shown as 16 %, and 601 gives 99 %.
        const char* percent;
    } cases[] = {
        {-1, 755, 2, "74 %"}, {-1, 600, 3, "100 %"}, {-1, 1201, 0, "0 %"}, {-1, 1200, 1, "0 %"},
        {-1, 900, 2, "50 %"}, {3, 1100, 3, "16 %"},   {1, 601, 2, "99 %"}, {0, 1300, 0, "0 %"},
        {2, 1300, 2, "0 %"},
    };
    for (const auto& c : cases) {
        if (c.stored >= 0)
            w.prefs().setInt(keys::awardForLevel(1), c.stored);
        else
            w.prefs().setInt(keys::awardForLevel(1), -1);
        EXPECT_EQ(winAt(c.time), c.percent) << "time " << c.time;
        EXPECT_EQ(award(), c.expectedAward) << "stored " << c.stored << " time " << c.time;
        const auto wins = w.engine->events().ofType("win");
        // The event carries the stored best as well: a run of 1100 over a stored 3 reports 3.
        EXPECT_EQ(wins.back()["award"], c.expectedAward);
        // The star display shows the best award stored, not this run's.
        EXPECT_EQ(findLevelManager(*w.engine)->tmpAwardRef->name(), "Stars" + std::to_string(std::max(c.expectedAward, 0)));
    }
}

// Wins run in sequence on one store: first, slower, equal, faster, then slower than a record set
// by hand.
TEST_F(Awards, RecordIsKeptUnlessStrictlyBeaten) {
    winAt(750);
    EXPECT_EQ(w.prefs().getInt(keys::myRecordForLevel(1), -1), 750);
    // 750 tenths are 75 s, so 1 minute, 15 seconds, 0 tenths.
    EXPECT_EQ(recordText(), "Best time: 1:15:0");
    winAt(800);
    EXPECT_EQ(w.prefs().getInt(keys::myRecordForLevel(1), -1), 750);
    EXPECT_EQ(recordText(), "Best time: 1:15:0");
    winAt(750);
    EXPECT_EQ(w.prefs().getInt(keys::myRecordForLevel(1), -1), 750);
    winAt(70);
    EXPECT_EQ(recordText(), "Best time: 0:7:0");
    // Replaces the 70 just won with a longer time: 4325 is 7 * 600 + 12 * 10 + 5, so 7:12:5. The
    // slower run of 5000 must show this and not its own 8:20:0.
    w.prefs().setInt(keys::myRecordForLevel(1), 4325);
    winAt(5000);
    EXPECT_EQ(recordText(), "Best time: 7:12:5");
    EXPECT_EQ(levelTimeText(4325), "7:12:5");
}

TEST_F(Awards, ProgressBarMarkersHideInTurnAndComeBackOnRestart) {
    levelManager& lm = w.load(1);
    SceneObject* gold = w.at("Main Camera/HUD/Play/Progress/GoldMarker");
    SceneObject* silver = w.at("Main Camera/HUD/Play/Progress/SilverMarker");
    SceneObject* bar = w.at("Main Camera/HUD/Play/Progress/PlayBar");
    EXPECT_NEAR(gold->getComponent<Slider>()->value(), 0.5f, 1e-6);           // 1 - 600/1200
    EXPECT_NEAR(silver->getComponent<Slider>()->value(), 0.25f, 1e-6);        // 1 - 900/1200
    auto* pb = w.at("Main Camera/HUD/Play/Progress")->getComponent<progressBarInplay>();
    // A marker stays at its exact threshold and hides one tenth later, as 600 and 601 show for
    // gold.
    struct Step {
        int t;
        bool gold, silver, bar;
    } steps[] = {{600, true, true, true}, {601, false, true, true}, {901, false, false, true}, {1201, false, false, false}};
    for (const auto& s : steps) {
        pb->setValueToPB(s.t);
        EXPECT_EQ(gold->activeSelf(), s.gold) << s.t;
        EXPECT_EQ(silver->activeSelf(), s.silver) << s.t;
        EXPECT_EQ(bar->activeSelf(), s.bar) << s.t;
    }
    // The last step asks for 1 - 1201/1200, just below zero.
    EXPECT_NEAR(bar->getComponent<Slider>()->value(), 0.f, 1e-6);  // clamped by the slider's range
    lm.restartLevel();
    EXPECT_TRUE(gold->activeSelf() && silver->activeSelf() && bar->activeSelf());
    // The clock feeds the bar every frame of play.
    w.frames(30);
    // 30 frames are one second, or 10 tenths. The tolerance allows about one tenth of drift,
    // 1/1200 being 0.0008.
    EXPECT_NEAR(bar->getComponent<Slider>()->value(), 1.f - 10.f / 1200.f, 1e-3);
}

TEST_F(Awards, ExtraRewardOnlyOnTheWinScreenAndOnlyOnce) {
    levelManager& lm = w.load(1);
    auto* earned = w.at("Main Camera/HUD/Win/Panel/ExtraRewardButton/Earned")->getComponent<Image>();
    // Called before the win, so neither the preference nor the mark may change.
    lm.setExtraReward();  // not won: nothing
    EXPECT_EQ(w.prefs().getInt(keys::extraRewardForLevel(1), 0), 0);
    EXPECT_EQ(earned->color().a, 0.f);
    lm.doWin();
    lm.endLavel();
    lm.setExtraReward();
    EXPECT_EQ(w.prefs().getInt(keys::extraRewardForLevel(1), 0), 3);
    EXPECT_EQ(earned->color().a, 1.f);
    auto* counter = w.at("Main Camera/HUD/StarCounter")->getComponent<easyMoneyView>();
    EXPECT_EQ(counter->awailabelStars, 3 + 3 + 1);  // gold, extra reward, and no skin bought yet
    // A later load of the level shows the mark before the button's first frame.
    w.load(1).endLavel();
    w.frames(1);
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/ExtraRewardButton/Earned")->getComponent<Image>()->color().a, 1.f);
}

TEST(StarTotals, RangesAndPrices) {
    Log log;
    PreferencesStore p(log);
    EXPECT_EQ(earnedStars(p, 300, log), 0);
    p.setString(keys::objectById(1), "buy");
    EXPECT_EQ(boughtSkins(p, 100), 1);  // total 1, available 0 with the starting skin
    p.setInt(keys::awardForLevel(0), 20);  // promo slot counts
    p.setInt(keys::awardForLevel(5), 3);
    p.setInt(keys::extraRewardForLevel(5), 3);
    // With a count of 300 the levels read are 0 to 299, so this award is left out.
    p.setInt(keys::awardForLevel(300), 3);  // beyond levelCount - 1
    p.setString(keys::objectById(7), "buy");
    p.setString(keys::objectById(101), "buy");  // beyond priceObjCount
    p.setString(keys::objectById(8), "lock");
    // 20 from slot 0, plus 3 and 3 from level 5.
    EXPECT_EQ(earnedStars(p, 300, log), 26);
    // A count of 5 stops at level 4, which leaves only the 20.
    EXPECT_EQ(earnedStars(p, 5, log), 20);
    EXPECT_EQ(earnedStars(p, 0, log), 0);
    // Objects 1 and 7 count; 8 is not marked "buy" and 101 is out of range.
    EXPECT_EQ(boughtSkins(p, 100), 2);
    EXPECT_EQ(boughtSkins(p, 0), 0);
}

TEST_F(Awards, CounterShowsChangesAndEasesBack) {
    // Cancels the one star added for the starting skin, so the counter begins at 0.
    w.prefs().setString(keys::objectById(1), "buy");
    levelManager& lm = w.load(1);
    auto* view = w.at("Main Camera/HUD/StarCounter")->getComponent<easyMoneyView>();
    auto* count = w.at("Main Camera/HUD/StarCounter/Count")->getComponent<Text>();
    SceneObject* delta = w.at("Main Camera/HUD/StarCounter/Delta");
    EXPECT_EQ(count->text(), "0");
    view->calculateTotalStars(true);  // unchanged: nothing shown
    EXPECT_FALSE(delta->activeSelf());
    w.prefs().setInt(keys::awardForLevel(1), 3);
    view->calculateTotalStars(true);
    EXPECT_EQ(count->text(), "3");
    EXPECT_TRUE(delta->activeSelf());
    EXPECT_EQ(delta->getComponent<Text>()->text(), "+3");
    EXPECT_EQ(delta->getComponent<Text>()->color(), view->positiveColor);
    EXPECT_EQ(count->transform().localScale(), Vec3(2.f));
    // Earned 3, less two skins, plus 1 gives 2, a change of -1 from the 3 shown.
    w.prefs().setString(keys::objectById(2), "buy");
    w.frames(30);  // a second change 1 s later
    view->calculateTotalStars(true);
    EXPECT_EQ(delta->getComponent<Text>()->text(), "-1");
    EXPECT_EQ(count->transform().localScale(), Vec3(1.2f));
    w.engine->time().setTimeScale(0.f);  // the ease back and the hiding wait stand still
    // 300 frames would be 10 s of running time, longer than both waits, so a timer that ignored
    // the time scale would show here.
    w.frames(300);
    EXPECT_TRUE(delta->activeSelf());
    EXPECT_EQ(count->transform().localScale(), Vec3(1.2f));
    w.engine->time().setTimeScale(1.f);
    w.frames(31);
    EXPECT_EQ(count->transform().localScale(), Vec3(1.f));
    EXPECT_EQ(count->color(), view->startColor);
    // 30 + 31 + 90 frames make just over 5 s; the stopped frames do not count. The wait runs from
    // the first change: counted from the second, only about 4 s would have passed.
    w.frames(90);  // 5 s after the first change both labels are gone
    EXPECT_FALSE(delta->activeSelf());
    (void)lm;
}

TEST_F(Awards, LanguageChangeRecaptionsLabelsAndKeepsNumbers) {
    levelManager& lm = w.load(5);
    lm.endLavel();
    w.frames(1);
    auto* number = w.at("Main Camera/HUD/Play/LevelNumber")->getComponent<Text>();
    auto* record = w.at("Main Camera/HUD/Win/Panel/Record")->getComponent<Text>();
    EXPECT_EQ(number->text(), "Level 5");
    // Cuts at the first space, which leaves "time: " before the digits; the check below cuts at
    // the next space.
    const std::string time = record->text().substr(record->text().find(' ') + 1);
    w.engine->localization().setLanguage("Russian");
    // No frame runs after setLanguage(), so the labels must change within that call.
    EXPECT_EQ(number->text(), "Уровень 5");
    EXPECT_EQ(record->text(), "Рекорд: " + time.substr(time.find(' ') == std::string::npos ? 0 : time.find(' ') + 1));
    w.engine->localization().setLanguage("German");
    EXPECT_EQ(number->text(), "Level 5");
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/Title")->getComponent<Text>()->text(), "Level geschafft!");
}

}  // namespace
