// The level controller: clock, screens, win, loss, restart, skip, exits, clients.
#include <gtest/gtest.h>

#include "level/levelInterface.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "progress/keys.h"

using namespace tw;

namespace {

struct Level : ::testing::Test {
    twtest::LevelWorld w;
    bool shown(const std::string& group) { return w.at("Main Camera/HUD/" + group)->activeSelf(); }
    // One digit per screen group, in the order Play, Overlay, Win, Pause, Loose, with 1 for shown.
    // Normal play is "11000" and a loss is "01001". A group missing from the scene would be
    // dereferenced as null in shown().
    std::string screens() {
        std::string s;
        for (const char* g : {"Play", "Overlay", "Win", "Pause", "Loose"}) s += shown(g) ? "1" : "0";
        return s;
    }
};

TEST_F(Level, AFreshLevelPlaysWithTheCheckpointButtonHiddenAndLabelled) {
    levelManager& lm = w.load(3);
    EXPECT_EQ(lm.levelNumber, 3);
    EXPECT_EQ(screens(), "11000");
    EXPECT_TRUE(lm.isPlay);
    EXPECT_FALSE(lm.isWin || lm.isLoose);
    EXPECT_EQ(w.engine->time().timeScale(), 1.f);
    SceneObject* cp = w.at("Main Camera/HUD/Loose/Panel/CheckPointButton");
    EXPECT_FALSE(cp->activeSelf());
    // The button is hidden at this point, so the search for its label has to include inactive
    // objects.
    EXPECT_EQ(cp->getComponentInChildren<Text>(true)->text(), "Go Checkpoint(AD)");
}

TEST_F(Level, ClockSplitsIntoMinutesSecondsAndTenths) {
    struct Case {
        float seconds;
        // 75.5 s is 1 minute, 15 seconds and 5 tenths, or 755 tenths in total. The last case shows
        // that hundredths are dropped: 600.05 s gives 10, 0, 0 and 6000.
        int m, s, t, tenths;
    } cases[] = {{75.5f, 1, 15, 5, 755}, {59.9f, 0, 59, 9, 599}, {0.f, 0, 0, 0, 0}, {600.05f, 10, 0, 0, 6000}};
    levelManager& lm = w.load(1);
    w.engine->time().setTimeScale(0.f);  // a frame then adds nothing to the clock
    for (const auto& c : cases) {
        lm.currentTime = c.seconds;
        // Writing currentTime alone isn't enough for the checks below: a frame has to pass so the
        // controller can derive the parts from the new value.
        w.frames(1);
        EXPECT_EQ(lm.iMinutes, c.m) << c.seconds;
        EXPECT_EQ(lm.iSeconds, c.s) << c.seconds;
        EXPECT_EQ(lm.iMSeconds, c.t) << c.seconds;
        EXPECT_EQ(lm.levelTimeTenths(), c.tenths) << c.seconds;
    }
}

TEST_F(Level, PauseFreezesTheClockAndResumeRestoresTheScreens) {
    levelManager& lm = w.load(1);
    w.frames(30);
    const float before = lm.currentTime;
    lm.pauseGame();
    EXPECT_EQ(screens(), "01010");  // overlay untouched
    w.frames(60);
    EXPECT_FLOAT_EQ(lm.currentTime, before);
    // The level still counts as being played while paused, so isPlay can't be used to tell whether
    // the pause screen is up.
    EXPECT_TRUE(lm.isPlay);
    EXPECT_FALSE(lm.getComponent<AudioListener>()->enabled());
    lm.resumeGame();
    EXPECT_EQ(screens(), "11000");
    w.frames(30);
    // Thirty frames make one second of game time. The tolerance allows for rounding as the small
    // steps are added up.
    EXPECT_NEAR(lm.currentTime, before + 1.f, 1e-3);
}

TEST_F(Level, WinningUnlocksTheNextLevelAndRaisesAvailableOnlyUpwards) {
    struct Case {
        // Winning level 4 raises the highest available level from 1 to 5 and leaves 5 as it is.
        // Winning level 2 with 7 already available must not lower it.
        int level, availableBefore, availableAfter;
    } cases[] = {{4, 1, 5}, {4, 5, 5}, {2, 7, 7}};
    for (const auto& c : cases) {
        // The cases share one store, so the starting value is written anew each time, before the
        // level loads.
        w.prefs().setInt(keys::availableLevel, c.availableBefore);
        levelManager& lm = w.load(c.level);
        lm.doWin();
        EXPECT_TRUE(lm.isWin);
        EXPECT_TRUE(lm.isPlay);  // the clock runs until the win screen
        EXPECT_EQ(w.prefs().getInt(keys::lvlNumber(c.level + 1), 0), 1);
        EXPECT_EQ(w.prefs().getInt(keys::availableLevel, 0), c.availableAfter);
    }
}

TEST_F(Level, WinScreenStoresAwardRecordAndShowsStars) {
    levelManager& lm = w.load(2);
    lm.currentTime = 75.5f;
    // The frame at time scale 0 lets the controller split 75.5 s into its parts without moving the
    // clock. The scale is then set back to 1 before the level ends.
    w.engine->time().setTimeScale(0.f);
    w.frames(1);
    w.engine->time().setTimeScale(1.f);
    lm.endLavel();
    EXPECT_FALSE(lm.isPlay);
    EXPECT_EQ(screens(), "00100");
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/Timer")->getComponent<Text>()->text(), "1:15:5");
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/Percent")->getComponent<Text>()->text(), "74 %");
    // 1 - 155/600 is about 0.742, the same share that the text above shows as 74 %.
    EXPECT_NEAR(w.at("Main Camera/HUD/Win/Panel/Quality")->getComponent<Slider>()->value(), 1.f - 155.f / 600.f, 1e-5);
    // The default of -1 tells a value that was never stored from a stored one, here and for the
    // record below.
    EXPECT_EQ(w.prefs().getInt(keys::awardForLevel(2), -1), 2);
    EXPECT_EQ(w.prefs().getInt(keys::myRecordForLevel(2), -1), 755);
    ASSERT_TRUE(lm.tmpAwardRef);
    EXPECT_EQ(lm.tmpAwardRef->name(), "Stars2");
    EXPECT_EQ(lm.tmpAwardRef->parent(), w.at("Main Camera/HUD/Win/Panel/Awards"));
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/Record")->getComponent<Text>()->text(), "Best time: 1:15:5");
    const auto jingles = w.engine->events().ofType("sound");
    ASSERT_FALSE(jingles.empty());
    // Other sounds may have been recorded earlier in the level, so only the latest one is checked.
    EXPECT_EQ(jingles.back()["clip"], "win");  // the jingle
    EXPECT_EQ(jingles.back()["heard"], true);
    const auto wins = w.engine->events().ofType("win");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]["time"], 755);
    EXPECT_EQ(wins[0]["award"], 2);
}

