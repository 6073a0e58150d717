// Advertising end to end: the shipped game run headless the way `tapworks --headless
// --script … --ads MODE` runs it (same start-up, same script player), over a store file,
// checking the store read back from disk and the events.
#include <gtest/gtest.h>

#include <climits>

#include "ads/myInterstitialAd.h"
#include "ads/singletonRewardVideoObj.h"
#include "level/levelManager.h"
#include "platform/ads/mobile_ads.h"
#include "platform/headless.h"
#include "platform/script_player.h"
#include "platform/ui/graphic.h"
#include "progress/App_Init.h"
#include "progress/keys.h"
#include "test_support.h"

using namespace tw;

namespace {

// The first launch opens the settings; back to the menu, then Play: level 1 loads at 1.033 s.
const std::string kToLevelOne =
    "0.5 click MenuCanvas/Settings/BackButton\n"
    "1 click MenuCanvas/MainMenu/Content/PlayButton\n";
// Level 1 won with gold, shifted by the menu's 1.033 s: the tap hint stops the game on the pad
// at 3.1 s into the level, and the tap comes just after (the win event at about 7 s).
const std::string kWinLevelOne = kToLevelOne + "4.2 tap\n";
const std::string kHud = "Main Camera/HUD/";

// One run of the game in its own temporary folder. The members' order matters: the player uses the
// engine and the engine uses the store file, so they are destroyed in that order and the folder
// goes last.
struct GameRun {
    twtest::TempDir dir;
    std::string prefsPath = (dir.path() / "prefs.sqlite").string();
    std::unique_ptr<Engine> e;
    std::unique_ptr<ScriptPlayer> player;

