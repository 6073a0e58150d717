// Menu start-up: first and later launches, the language choice and the play button.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/graphic.h"
#include "progress/App_Init.h"
#include "progress/GM.h"
#include "progress/keys.h"
#include "test_support.h"

using namespace tw;

namespace {

// Each launch() in a test opens the same store file in `data`, so a later launch sees what earlier
// ones saved. A test ends one engine before starting the next on that file.
struct Startup : ::testing::Test {
    twtest::TempDir data;
    std::string prefsFile() const { return (data.path() / "prefs.sqlite").string(); }
    std::unique_ptr<Engine> launch(const char* lang = "en_US.UTF-8") {
        setenv("LANG", lang, 1);
        // These variables take precedence over LANG in the usual locale lookup, so a value from
        // the developer's shell could otherwise decide the language.
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        EngineConfig c;
        c.prefsPath = prefsFile();
        auto e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        // loadScene takes an index into the build list, so the list has to be read first.
        e->scenes().readBuildList();
        EXPECT_TRUE(e->scenes().loadScene(0));
        frames(*e, 2);
        return e;
    }
    static void frames(Engine& e, int n) {
        for (int i = 0; i < n; ++i) {
            e.input().beginFrame();
            e.frame();
        }
    }
    static bool shown(Engine& e, const char* screen) {
        // activeSelf is the screen's own flag, so a hidden parent does not affect the answer.
        return e.world().findPath(std::string("MenuCanvas/") + screen)->activeSelf();
    }
};

TEST_F(Startup, FirstLaunchPreparesTheStoreAndOpensTheSettings) {
    auto e = launch("de_DE.UTF-8");
    auto& p = e->prefs();
    EXPECT_EQ(p.getInt(keys::playCount, 0), 1);
    EXPECT_EQ(p.getInt(keys::availableLevel, 0), 1);
    EXPECT_EQ(p.getInt(keys::lvlNumber(1), 0), 1);
    EXPECT_EQ(p.getString(keys::objectById(1), ""), "buy");
    EXPECT_EQ(p.getString(keys::firsStart, ""), "no");
    EXPECT_EQ(p.getString(keys::mylastLenguage, ""), "German");
    EXPECT_EQ(e->localization().language(), "German");
    EXPECT_TRUE(shown(*e, "Settings"));
    EXPECT_FALSE(shown(*e, "MainMenu"));
    EXPECT_FALSE(shown(*e, "Markets"));
    EXPECT_EQ(e->time().targetFrameRate(), 30);
}

TEST_F(Startup, SecondLaunchKeepsTheChosenLanguageAndOpensTheMainMenu) {
    {
        auto e = launch("fr_FR.UTF-8");
        EXPECT_EQ(e->localization().language(), "English");  // French is not offered
    }
    {
        // A bare engine with no scene loaded edits the store between launches. The block closes it
        // before the next launch opens the file.
        EngineConfig c;
        c.prefsPath = prefsFile();
        Engine e(c);
        e.prefs().setString(keys::mylastLenguage, "Russian");
        e.prefs().save();
    }
    auto e = launch("de_DE.UTF-8");
    // The stored choice wins over the German environment.
    EXPECT_EQ(e->localization().language(), "Russian");
    EXPECT_TRUE(shown(*e, "MainMenu"));
    EXPECT_FALSE(shown(*e, "Settings"));
    EXPECT_FALSE(shown(*e, "Markets"));
    EXPECT_EQ(e->world().findPath("MenuCanvas/MainMenu/Content/PlayButton/Label")->getComponent<Text>()->text(), "Играть");
}

TEST_F(Startup, LevelOneIsUnlockedAgainInAStoreThatLostIt) {
    { launch(); }
    {
        // Simulate the lost key: write the file without it.
        EngineConfig c;
        c.prefsPath = prefsFile();
        Engine e(c);
        // Storing 0 gives the same reading as an absent key under the default of 0 used in the
        // check below.
        e.prefs().setInt(keys::lvlNumber(1), 0);
        e.prefs().save();
    }
    auto e = launch();
    EXPECT_EQ(e->prefs().getInt(keys::lvlNumber(1), 0), 1);
}

TEST_F(Startup, PlayButtonRepairsAndClampsTheAvailableLevel) {
    // This launch also uses up the first start, so every case below runs on an existing store.
    const int scenes = launch()->scenes().sceneCountInBuildSettings();
    // With three scenes the highest index is 2, the least that lets the {2, 2, 2} case load its
    // own level unclamped.
    ASSERT_GE(scenes, 3);
    struct Case {
        int available, loaded, storedAfter;
    } cases[] = {{0, 1, 1}, {-5, 1, 1}, {2, 2, 2}, {scenes, scenes - 1, scenes}, {99, scenes - 1, 99}};
    // Values below 1 are repaired in the store as well: -5 loads scene 1 and is saved as 1. Values
    // past the end are clamped only for loading: with 3 scenes, 99 loads scene 2 but stays 99 in
    // the store.
    for (const auto& c : cases) {
        auto e = launch();
        e->prefs().setInt(keys::availableLevel, c.available);
        e->world().find("App")->getComponent<App_Init>()->playAvailabelLevel();
        EXPECT_EQ(e->scenes().activeSceneIndex(), c.loaded) << c.available;
        EXPECT_EQ(e->prefs().getInt(keys::availableLevel, 0), c.storedAfter) << c.available;
    }
}

TEST_F(Startup, ReturningFromAPausedLevelRunsAtTimeScaleOne) {
    auto e = launch();
    e->world().find("App")->getComponent<App_Init>()->playAvailabelLevel();
    frames(*e, 1);
    e->time().setTimeScale(0.f);
    // No frame runs between the load and the check, so loading the menu must itself restore the
    // scale.
    e->scenes().loadScene(0);
    EXPECT_EQ(e->time().timeScale(), 1.f);
}

}  // namespace

namespace {

TEST(GlobalFlags, EachEngineHasItsOwnSetFromTheDefaults) {
    twtest::TestEngine a(true), b(true);
    // Each flag is set to the opposite of its default, so a set shared between the engines would
    // show up in b's values.
    GM::of(*a).playMusic = false;
    GM::of(*a).playMarketTutorial = true;
    GM::of(*a).canPlayOnTap = false;
    EXPECT_TRUE(GM::of(*b).playMusic);
    EXPECT_FALSE(GM::of(*b).playMarketTutorial);
    EXPECT_TRUE(GM::of(*b).canPlayOnTap);
    // A level's creation raises the tap flag of its own engine only.
    a->scenes().readBuildList();
    ASSERT_TRUE(a->scenes().loadScene(1));
    EXPECT_TRUE(GM::of(*a).canPlayOnTap);
    // Still false after the load, which shows that the level raised the tap flag alone and did not
    // reset the whole set to defaults.
    EXPECT_FALSE(GM::of(*a).playMusic);
}

}  // namespace
