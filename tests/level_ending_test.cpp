// "Next" on the last level's win screen opens the ending screen: the stars the levels earned,
// and a button back to the menu. Played through the game binary over a real store.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "cli_support.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/keys.h"
#include "replay/level_replay.h"
#include "test_support.h"

namespace {

// The game runs as a separate process, so the test reaches it only through files: a seeded store
// goes in, a script of timed taps and clicks drives it, and the printed events are read back.
TEST(LevelEnding, NextOnTheLastLevelShowsTheStarsEarnedAndLeadsBackToTheMenu) {
    tw::Engine probe;
    probe.log().setStderrLevel(tw::LogLevel::Error);
    probe.scenes().readBuildList();
    // Scene 0 is the menu, so the last level's index is the scene count minus one. At least 4 is
    // required so that the last level is none of the three seeded below.
    const int last = probe.scenes().sceneCountInBuildSettings() - 1;
    ASSERT_GE(last, 4);
    char name[64];
    std::snprintf(name, sizeof name, "/solutions/level_%02d.txt", last);
    const LevelSolution s = readSolution(tw::Engine::defaultAssetDirectory() + name);

    const twtest::TempDir dir;
    const std::string prefs = (dir.path() / "prefs.sqlite").string();
    {
        // The block closes the store before the game opens the same file. The log is declared
        // first because the store uses it and must be destroyed before it.
        tw::Log log;
        log.setStderrLevel(tw::LogLevel::Error);
        tw::PreferencesStore seed(log);
        seed.open(prefs);
        seed.setInt(keys::awardForLevel(1), 3);
        seed.setInt(keys::awardForLevel(2), 2);
        seed.setInt(keys::awardForLevel(3), 9);  // damaged: worth nothing
        ASSERT_TRUE(seed.save());
    }
    std::string script;
    for (double t : s.taps) script += std::to_string(t) + " tap\n";
    // The solution's time is in tenths, and 1.5 s is added for the win screen to appear: 500
    // tenths would put the click at 51.5 s. The menu click follows a second later, and the run
    // goes on for two more seconds.
    const double won = s.timeTenths / 10.0 + 1.5;
    script += std::to_string(won) + " click Main Camera/HUD/Win/Panel/NextButton\n";
    script += std::to_string(won + 1.0) + " click Main Camera/HUD/Ending/Panel/MenuButton\n";
    const std::string file = dir.write("ending.txt", script);

    const twtest::Outcome r = twtest::runTapworks({"--headless", "--scene", std::to_string(last), "--script", file,
                                                   "--events", "--prefs", prefs, "--seconds", std::to_string(won + 3.0)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto ending = r.events("all_levels_done");
    ASSERT_EQ(ending.size(), 1u) << "Next on the last level should open the ending screen";
    // The damaged 9 of level 3 adds nothing, and the last level's three stars come from the run
    // itself, so the total is 8.
    EXPECT_EQ(ending[0].value("stars", -1), 3 + 2 + 3) << "levels 1, 2 and the last one won";
    EXPECT_EQ(ending[0].value("of", -1), 3 * last);
    // Next stays on the level; the ending's button then goes to the menu and nowhere else.
    std::vector<int> loaded;
    for (const auto& e : r.events("scene_loaded")) loaded.push_back(e.value("scene", -1));
    EXPECT_EQ(loaded, (std::vector<int>{last, 0}));
    bool sawEnd = false;
    // Searches the whole event as text, so the check doesn't depend on which field holds the
    // button's path.
    for (const auto& e : r.events("click")) sawEnd = sawEnd || e.dump().find("Ending/Panel/MenuButton") != std::string::npos;
    EXPECT_TRUE(sawEnd) << "the ending's menu button was not there to click";
}

}  // namespace

namespace {

TEST(LevelEnding, TheEndingScreenSpeaksEveryLanguage) {
    tw::Engine e;
    e.log().setStderrLevel(tw::LogLevel::Error);
    ASSERT_TRUE(e.localization().readTables("Localization"));
    // The texts stand in the order in which the loop asks for them: title, star label, menu
    // button. A new entry must keep that order, since they are picked by index.
    const std::map<std::string, std::vector<std::string>> want = {
        {"English", {"All levels done", "Stars earned", "Menu"}},
        {"German", {"Alle Level geschafft", "Gesammelte Sterne", "Menü"}},
        {"Russian", {"Все уровни пройдены", "Заработано звёзд", "Меню"}},
    };
    for (const auto& [language, texts] : want) {
        // One engine is switched through all the languages, so a text left over from the previous
        // one would be noticed.
        e.localization().setLanguage(language);
        EXPECT_EQ(e.localization().text("all_levels_done"), texts[0]) << language;
        EXPECT_EQ(e.localization().text("stars_earned"), texts[1]) << language;
        EXPECT_EQ(e.localization().text("main_menu"), texts[2]) << language;
    }
}

}  // namespace