    // Stores `ints` first, as an earlier session would have.
    explicit GameRun(const std::string& ads, const std::string& script, std::vector<std::pair<std::string, int>> ints = {}) {
        // Written and saved before the engine exists, so the game finds these values at start-up.
        if (!ints.empty()) {
            Log quiet;
            quiet.setStderrLevel(LogLevel::Error);
            PreferencesStore before(quiet);
            before.open(prefsPath);
            for (auto& [k, v] : ints) before.setInt(k, v);
            before.save();
        }
        RunOptions o;
        o.headless = true;
        o.prefsPath = prefsPath;
        o.ads = ads;
        o.scriptPath = dir.write("script.txt", script);
        std::vector<ScriptAction> actions;
        EXPECT_TRUE(readStartupScript(o, actions));
        e = std::make_unique<Engine>(engineConfig(o, true));
        e->log().setStderrLevel(LogLevel::Error);
        // Recording and the log listener are set before startGame, so events and lines from
        // start-up are caught as well.
        e->events().setRecording(true);
        e->log().addListener([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
        EXPECT_TRUE(startGame(*e, o));
        player = std::make_unique<ScriptPlayer>(*e, std::move(actions));
    }
    // Runs to `seconds` of unscaled game time.
    void until(double seconds) {
        // Unscaled time runs on while the game is paused, so a tap hint cannot hold this loop up.
        // The small margin stops a rounding error in the clock from adding a frame. The loop also
        // ends early once the player's feed returns false.
        while (e->time().unscaledTime() + 1e-9 < seconds) {
            e->input().beginFrame();
            if (!player->feed()) break;
            e->frame();
        }
    }
    std::vector<nlohmann::json> events(const std::string& type) const { return e->events().ofType(type); }
    std::vector<nlohmann::json> ads(const std::string& type, const std::string& kind) const {
        std::vector<nlohmann::json> out;
        // An event without a kind reads as an empty string, so it is passed over instead of
        // throwing.
        for (auto& ev : events(type))
            if (ev.value("kind", "") == kind) out.push_back(ev);
        return out;
    }
    SceneObject* at(const std::string& path) const { return e->world().findPath(path); }
    levelManager* level() const { return findLevelManager(*e); }
    // The store as it is on disk.
    std::map<std::string, std::string> stored() {
        // A second store opened on the same file sees what the game has written there, not what
        // its own store holds in memory.
        Log quiet;
        quiet.setStderrLevel(LogLevel::Error);
        PreferencesStore after(quiet);
        after.open(prefsPath);
        std::map<std::string, std::string> out;
        for (auto& [k, v] : after.values()) {
            // The default is a marker no stored text is expected to equal. Getting it back means
            // the key holds no text, so it is read as an integer; both sorts then compare as
            // strings, as in "1" for lvl_number_2.
            const std::string text = after.getString(k, "\x01");
            out[k] = text != "\x01" ? text : std::to_string(after.getInt(k, 0));
        }
        return out;
    }
    bool logged(const std::string& part) const {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines;
};

// The object must exist and carry an Image; neither is checked here.
const std::string& spriteOf(SceneObject* o) { return o->getComponent<Image>()->sprite().name; }

// The first click, at 3 s, asks for the video, and the second, at 19 s, tries the skip. The same
// script runs with and without an ad to show, so the second click skips only where a reward came
// first.
TEST(AdsAcceptance, SkipOffersAVideoWhoseRewardUnlocksTheSkip) {
    for (const char* mode : {"fill", "nofill"}) {
        const bool fill = std::string(mode) == "fill";
        GameRun r(mode, kToLevelOne + "3 click " + kHud + "Overlay/SkipButton\n19 click " + kHud + "Overlay/SkipButton\n");
        // Stops just before the second click, so these checks see what the first one alone has
        // done.
        r.until(18.9);
        ASSERT_EQ(r.e->scenes().activeSceneIndex(), 1) << mode;
        EXPECT_EQ(r.ads("ad_requested", "rewarded").size(), 1u) << mode;
        EXPECT_EQ(r.ads("ad_show", "rewarded").size(), fill ? 1u : 0u) << mode;
        // Comparing with fill checks both modes: the unlocked image must be there after a reward
        // and absent without one.
        EXPECT_EQ(spriteOf(r.at(kHud + "Overlay/SkipButton")) == r.level()->skipSpritePosible.name, fill) << mode;
        EXPECT_EQ(r.level()->canSkipLevel, fill) << mode;
        EXPECT_EQ(r.events("skip_unlocked").size(), fill ? 1u : 0u) << mode;
        r.until(21);
        const auto store = r.stored();
        EXPECT_EQ(store.count("extra_reward_for_level_1"), 0u) << "a skip's reward is no extra reward";
        if (fill) {
            // The skip opens level 2 in the store and also loads it.
            EXPECT_EQ(store.at("lvl_number_2"), "1");
            EXPECT_EQ(r.e->scenes().activeSceneIndex(), 2);
            EXPECT_EQ(r.events("skip").size(), 1u);
        } else {
            EXPECT_EQ(store.count("lvl_number_2"), 0u);
            EXPECT_EQ(r.e->scenes().activeSceneIndex(), 1);
            EXPECT_TRUE(r.events("ad_rewarded").empty());
        }
    }
}

// The overlay and the pause panel have separate buttons, so one reward has to change two images.
TEST(AdsAcceptance, BothSkipButtonsShowTheUnlockedImage) {
    GameRun r("fill", kToLevelOne + "3 click " + kHud + "Overlay/SkipButton\n");
    r.until(19);
    levelManager* lm = r.level();
    ASSERT_TRUE(lm->canSkipLevel);
    EXPECT_EQ(spriteOf(lm->skipLevelButton.get()), lm->skipSpritePosible.name);
    EXPECT_EQ(spriteOf(lm->skipLevelButton_for_pause.get()), lm->skipSpritePosible.name);
}

// The clicks at 8 s and 25 s press the same button. The first pays three stars after its video;
// the second must change nothing.
TEST(AdsAcceptance, TheExtraRewardOfAWonLevelIsPaidOnce) {
    GameRun r("fill", kWinLevelOne + "8 click " + kHud + "Win/Panel/ExtraRewardButton\n25 click " + kHud +
                      "Win/Panel/ExtraRewardButton\n");
    // After the win and before the first click, which makes this the moment to read the unearned
    // mark and the starting star count.
    r.until(7.5);
    ASSERT_FALSE(r.events("win").empty());
    auto* earned = r.at(kHud + "Win/Panel/ExtraRewardButton/Earned")->getComponent<Image>();
    EXPECT_EQ(earned->color().a, 0.f);
    Text* count = r.at(kHud + "StarCounter/Count")->getComponent<Text>();
    const int before = std::stoi(count->text());
    r.until(24);
    EXPECT_EQ(r.ads("ad_show", "rewarded").size(), 1u);
    EXPECT_EQ(r.events("extra_reward").size(), 1u);
    EXPECT_EQ(earned->color().a, 1.f) << "the earned mark shows";
    EXPECT_EQ(std::stoi(count->text()), before + 3);
    EXPECT_EQ(r.stored().at("extra_reward_for_level_1"), "3");
    // Past the second click by 5 s, time enough for a wrongly requested video to show up in the
    // counts.
    r.until(30);
    EXPECT_EQ(r.ads("ad_requested", "rewarded").size(), 1u) << "an earned reward asks for no second video";
    EXPECT_EQ(r.ads("ad_show", "rewarded").size(), 1u);
}

// The video object outlives scenes while each level brings a new levelManager. Handlers left
// behind by earlier levels would therefore answer one reward several times.
TEST(AdsAcceptance, AfterFiveLevelLoadsOneRewardIsOnePairOfCalls) {
    GameRun r("fill", kToLevelOne);
    r.until(1.5);
    auto app = [&] { return r.e->world().find("App"); };
    // Starts at 2 because the script has already made the first load, which gives five in all.
    for (int load = 2; load <= 5; ++load) {
        r.level()->goToMainMenu();
        r.until(r.e->time().unscaledTime() + 0.5);
        ASSERT_NE(app(), nullptr);
        app()->getComponent<App_Init>()->playAvailabelLevel();
        r.until(r.e->time().unscaledTime() + 1.0);
        ASSERT_NE(r.level(), nullptr) << "load " << load;
    }
    ads::RewardBasedVideoAd& video = ads::MobileAds::of(*r.e).rewardBasedVideo();
    // Checked before any video is shown, so a leftover subscription is told apart from a reward
    // that is raised twice.
    EXPECT_EQ(video.onAdRewarded.subscriberCount(), 1u);
    EXPECT_EQ(video.onAdClosed.subscriberCount(), 1u);
    levelManager* lm = r.level();
    // Called directly to reach the extra reward without playing the level to its finish.
    lm->doWin();
    lm->endLavel();
    lm->getExtraReward();
    // Long enough for the video to play out, close and have its successor loaded, hence two loads
    // below.
    r.until(r.e->time().unscaledTime() + 16);
    EXPECT_EQ(r.events("ad_rewarded").size(), 1u);
    EXPECT_EQ(r.events("extra_reward").size(), 1u);
    EXPECT_EQ(r.events("skip_unlocked").size(), 1u);
    EXPECT_EQ(r.ads("ad_loaded", "rewarded").size(), 2u) << "one closed video, one new load";
}

// The video is asked for in the level but finishes in the menu, where no level is left to take its
// reward.
TEST(AdsAcceptance, ARewardThatArrivesInTheMenuIsDroppedWithALogLine) {
    GameRun r("fill", kToLevelOne + "3 click " + kHud + "Overlay/SkipButton\n");
    r.until(4);
    ASSERT_NE(ads::MobileAds::of(*r.e).card(), nullptr);
    // Only code can leave under the modal card; the card, like a vendor's, outlives the scene.
    r.level()->goToMainMenu();
    // The reward still fires once here, so the missing unlock comes from the drop and not from a
    // video that was cut short.
    r.until(19);
    EXPECT_EQ(r.e->scenes().activeSceneIndex(), 0);
    EXPECT_EQ(r.events("ad_rewarded").size(), 1u);
    EXPECT_TRUE(r.events("skip_unlocked").empty());
    EXPECT_TRUE(r.logged("reward dropped"));
    // Nor does it wait for the next level.
    r.e->world().find("App")->getComponent<App_Init>()->playAvailabelLevel();
    r.until(20);
    ASSERT_NE(r.level(), nullptr);
    // A reward kept back for later would show as an unlocked skip in this new level.
    EXPECT_FALSE(r.level()->canSkipLevel);
}

// A stored 9 becomes the tenth win: an interstitial is due and the count returns to 0, even when
// no ad can be shown. Larger values, up to INT_MAX, do the same without overflowing. Negative ones
// count as 0, so the win stores 1.
TEST(AdsAcceptance, EveryTenthCountedWinShowsAnInterstitial) {
    struct Case {
        const char* mode;
        std::optional<int> stored;
        int after;
        bool due, shown;
    } cases[] = {
        {"fill", std::nullopt, 1, false, false},
        {"fill", 3, 4, false, false},
        {"fill", 8, 9, false, false},
        {"fill", 9, 0, true, true},
        {"nofill", 9, 0, true, false},
        {"fill", 10, 0, true, true},
        {"fill", INT_MAX, 0, true, true},
        {"fill", -5, 1, false, false},
        {"fill", -77, 1, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, int>> ints;
        // No stored value leaves the key out of the file altogether, which is the first launch
        // case.
        if (c.stored) ints = {{keys::lvlWins, *c.stored}};
        GameRun r(c.mode, kWinLevelOne, ints);
        // The win comes at about 7 s, so at 8 s the count is saved and a due interstitial is on
        // screen but not yet closed.
        r.until(8);
        const std::string what = std::string(c.mode) + " " + (c.stored ? std::to_string(*c.stored) : "fresh");
        ASSERT_FALSE(r.events("win").empty()) << what;  // the ball may touch the finish twice: one count
        EXPECT_EQ(r.stored().at("lvlWins"), std::to_string(c.after)) << what;
        EXPECT_EQ(r.ads("ad_requested", "interstitial").size(), c.due ? 1u : 0u) << what;
        EXPECT_EQ(r.ads("ad_show", "interstitial").size(), c.shown ? 1u : 0u) << what;
        if (c.shown) {
            r.until(14);
            EXPECT_EQ(r.ads("ad_closed", "interstitial").size(), 1u) << what;
            EXPECT_EQ(r.events("checkpoint_unlocked").size(), 1u) << "any closed interstitial unlocks the checkpoint";
        }
    }
}

// Restarts 1 to 11 are clicked from 2.0 s to 4.0 s. The twelfth has i = 11, so it falls at 2.0 +
// 2.2 + 6.0 = 10.2 s, and the last at 12.2 s.
TEST(AdsAcceptance, TheEleventhRestartAsksForAnInterstitialAndSoDoesTheTwentySecond) {
    std::string script = kToLevelOne;
    char line[96];
    for (int i = 0; i < 22; ++i) {
        // The 12th onwards wait for the 11th's interstitial (5 s) to close.
        const double t = 2.0 + 0.2 * i + (i >= 11 ? 6.0 : 0.0);
        std::snprintf(line, sizeof line, "%.3f click %sOverlay/RestartButton\n", t, kHud.c_str());
        script += line;
    }
    GameRun r("fill", script);
    r.until(15);
    const auto restarts = r.events("restart");
    ASSERT_EQ(restarts.size(), 22u);
    const auto asked = r.ads("ad_requested", "interstitial");
    ASSERT_EQ(asked.size(), 2u);
    for (auto& a : asked) EXPECT_EQ(a["reason"], "restart");
    // Index 10 is the eleventh restart and 21 the twenty-second. Equal frames show that the
    // request is made in the very frame of the restart.
    EXPECT_EQ(asked[0]["frame"], restarts[10]["frame"]);
    EXPECT_EQ(asked[1]["frame"], restarts[21]["frame"]);
    EXPECT_EQ(r.ads("ad_show", "interstitial").size(), 2u);
    // The second interstitial opens at about 12.2 s and lasts 5 s, so it is still up at 15 s and
    // has unlocked nothing.
    EXPECT_EQ(r.events("checkpoint_unlocked").size(), 1u) << "the first one closed before the 12th restart";
}

}  // namespace

namespace {

TEST(AdsAcceptance, AnAdOnScreenTakesTheKeysAndBackClosesIt) {
    // The skip video is on screen from 3 s; a back press closes it early (no reward) and the
    // level stays as it was: not paused, not left. Arrow keys and the wheel go nowhere either.
    GameRun r("fill", kToLevelOne + "3 click " + kHud + "Overlay/SkipButton\n4 key left\n4.5 wheel 2\n5 key back\n"
                                    "6 key back\n");
    // Falls after the arrow key and the wheel but before the first back press, so a card closed by
    // now was closed by the wrong input.
    r.until(4.9);
    ASSERT_EQ(r.ads("ad_show", "rewarded").size(), 1u);
    EXPECT_TRUE(r.events("ad_closed").empty()) << "an arrow key or the wheel closed the card";
    // Between the two back presses: the first may close only the card, and the second has not come
    // yet.
    r.until(5.9);
    EXPECT_EQ(r.ads("ad_closed", "rewarded").size(), 1u);
    EXPECT_TRUE(r.events("ad_rewarded").empty());
    EXPECT_FALSE(r.level()->canSkipLevel);
    EXPECT_EQ(r.e->scenes().activeSceneIndex(), 1);
    EXPECT_TRUE(r.events("pause").empty()) << "the back press reached the level under the card";
    // With the card gone, back is the level's again.
    r.until(6.5);
    EXPECT_EQ(r.events("pause").size(), 1u);
    EXPECT_TRUE(r.events("scene_exit").empty());
}

}  // namespace
