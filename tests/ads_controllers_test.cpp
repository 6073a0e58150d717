// The per-scene ad controllers in a shipped level: the older rewarded-video variant with its
// debug label, and a level's interstitial that goes with its scene.
#include <gtest/gtest.h>

#include <climits>

#include "ads/myInterstitialAd.h"
#include "ads/sceneVideoReward.h"
#include "level/levelManager.h"
#include "platform/ads/mobile_ads.h"
#include "platform/ui/graphic.h"
#include "test_support.h"

using namespace tw;

namespace {

struct AdsLevel : ::testing::Test {
    std::unique_ptr<Engine> e;
    void SetUp() override {
        EngineConfig c;
        c.adsMode = "fill";
        e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        e->events().setRecording(true);
        e->scenes().readBuildList();
        e->localization().readTables("Localization");
        // Level 2: it has no tap hint, whose pause would hold the game's clock still.
        ASSERT_TRUE(e->scenes().loadScene(2));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->input().beginFrame();
            e->frame();
        }
    }
    std::size_t count(const char* type, const char* kind) const {
        std::size_t n = 0;
        for (auto& ev : e->events().ofType(type)) n += ev.value("kind", "") == kind;
        return n;
    }
};

TEST_F(AdsLevel, TheOlderVideoVariantLabelsItsStepsAndItsRewardUnlocksTheCheckpoint) {
    ads::RewardBasedVideoAd& video = ads::MobileAds::of(*e).rewardBasedVideo();
    const std::size_t subscribed = video.onAdRewarded.subscriberCount();
    SceneObject& labelObject = e->world().createObject("DebugLabel", 2);
    Text& label = labelObject.addComponent<Text>();
    SceneObject& holder = e->world().createObject("VideoButton", 2);
    auto& v = holder.addComponent<sceneVideoReward>();
    v.levelManagerRef = Handle<SceneObject>(e->world().find("Main Camera"));
    v.debugText = Handle<Text>(&label);
    frames(1);
    frames(30 * 5);
    EXPECT_EQ(label.text(), "Ad class ---- vidos loded!!!!!!!!!!!!");
    v.showAd();
    EXPECT_EQ(label.text(), "Ad class ---- vidos now SHOW");
    EXPECT_EQ(count("ad_requested", "rewarded"), 1u);
    frames(2);
    EXPECT_EQ(label.text(), "HandleRewardBasedVideoStarted event received");
    levelManager* lm = findLevelManager(*e);
    EXPECT_FALSE(lm->canGoCheckPoint);
    frames(30 * 15);
    EXPECT_TRUE(lm->canGoCheckPoint) << "the reward unlocks the checkpoint restart";
    EXPECT_FALSE(lm->canSkipLevel);
    EXPECT_EQ(label.text(), "HandleRewardBasedVideoClosed");
    frames(20);
    EXPECT_EQ(label.text(), "HandleRewardBasedVideoLoaded event received") << "a close requests the next video";
    EXPECT_EQ(video.onAdRewarded.subscriberCount(), subscribed + 1) << "subscribed once";
    e->world().destroy(holder);
    frames(1);
    EXPECT_EQ(video.onAdRewarded.subscriberCount(), subscribed) << "gone with its object";
    EXPECT_EQ(video.onAdClosed.subscriberCount(), 0u);
}

TEST_F(AdsLevel, ALevelsInterstitialGoesWithItsSceneAndItsAnswerReachesNoOne) {
    // Leave before the level's interstitial is answered (0.5 s).
    findLevelManager(*e)->nextLevel();
    frames(2);
    ASSERT_EQ(e->scenes().activeSceneIndex(), 3);
    frames(30);
    EXPECT_EQ(count("ad_loaded", "interstitial"), 1u) << "only level 3's own";
    auto* ad = e->world().find("Main Camera")->getComponent<myInterstitialAd>();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->interstitial && ad->interstitial->isLoaded());
    // The 11th restart shows it; its close unlocks the checkpoint and loads a fresh one.
    levelManager* lm = findLevelManager(*e);
    for (int i = 0; i < 11; ++i) lm->restartLevel();
    EXPECT_EQ(count("ad_show", "interstitial"), 1u);
    // The level waits under the card, as an app does under a phone's full-screen ad; the
    // time scale the game set is left alone.
    frames(1);
    const float clock = lm->currentTime;
    frames(30 * 4);
    EXPECT_EQ(lm->currentTime, clock);
    EXPECT_EQ(e->time().timeScale(), 1.f);
    frames(30 + 1);
    EXPECT_TRUE(lm->canGoCheckPoint);
    frames(2);
    EXPECT_GT(lm->currentTime, clock) << "and goes on once it has closed";
    frames(20);
    EXPECT_EQ(count("ad_loaded", "interstitial"), 2u);
}

TEST(AdsWinCount, StoredValuesAndTheirNextCount) {
    struct Case {
        int stored, next;
        bool due;
    } cases[] = {{-77, 1, false}, {-1, 1, false}, {INT_MIN, 1, false}, {0, 1, false}, {8, 9, false},
                 {9, 0, true},    {10, 0, true},  {INT_MAX, 0, true}};
    for (const Case& c : cases) {
        const auto got = myInterstitialAd::countWin(c.stored);
        EXPECT_EQ(got.stored, c.next) << c.stored;
        EXPECT_EQ(got.due, c.due) << c.stored;
    }
}

}  // namespace
