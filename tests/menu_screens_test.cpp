// The menu's screens over the shipped build list and a real store file: the market hint
// that runs once, the music button and the music it switches, the pulsing highlight, the
// back key with its quit question, and the market's stars and skins.
#include <gtest/gtest.h>

#include "ads/singletonRewardVideoObj.h"
#include "level/levelManager.h"
#include "menu/UI_LOGIC.h"
#include "menu/pulsar_UI_element.h"
#include "menu_support.h"
#include "platform/audio/audio_source.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/ui/ui.h"
#include "progress/GM.h"

using namespace tw;

namespace {

// Runs the menu on a preferences file in a temporary folder and checks what is on screen, what the
// flags say and what reaches the file. A test may seed the file first; load() then builds a new
// engine on it, so a second load acts as the next start of the game and only stored values carry
// over. Taps and keys come from a small script that frames() feeds in, one frame at a time. Two
// tests also run the game as a separate process on the same file and read the events it prints.
struct Menu : ::testing::Test {
    twtest::TempDir dir;
    // Initialised from `dir`, so it has to be declared after it.
    std::string prefs = (dir.path() / "prefs.sqlite").string();
    std::unique_ptr<Engine> e;
    // Declared after the engine it is built on, so it is destroyed before it.
    std::unique_ptr<ScriptPlayer> player;
    int warnings = 0;

    // A fresh engine on the store, the menu loaded, nothing run yet.
    void load() {
        player.reset();
        // The old engine goes before the new one is built. The assignment below would destroy it
        // only afterwards, with two engines on one store in between.
        e.reset();
        EngineConfig c;
        c.prefsPath = prefs;
        e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        // Attached before anything is read, so warnings from loading count as well; a test that
        // wants only later ones resets the counter.
        e->log().addListener([this](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
        e->scenes().readBuildList();
        e->localization().readTables("Localization");
        // A failed ASSERT here leaves only load(), and the calling test runs on.
        ASSERT_TRUE(e->scenes().loadScene(0));
    }
    void launch() {
        load();
        frames(2);
    }
    // Times in a script count from its own start, not from the engine's. A new script replaces the
    // one before.
    void script(const std::string& s) { player = std::make_unique<ScriptPlayer>(*e, parseScript(s, "test")); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The order matters: the input frame is opened, the script puts its taps into it, and
            // the engine then handles them in the same frame.
            e->input().beginFrame();
            if (player) player->feed();
            e->frame();
        }
    }
    SceneObject* at(const std::string& path) { return e->world().findPath(path); }
    // False for a path that does not exist and also for an object under a hidden parent, which
    // activeSelf would report as active.
    bool shown(const std::string& path) {
        SceneObject* o = e->world().findPath(path);
        return o && o->activeInHierarchy();
    }
    // Reads the file and not the engine's memory, so it shows what the next start would find. A
    // dump line has the key, one more column and the value, parted by tabs. For "music", the
    // search for the second tab starts 6 characters after the key's start, and the value runs from
    // there to the line's end.
    std::string stored(const std::string& key) {
        const std::string dump = twtest::dumpStore(prefs);
        const auto k = dump.find(key + "\t");
        if (k == std::string::npos) return "absent";
        const auto v = dump.find('\t', k + key.size() + 1) + 1;
        return dump.substr(v, dump.find('\n', v) - v);
    }
};

TEST_F(Menu, TheMarketHintRunsOnTheFirstOccasionOnlyEvenWhenItWasNeverFinished) {
    launch();  // a fresh store: the first start
    // The mark is written within the first two frames, before the player has done anything with
    // the hint; that is why an unfinished hint does not come back.
    EXPECT_EQ(stored("playTutorial"), "second");
    EXPECT_TRUE(GM::of(*e).playMarketTutorial);
    EXPECT_TRUE(at("MarketTutorial")->activeSelf());
    EXPECT_TRUE(at("MenuCanvas/MainMenu/Content/MainMenuMaskForShop")->activeSelf());
    EXPECT_TRUE(at("MenuCanvas/Markets/Body/Content/SelectNewSkinCanvass")->activeSelf());
    // The hint never blocks the menu: the market button under it still takes the tap.
    script("0 click MenuCanvas/Settings/BackButton\n0.2 click MenuCanvas/MainMenu/Content/MarketButton\n");
    // Twelve frames are 0.4 s, enough for the second click at 0.2 s. The first click closes the
    // settings that a first start opens.
    frames(12);
    EXPECT_TRUE(shown("MenuCanvas/Markets"));

    launch();
    EXPECT_FALSE(GM::of(*e).playMarketTutorial);
    EXPECT_EQ(e->world().find("MarketTutorial"), nullptr);
    EXPECT_FALSE(at("MenuCanvas/MainMenu/Content/MainMenuMaskForShop")->activeSelf());
    EXPECT_EQ(stored("playTutorial"), "second");
}

TEST_F(Menu, TheMusicButtonStoresTheChoiceAndTheTrackPlaysOnMutedWhenOff) {
    launch();  // the first start opens the settings, where the button is
    EXPECT_EQ(stored("music"), "on");
    // One second, because the track starts only about 0.7 s after loading.
    frames(30);
    AudioSource& music = *singletonRewardVideoObj::Instance(*e)->musicSource();
    Image& icon = *at("MenuCanvas/Settings/Body/Content/MusicButton/Icon")->getComponent<Image>();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(music.mute);
    EXPECT_EQ(icon.sprite().name, "icon_music_on");

    script("0 click MenuCanvas/Settings/Body/Content/MusicButton\n0.2 click MenuCanvas/Settings/Body/Content/MusicButton\n");
    // Three frames are 0.1 s, so only the first click has happened. The six after the next checks
    // bring the second, at 0.2 s.
    frames(3);
    EXPECT_EQ(stored("music"), "off");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.mute);
    EXPECT_FALSE(GM::of(*e).playMusic);
    EXPECT_EQ(icon.sprite().name, "icon_music_off");
    frames(6);
    EXPECT_EQ(stored("music"), "on");
    EXPECT_FALSE(music.mute);
    EXPECT_TRUE(GM::of(*e).playMusic);
    EXPECT_EQ(icon.sprite().name, "icon_music_on");

