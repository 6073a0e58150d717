// The headless runner end to end: a scripted session through the menu into a level,
// then the store read back with `tapworks prefs dump`.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "cli_support.h"
#include "test_support.h"

namespace {

std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    const int rc = pclose(pipe.release());
    if (status) *status = rc;
    return out;
}

std::vector<nlohmann::json> events(const std::string& out, const std::string& type) { return twtest::eventsOfType(out, type); }

TEST(Runner, ScriptedSessionThroughTheMenuIntoALevelAndBack) {
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    const std::string script = dir.write("s.txt",
                                         "# the first start opens the settings\n"
                                         "0.5 click MenuCanvas/Settings/Body/Content/LangGerman\n"
                                         "1 click MenuCanvas/Settings/BackButton\n"
                                         "1.5 click MenuCanvas/MainMenu/Content/PlayButton\n"
                                         "3 click Main Camera/HUD/Overlay/PauseButton\n"
                                         "4 click Main Camera/HUD/Pause/Panel/MenuButton\n"
                                         "6 quit\n");
    int status = -1;
    const std::string out =
        run(std::string(TAPWORKS_BINARY) + " --headless --events --prefs " + prefs + " --script " + script, &status);
    EXPECT_EQ(status, 0);
    const auto loads = events(out, "scene_loaded");
    ASSERT_EQ(loads.size(), 3u) << out;
    EXPECT_EQ(loads[0]["scene"], 0);
    EXPECT_EQ(loads[1]["scene"], 1);
    EXPECT_EQ(loads[2]["scene"], 0);
    EXPECT_EQ(events(out, "pause").size(), 1u);
    EXPECT_EQ(events(out, "scene_exit").size(), 1u);
    EXPECT_EQ(events(out, "click").size(), 5u);
    EXPECT_FALSE(events(out, "store_save").empty());

    const std::string dump = run(std::string(TAPWORKS_BINARY) + " prefs dump --prefs " + prefs);
    EXPECT_NE(dump.find("Available level\tint\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Play count\tint\t1\n"), std::string::npos);
    EXPECT_NE(dump.find("firsStart\ttext\tno\n"), std::string::npos);
    EXPECT_NE(dump.find("mylastLenguage\ttext\tGerman\n"), std::string::npos);
    EXPECT_NE(dump.find("objectByID_1\ttext\tbuy\n"), std::string::npos);
    EXPECT_LT(dump.find("Available level"), dump.find("Play count"));  // sorted
}

TEST(Runner, BadStartupInputsExitNonZeroWithAClearMessage) {
    twtest::TempDir dir;
    const std::string prefs = " --prefs " + (dir.path() / "p.sqlite").string();
    const std::string bad = dir.write("bad.txt", "1 wiggle\n");
    int status = 0;
    run(std::string(TAPWORKS_BINARY) + " --headless --script " + bad + prefs, &status);
    EXPECT_NE(status, 0);
    run(std::string(TAPWORKS_BINARY) + " --headless --scene 99 --seconds 1" + prefs, &status);
    EXPECT_NE(status, 0);
    dir.write("assets/build.json", "{\"scenes\": []}");
    run(std::string(TAPWORKS_BINARY) + " --headless --seconds 1 --assets " + (dir.path() / "assets").string() + prefs,
        &status);
    EXPECT_NE(status, 0);
    run(std::string(TAPWORKS_BINARY) + " --headless --frobnicate", &status);
    EXPECT_NE(status, 0);
}

}  // namespace

namespace {

TEST(Runner, ALevelWonThroughTheRunnerIsInTheStore) {
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    const std::string solution = tw::Engine::defaultAssetDirectory() + "/solutions/level_01.txt";
    int status = -1;
    const std::string out = run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 1 --seconds 12 --prefs " +
                                    prefs + " --script " + solution,
                                &status);
    EXPECT_EQ(status, 0);
    const auto wins = events(out, "win");
    ASSERT_FALSE(wins.empty()) << out;
    EXPECT_EQ(wins[0]["award"], 3);
    EXPECT_FALSE(events(out, "pad_fired").empty());
    EXPECT_FALSE(events(out, "finish_touched").empty());
    const std::string dump = run(std::string(TAPWORKS_BINARY) + " prefs dump --prefs " + prefs);
    EXPECT_NE(dump.find("award_for_level_1\tint\t3\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("lvl_number_2\tint\t1\n"), std::string::npos);
    EXPECT_NE(dump.find("Available level\tint\t2\n"), std::string::npos);
    EXPECT_NE(dump.find("myRecordForLevel_1\tint\t" + std::to_string(wins[0]["time"].get<int>()) + "\n"),
              std::string::npos);
}

}  // namespace

namespace {

// A scripted run without --seconds lasts until the level is decided, then one second more.
TEST(Runner, AScriptedRunEndsOneSecondAfterTheLevelIsDecided) {
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    // Level 4's one tap comes at 2.8 s; the ball reaches the finish 3.6 s later.
    const std::string solution = tw::Engine::defaultAssetDirectory() + "/solutions/level_04.txt";
    int status = -1;
    std::string out = run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 4 --prefs " + prefs +
                              " --script " + solution,
                          &status);
    EXPECT_EQ(status, 0);
    const auto wins = events(out, "win");
    ASSERT_EQ(wins.size(), 1u) << out;
    EXPECT_EQ(wins[0]["award"], 3);
    auto exits = events(out, "exit");
    ASSERT_EQ(exits.size(), 1u);
    // Frames are 1/30 s; the win event's own "time" is the level clock.
    EXPECT_NEAR(exits[0]["frame"].get<int>(), wins[0]["frame"].get<int>() + 30, 1);

    // A loss decides the level too: a second tap while level 4's ball rolls over its trap pads
    // throws it into the spikes.
    const std::string miss = dir.write("miss.txt", "3.2 tap\n5 tap\n");
    out = run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 4 --prefs " + prefs + " --script " + miss,
              &status);
    // (The thrown ball then drops into the pit too; the first loss decides.)
    const auto losses = events(out, "loss");
    ASSERT_GE(losses.size(), 1u) << out;
    exits = events(out, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(exits[0]["frame"].get<int>(), losses[0]["frame"].get<int>() + 30, 1);

    // Undecided, the run stops at the cap: level 2's ball waits on its pad for a tap.
    const std::string none = dir.write("none.txt", "# no taps\n");
    out = run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 2 --prefs " + prefs + " --script " + none,
              &status);
    exits = events(out, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(exits[0]["time"].get<double>(), 300.0, 0.05);

    // --seconds still wins over the script's own end.
    out = run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 4 --seconds 2 --prefs " + prefs +
                  " --script " + solution,
              &status);
    exits = events(out, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(exits[0]["time"].get<double>(), 2.0, 0.05);
    EXPECT_TRUE(events(out, "win").empty());

    // A script that stays in the menu ends one second after its last action.
    const std::string menu = dir.write("menu.txt", "0.5 click MenuCanvas/MainMenu/SettingsButton\n");
    out = run(std::string(TAPWORKS_BINARY) + " --headless --events --prefs " + prefs + " --script " + menu, &status);
    exits = events(out, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_LT(exits[0]["time"].get<double>(), 2.0);
}

}  // namespace