TEST_F(Level, LossWithoutAndWithAReachedCheckpoint) {
    levelManager& lm = w.load(1);
    SceneObject* restart = w.at("Main Camera/HUD/Loose/Panel/RestartButton");
    SceneObject* cp = w.at("Main Camera/HUD/Loose/Panel/CheckPointButton");
    // Both positions are noted before the first loss, because a loss with a reached checkpoint
    // swaps the two buttons.
    const Vec2 restartPos = restart->getComponent<RectTransform>()->anchoredPosition();
    const Vec2 cpPos = cp->getComponent<RectTransform>()->anchoredPosition();
    lm.doLoose();
    EXPECT_EQ(screens(), "01001");
    const auto stings = w.engine->events().ofType("sound");
    ASSERT_FALSE(stings.empty());
    EXPECT_EQ(stings.back()["clip"], "fail");
    EXPECT_EQ(stings.back()["heard"], true);
    EXPECT_TRUE(restart->activeSelf());
    EXPECT_FALSE(w.at("Main Camera/HUD/Overlay/RestartButton")->activeSelf());
    // Without a checkpoint the restart button stays where it was; only the overlay's own restart
    // button is hidden.
    EXPECT_EQ(restart->getComponent<RectTransform>()->anchoredPosition(), restartPos);

    lm.restartLevel();
    // Stands in for entering a checkpoint zone. It is set after the restart and before the second
    // loss, which reads it to choose the buttons.
    lm.chkPntBtnActive = true;
    lm.doLoose();
    EXPECT_TRUE(cp->activeSelf());
    EXPECT_FALSE(restart->activeSelf());
    EXPECT_TRUE(w.at("Main Camera/HUD/Loose/Panel/RestartForCheckpoint")->activeSelf());
    EXPECT_EQ(cp->getComponent<RectTransform>()->anchoredPosition(), restartPos);  // swapped
    EXPECT_EQ(restart->getComponent<RectTransform>()->anchoredPosition(), cpPos);
    // The buttons are already swapped here. If this call swapped them again, they would be back in
    // their first places and the check below would fail.
    lm.changeRestartBtnPosToLoose();  // idempotent
    EXPECT_EQ(cp->getComponent<RectTransform>()->anchoredPosition(), restartPos);
    lm.resumeGame();
    EXPECT_EQ(cp->getComponent<RectTransform>()->anchoredPosition(), cpPos);  // restored
    EXPECT_EQ(restart->getComponent<RectTransform>()->anchoredPosition(), restartPos);
}

// Once the level is lost, neither call may turn it into a win: the loss screen stays up and level
// 2 is not unlocked.
TEST_F(Level, EndLavelAfterALossDoesNothing) {
    levelManager& lm = w.load(1);
    lm.doLoose();
    lm.endLavel();
    lm.doWin();
    EXPECT_FALSE(lm.isWin);
    EXPECT_EQ(screens(), "01001");
    EXPECT_EQ(w.prefs().getInt(keys::lvlNumber(2), 0), 0);
}

