// A rewarded video in the window under Xvfb: the card covers the game with its countdown,
// the game behind it takes no tap, and its close button before the end pays nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "test_support.h"
#include "window_support.h"

namespace {

struct WindowRun {
    twtest::TempDir dir;
    twtest::Picture shot;
    std::vector<nlohmann::json> events;

    // Menu, Play, the skip button (a video, filled) at 3 s, then `more`; a picture at `seconds`.
    WindowRun(const std::string& more, double seconds) {
        const std::string script = dir.write("s.txt",
                                             "0.5 click MenuCanvas/Settings/BackButton\n"
                                             "1 click MenuCanvas/MainMenu/Content/PlayButton\n"
                                             "3 click Main Camera/HUD/Overlay/SkipButton\n" + more);
        const std::string png = (dir.path() / "shot.png").string(), out = (dir.path() / "out.txt").string();
        const std::string cmd = twtest::windowedCommand("--ads fill --events --prefs " + (dir.path() / "p.sqlite").string() + " --script " +
                                                        script + " --screenshot " + png + " --seconds " + std::to_string(seconds) + " >" +
                                                        out + " 2>&1");
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') events.push_back(nlohmann::json::parse(line, nullptr, false));
        if (!twtest::readPng(png, shot)) ADD_FAILURE() << "no screenshot";
    }
    std::size_t count(const std::string& type, int afterFrame = -1) const {
        std::size_t n = 0;
        for (auto& e : events)
            n += e.is_object() && e.value("event", "") == type && e.value("frame", 0) > afterFrame;
        return n;
    }
    int frameOf(const std::string& type) const {
        for (auto& e : events)
            if (e.is_object() && e.value("event", "") == type) return e.value("frame", 0);
        return -1;
    }
};

// The first rewarded card (the skins card) has this backdrop.
constexpr int kBackdrop[3] = {92, 133, 219};

TEST(WindowAds, TheCardCoversTheGameWithItsCountdownAndTakesTheTapBehindIt) {
    TW_SKIP_WITHOUT_XVFB();
    // The pad of level 1 fires on a tap at 3.0 s; this one lands on the card instead.
    WindowRun run("4 tap 640,600\n", 5.0);
    ASSERT_EQ(run.shot.w, 1280);
    EXPECT_EQ(run.count("ad_show"), 1u);
    // The skip button's own press is a tap for the ball too; none after the card opened.
    EXPECT_EQ(run.count("tap", run.frameOf("ad_show")), 0u) << "the ball heard a tap through the card";
    EXPECT_TRUE(run.shot.near(20, 360, kBackdrop[0], kBackdrop[1], kBackdrop[2])) << "the card covers the screen";
    EXPECT_TRUE(run.shot.near(640, 150, 245, 248, 252, 16)) << "its panel";
    // The countdown: a dark round badge with light digits, left of the close button.
    int light = 0, dark = 0;
    for (int y = 40; y < 88; ++y)
        for (int x = 1092; x < 1140; ++x) {
            const unsigned char* p = run.shot.at(x, y);
            light += p[0] > 220 && p[1] > 220 && p[2] > 220;
            dark += p[0] < 80 && p[1] < 100 && p[2] < 150;
        }
    EXPECT_GT(light, 30) << "digits";
    EXPECT_GT(dark, 300) << "badge";
}

TEST(WindowAds, TheCloseButtonBeforeTheEndPaysNoReward) {
    TW_SKIP_WITHOUT_XVFB();
    WindowRun run("5 tap 1216,64\n", 6.5);
    EXPECT_EQ(run.count("ad_show"), 1u);
    EXPECT_EQ(run.count("ad_closed"), 1u);
    EXPECT_EQ(run.count("ad_rewarded"), 0u);
    EXPECT_EQ(run.count("skip_unlocked"), 0u);
    EXPECT_FALSE(run.shot.near(20, 360, kBackdrop[0], kBackdrop[1], kBackdrop[2])) << "the card is gone";
}

}  // namespace