    twtest::seedStore(prefs, [](PreferencesStore& p) { p.setString("music", "off"); });
    load();
    // Checked on every frame, since a track that starts aloud and is muted a frame later would be
    // heard.
    for (int f = 1; f <= 30; ++f) {
        frames(1);
        // Fetched anew: the reference taken above went with the old engine.
        AudioSource& m = *singletonRewardVideoObj::Instance(*e)->musicSource();
        ASSERT_FALSE(m.isPlaying() && !m.mute) << "audible at frame " << f;
        if (f >= 21) {
            EXPECT_TRUE(m.isPlaying() && m.mute) << "frame " << f;  // 0.7 s on: muted
        }
    }
}

TEST_F(Menu, WithoutAMusicPlayerTheButtonFlipsTheFlagItself) {
    launch();
    ASSERT_NE(singletonRewardVideoObj::Instance(*e), nullptr);
    e->world().destroyImmediate(singletonRewardVideoObj::Instance(*e)->object());
    frames(1);
    ASSERT_EQ(singletonRewardVideoObj::Instance(*e), nullptr);
    const char* icon = "MenuCanvas/Settings/Body/Content/MusicButton/Icon";
    // A fresh store starts with the music on, so the first click gives "off". Three clicks cover
    // both directions, with the store, the flag and the icon agreeing each time.
    for (const char* want : {"off", "on", "off"}) {
        script("0 click MenuCanvas/Settings/Body/Content/MusicButton\n");
        frames(3);
        EXPECT_EQ(stored("music"), want);
        EXPECT_EQ(GM::of(*e).playMusic, std::string(want) == "on");
        EXPECT_EQ(at(icon)->getComponent<Image>()->sprite().name, std::string("icon_music_") + want);
    }
}

TEST_F(Menu, TheHighlightSwellsAfterFiveSecondsOneStepAFrame) {
    twtest::seedStore(prefs, twtest::seedReturningPlayer);
    for (float duration : {1.f, 0.f}) {
        load();
        // Cleared after loading, so only warnings from the 700 frames below are counted.
        warnings = 0;
        auto* pulse = at("MenuCanvas/MainMenu")->getComponent<pulsar_UI_element>();
        pulse->duration = duration;
        const Transform& glow = pulse->objectToPulseRef->transform();
        for (int f = 1; f <= 700; ++f) {
            frames(1);
            const float s = glow.localScale().x;
            // Five seconds are 150 frames, so frame 151 is the first that may differ. With a
            // duration of 0 the scale stays at 1 to the end.
            if (f <= 150 || duration == 0.f) {
                ASSERT_EQ(s, 1.f) << "frame " << f;
            } else if (f == 151) {
                EXPECT_GT(s, 1.f);
            } else if (f == 650) {
                EXPECT_NEAR(s, 1.8f, 0.01f);
            }
        }
        // One warning for the whole run, not one for each frame with the unusable duration.
        EXPECT_EQ(warnings, duration == 0.f ? 1 : 0);
    }
}

TEST_F(Menu, BackGoesOneScreenBackAndAsksBeforeQuitting) {
    const std::string file = dir.write("back.txt",
                                       "0.2 key back\n"  // the first start's settings: back to the main menu
                                       "0.4 click MenuCanvas/MainMenu/Content/LevelsButton\n"
                                       "0.6 key back\n"
                                       "0.8 click MenuCanvas/MainMenu/Content/MarketButton\n"
                                       "1.0 key back\n"
                                       "1.2 key back\n"  // the main menu: asks
                                       "1.4 key back\n"  // closes the question
                                       "1.6 key back\n"
                                       "1.8 click MenuCanvas/QuitDialog/Panel/StayButton\n"
                                       "2.0 key back\n"
                                       "2.2 click MenuCanvas/QuitDialog/Panel/QuitButton\n"
                                       "5 key back\n");
    // The eight seconds are only a limit. The last key, at 5 s, would act only if the quit button
    // had failed.
    const auto r = twtest::runGame("--headless --events --seconds 8 --prefs " + prefs + " --script " + file);
    EXPECT_EQ(r.status, 0);
    // Asked at 1.2, 1.6 and 2.0 s; the key at 1.4 s closes the question and does not ask again.
    EXPECT_EQ(r.events("quit_asked").size(), 3u) << r.out;
    ASSERT_EQ(r.events("quit").size(), 1u);
    const auto exit = r.events("exit");
    ASSERT_EQ(exit.size(), 1u);
    // 2.2 s is frame 66, while a run to the limit would take about 240.
    EXPECT_LT(exit[0]["frames"].get<int>(), 70);  // it quit at 2.2 s, not at the end of the run
    // Joined into one string, so that a missing, extra or misplaced click shows up in a single
    // comparison.
    std::string clicks;
    for (const auto& c : r.events("click")) clicks += c["path"].get<std::string>() + ";";
    EXPECT_EQ(clicks, "MenuCanvas/MainMenu/Content/LevelsButton;MenuCanvas/MainMenu/Content/MarketButton;"
                      "MenuCanvas/QuitDialog/Panel/StayButton;MenuCanvas/QuitDialog/Panel/QuitButton;");

    // In-process, the screens in between (the store is past its first start now).
    launch();
    auto back = [&] {
        script("0 key back\n");
        frames(2);
    };
    back();
    EXPECT_TRUE(shown("MenuCanvas/QuitDialog"));
    EXPECT_TRUE(shown("MenuCanvas/MainMenu"));
    back();
    EXPECT_FALSE(shown("MenuCanvas/QuitDialog"));
    // The argument is the screen to return to, and back leads there without asking about quitting.
    e->world().find("App")->getComponent<UI_LOGIC>()->showSettings(at("MenuCanvas/MainMenu"));
    back();
    EXPECT_TRUE(shown("MenuCanvas/MainMenu"));
    EXPECT_FALSE(shown("MenuCanvas/Settings"));
    EXPECT_FALSE(shown("MenuCanvas/QuitDialog"));
    EXPECT_FALSE(e->quitRequested());
}

TEST_F(Menu, TheCatalogueLocksWhatIsNotOwnedAndFramesTheWornSkin) {
    twtest::seedStore(prefs, [](PreferencesStore& p) {
        twtest::seedReturningPlayer(p);
        p.setString("objectByID_4", "buy");
        p.setString("objectByID_2", "lock");
        p.setString("objectByID_7", "bought?");  // only "buy" is owned
        p.setInt("selectedMaterialID", 4);
        p.setInt("award_for_level_1", 3);
        p.setInt("extra_reward_for_level_1", 3);
    });
    launch();
    UI_LOGIC& ui = *e->world().find("App")->getComponent<UI_LOGIC>();
    ui.showMarket(at("MenuCanvas/MainMenu"));
    frames(2);
    const std::string cat = "MenuCanvas/Markets/Body/Content/Catalogue/";
    std::string locked;
    // Character k stands for skin k. Only 1 and 4 come out open: 2 is stored as locked, and the
    // odd value of 7 counts as not owned.
    for (int k = 1; k <= 15; ++k) locked += shown(cat + "Skin" + std::to_string(k) + "/Lock") ? "L" : "-";
    EXPECT_EQ(locked, "-LL-LLLLLLLLLLL");
    // The frame moved onto the worn skin.
    EXPECT_NE(at(cat + "Skin4/Frame"), nullptr);
    // Gone from its old place, so there is one frame and not a copy of it.
    EXPECT_EQ(at(cat + "Frame"), nullptr);
    EXPECT_EQ(at(cat + "Skin4/Picture")->getComponent<Image>()->sprite().name, "ball_skin_4");
    EXPECT_EQ(stored("objectByID_7"), "bought?");  // a stored state is never overwritten
    EXPECT_EQ(stored("objectByID_15"), "lock");
    // 3 + 3 stars won, one spent on skin 4.
    EXPECT_EQ(at("MenuCanvas/Markets/StarCounter/Count")->getComponent<Text>()->text(), "5");
}

TEST_F(Menu, TheScreenSwitcherGlidesLinearlyAndANewTargetKeepsTheShareDone) {
    twtest::seedStore(prefs, twtest::seedReturningPlayer);
    launch();
    UI_LOGIC& ui = *e->world().find("App")->getComponent<UI_LOGIC>();
    const Vec3 home = ui.transform().position();
    ui.startLerp(home.x + 300.f);
    frames(15);  // half of the one-second glide
    EXPECT_NEAR(ui.transform().position().x, home.x + 150.f, 0.5f);
    ui.startLerp(home.x + 600.f);  // same start, same share: now half way to the new target
    frames(1);
    // The share done goes from 15/30 to 16/30 and applies to the whole way from the old start: 600
    // · 16/30 = 320. A glide begun again from the middle would be elsewhere.
    EXPECT_NEAR(ui.transform().position().x, home.x + 600.f * 16.f / 30.f, 0.5f);
    // The glide follows game time, so these ten frames add nothing to its share.
    e->time().setTimeScale(0.f);
    frames(10);
    EXPECT_NEAR(ui.transform().position().x, home.x + 600.f * 16.f / 30.f, 0.5f);
    e->time().setTimeScale(1.f);
    // 16 + 15 is 31 frames, one more than the glide needs; the position must stop exactly on the
    // target and not run past it.
    frames(15);
    EXPECT_FLOAT_EQ(ui.transform().position().x, home.x + 600.f);
    EXPECT_FALSE(ui.doLearp);
    EXPECT_EQ(ui.transform().position().y, home.y);

    ui.lerpTime = 0.f;  // no duration: straight there
    ui.startLerp(home.x);
    frames(1);
    EXPECT_FLOAT_EQ(ui.transform().position().x, home.x);
}

TEST_F(Menu, BackInALevelPausesResumesAndLeavesFromTheEndScreens) {
    twtest::seedStore(prefs, twtest::seedReturningPlayer);
    const std::string file = dir.write("level.txt", "0.5 key back\n1.0 key back\n1.5 key back\n2 quit\n");
    const auto r = twtest::runGame("--headless --events --scene 1 --prefs " + prefs + " --script " + file);
    std::string steps;
    // The steps are grouped by kind and not by time, so both pauses come before the resume. Events
    // of the first 0.1 s belong to the level's start and are left out. The keys at 0.5, 1.0 and
    // 1.5 s fall on frames 15, 30 and 45.
    for (const char* kind : {"pause", "resume"})
        for (const auto& ev : r.events(kind))
            if (ev["time"].get<double>() > 0.1) steps += std::string(kind) + "@" + std::to_string(ev["frame"].get<int>()) + " ";
    EXPECT_EQ(steps, "pause@15 pause@45 resume@30 ") << r.out;

    launch();
    ASSERT_TRUE(e->scenes().loadScene(1));
    frames(2);
    // Looked up after the scene change, since the manager belongs to the level just loaded.
    levelManager* level = findLevelManager(*e);
    ASSERT_NE(level, nullptr);
    level->doLoose();
    frames(2);
    script("0 key back\n");
    frames(3);
    // On the loss screen the same key leaves for the menu, scene 0, where during play it would
    // pause.
    EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
}

}  // namespace