// A client that only counts the controller's calls. The controller is handed the scene object, not
// this component, so it has to find the levelInterface on it by itself.
class Counter : public Component, public levelInterface {
public:
    int retries = 0, checkpoints = 0;
    void retryHandle() override { ++retries; }
    void goToCheckPointHandle() override { ++checkpoints; }
    static void describe(TypeBuilder<Counter>&) {}
};
TW_COMPONENT(Counter);

TEST_F(Level, RestartsBroadcastToClientsAndEveryEleventhAsksForAnInterstitial) {
    levelManager& lm = w.load(1);
    SceneObject& a = w.engine->world().createObject("a", 1);
    auto& counter = a.addComponent<Counter>();
    SceneObject& plain = w.engine->world().createObject("plain", 1);
    lm.addClient(&a);
    lm.addClient(&a);      // twice: gets it twice
    lm.addClient(&plain);  // no levelInterface: passed over
    // Drops what loading the level recorded, so the ad requests counted at the end come from the
    // restarts alone.
    w.engine->events().clearRecorded();
    for (int i = 1; i <= 22; ++i) {
        lm.currentTime = 5.f;
        lm.restartLevel();
        EXPECT_EQ(lm.currentTime, 0.f);
        // The counter runs from 1 to 10 and returns to 0 on the eleventh restart, so 22 restarts
        // bring it to 0 twice and ask for two ads.
        EXPECT_EQ(lm.retryCount, i % 11) << i;
    }
    // 22 restarts reach the same client twice each, once per registration, which makes 44.
    EXPECT_EQ(counter.retries, 44);
    EXPECT_EQ(w.engine->events().ofType("ad_requested").size(), 2u);
}

TEST_F(Level, SkipOffersAVideoFirstAndSkipsAfterOne) {
    levelManager& lm = w.load(3);
    lm.trySkipLevel();  // no video controller in this scene: nothing happens
    w.frames(1);
    EXPECT_EQ(w.engine->scenes().activeSceneIndex(), 3);
    // From here on a skip is allowed without a video, and both skip buttons change their picture
    // to show it.
    lm.setPossibleToSkipLevel();
    for (const char* b : {"Main Camera/HUD/Overlay/SkipButton", "Main Camera/HUD/Pause/Panel/SkipButton"})
        EXPECT_EQ(w.at(b)->getComponent<Image>()->sprite().name, "button_skip") << b;
    lm.pauseGame();  // skipping works from the pause screen at time scale 0
    lm.trySkipLevel();
    // The scene change takes effect during a frame, not inside the call, so one must run before
    // the active scene is read.
    w.frames(1);
    EXPECT_EQ(w.engine->scenes().activeSceneIndex(), 4);
    EXPECT_EQ(w.prefs().getInt(keys::lvlNumber(4), 0), 1);
    EXPECT_EQ(w.prefs().getInt(keys::availableLevel, 0), 4);
    // A skipped level unlocks the next one but earns nothing: award and record still return the
    // default of -1, meaning nothing was stored.
    EXPECT_EQ(w.prefs().getInt(keys::awardForLevel(3), -1), -1);
    EXPECT_EQ(w.prefs().getInt(keys::myRecordForLevel(3), -1), -1);
}

TEST_F(Level, TheLastLevelsNextShowsTheEndingAndLeavingDestroysEverythingButTheVideoObject) {
    levelManager& lm = w.load(8);
    SceneObject& keeper = w.engine->world().createObject("video", 8);
    keeper.setTag("videoReward");
    w.engine->world().dontDestroyOnLoad(keeper);
    // Handles turn false once their object is destroyed, so they can be tested after the scene
    // change. The reference lm can't, and must not be used after the menu has loaded.
    Handle<SceneObject> kept(&keeper), camera(&lm.object());
    lm.doWin();
    lm.nextLevel();
    w.frames(1);
    // No level 9: the ending screen instead of the win screen, still in the level.
    EXPECT_TRUE(camera);
    EXPECT_EQ(w.engine->scenes().activeSceneIndex(), 8);
    EXPECT_TRUE(w.at("Main Camera/HUD/Ending")->activeSelf());
    EXPECT_FALSE(w.at("Main Camera/HUD/Win")->activeSelf());
    lm.goToMainMenu();
    w.frames(1);
    EXPECT_FALSE(camera);
    EXPECT_TRUE(kept);
    EXPECT_EQ(w.engine->scenes().activeSceneIndex(), 0);
    EXPECT_NE(w.engine->world().find("menu marker"), nullptr);
    // The two objects left are the menu's marker and the video object that was kept across the
    // load.
    EXPECT_EQ(w.engine->world().activeObjects().size(), 2u);
    EXPECT_EQ(w.prefs().getInt(keys::availableLevel, 0), 8);  // the last level: there is no level 9
}

}  // namespace
