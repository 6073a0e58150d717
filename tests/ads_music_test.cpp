// The rewarded-video controller's single instance and the music it carries, over the
// shipped build list: one instance however often the menu loads, the track from 0.7 s,
// muted (never stopped) when off, never restarted by a scene change or a pause; the menu's switch plays it again.
#include <gtest/gtest.h>

#include "ads/singletonRewardVideoObj.h"
#include "level/levelManager.h"
#include "platform/audio/audio_source.h"
#include "progress/GM.h"
#include "progress/keys.h"
#include "test_support.h"

using namespace tw;

namespace {

// Tests call launch() first, as the engine does not exist before it. The folder is declared ahead
// of the engine and so outlives it.
struct AdsMusic : ::testing::Test {
    twtest::TempDir data;
    std::unique_ptr<Engine> e;

    // A null setting leaves the store as on a first launch. A given one is saved before scene 0
    // loads, so the controller meets it as an earlier session's choice.
    void launch(const char* music = nullptr) {
        EngineConfig c;
        c.prefsPath = (data.path() / "prefs.sqlite").string();
        e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        if (music) {
            e->prefs().setString(keys::music, music);
            e->prefs().save();
        }
        e->scenes().readBuildList();
        e->localization().readTables("Localization");
        ASSERT_TRUE(e->scenes().loadScene(0));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->input().beginFrame();
            e->frame();
        }
    }
    // Counts the tagged roots, so a duplicate controller that stays alive shows up as 2.
    int tagged() const {
        int n = 0;
        for (SceneObject* o : e->world().roots(INT_MIN))
            if (o->compareTag("videoReward")) ++n;
        return n;
    }
    // Looked up on each call, so it follows the current instance across scene loads.
    AudioSource& music() {
        singletonRewardVideoObj* v = singletonRewardVideoObj::Instance(*e);
        EXPECT_NE(v, nullptr);
        return *v->musicSource();
    }
};

TEST_F(AdsMusic, OneInstanceFromTheMenuOnAndTheTrackNeverRestarts) {
    launch();
    // 0.7 s is 21 frames of 1/30 s: silent through frame 20, playing from frame 21 on.
    for (int f = 1; f <= 20; ++f) {
        frames(1);
        ASSERT_FALSE(music().isPlaying()) << "frame " << f;
    }
    // Goes to frame 22, one past the start, so the check does not hang on the exact frame.
    frames(2);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FALSE(music().mute);
    EXPECT_TRUE(GM::of(*e).playMusic);
    EXPECT_EQ(tagged(), 1);

    frames(30);
    // The generation moves on with each play, so an equal value later proves the track was left
    // alone through both scene changes.
    const std::uint64_t generation = music().generation();
    ASSERT_TRUE(e->scenes().loadScene(1));
    frames(30);
    levelManager* level = findLevelManager(*e);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(tagged(), 1);
    // Taken inside the level; a larger position back in the menu shows the track ran on.
    const std::size_t inLevel = music().timeSamples();
    level->goToMainMenu();
    frames(30);
    EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
    EXPECT_EQ(tagged(), 1) << "the menu's second copy must remove itself";
    EXPECT_EQ(music().generation(), generation) << "nothing played, paused or stopped the track";
    EXPECT_GT(music().timeSamples(), inLevel);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(AdsMusic, MusicOffPlaysMutedAndTheToggleStartsTheTrackAgain) {
    launch("off");
    // Set to the opposite of the stored value, so the false checked below must come from reading
    // the store.
    GM::of(*e).playMusic = true;
    for (int f = 0; f < 22; ++f) {
        frames(1);
        const AudioSource& m = music();
        // Silence may come from not playing yet or from being muted; only playing unmuted fails.
        ASSERT_FALSE(m.isPlaying() && !m.mute) << "audible at frame " << f;
    }
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().mute);
    EXPECT_FALSE(GM::of(*e).playMusic);

    frames(10);
    const std::uint64_t generation = music().generation();
    ASSERT_GT(music().timeSamples(), 0u);
    // The first toggle unmutes and restarts the track. The second mutes it again but still plays
    // it, which makes two new generations.
    singletonRewardVideoObj::Instance(*e)->musicOnOff();
    EXPECT_TRUE(GM::of(*e).playMusic);
    EXPECT_FALSE(music().mute);
    EXPECT_EQ(music().timeSamples(), 0u) << "the switch plays the track from its start";
    singletonRewardVideoObj::Instance(*e)->musicOnOff();
    EXPECT_FALSE(GM::of(*e).playMusic);
    EXPECT_TRUE(music().mute);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().generation(), generation + 2) << "each toggle plays the track from its start";
    EXPECT_EQ(e->prefs().getString(keys::music, ""), "off") << "the toggle leaves the store to the menu";
}

TEST_F(AdsMusic, PauseAndResumeGoOnFromWhereTheTrackStood) {
    launch();
    auto* v = singletonRewardVideoObj::Instance(*e);
    frames(1);
    v = singletonRewardVideoObj::Instance(*e);
    ASSERT_NE(v, nullptr);
    // Only one frame has run, well before the track is due at frame 21.
    v->resumeMusic();
    EXPECT_FALSE(music().isPlaying()) << "resume does not start a track that is not due yet";
    // 41 frames in all, so the track is playing by the time it is paused.
    frames(40);
    v->pauseMusic();
    // Read while paused: ten frames must not move it, and after the resume it must grow from here.
    const std::size_t at = music().timeSamples();
    frames(10);
    EXPECT_EQ(music().timeSamples(), at);
    v->resumeMusic();
    frames(10);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_GT(music().timeSamples(), at);
}

}  // namespace
