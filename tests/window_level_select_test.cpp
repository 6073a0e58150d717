// The level select in a real window under Xvfb, landscape and portrait: page 1 with locked,
// 0-, 2- and 3-star levels. Every button lies inside the window, and the picture shows each
// one where the layout puts it: unlocked ones in full colour, locked ones faint, gold stars
// where they were won.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "menu/UI_LOGIC.h"
#include "menu_support.h"
#include "platform/ui/ui.h"
#include "window_support.h"

using namespace tw;

namespace {

void seed(PreferencesStore& p) {
    twtest::seedReturningPlayer(p);
    p.setInt("award_for_level_1", 3);
    p.setInt("lvl_number_2", 1);
    p.setInt("award_for_level_2", 2);
    p.setInt("lvl_number_3", 1);  // unlocked, never finished
    p.setInt("lvl_number_4", 1);
    p.setInt("award_for_level_4", 0);
}

class WindowLevelSelect : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowLevelSelect, PageOneShowsEveryButtonInsideTheWindow) {
    TW_SKIP_WITHOUT_XVFB();
    const auto [w, h] = GetParam();
    twtest::TempDir dir;
    const std::string assets = twtest::assetsWithLevels(dir, 25);
    const std::string prefs = (dir.path() / "p.sqlite").string();
    twtest::seedStore(prefs, seed);
    const std::string script = dir.write("s.txt", "0.2 click MenuCanvas/MainMenu/Content/LevelsButton\n");
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    twtest::MenuScreen screen;
    ASSERT_NO_FATAL_FAILURE(twtest::shootMenuScreen(
        dir, assets, prefs, script, w, h,
        [](Engine& e) { e.world().find("App")->getComponent<UI_LOGIC>()->showAvailabelLevel(e.world().findPath("MenuCanvas/MainMenu")); },
        45, screen));
    const twtest::Picture& pic = screen.picture;
    const Rect window{0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
    for (int level = 1; level <= 10; ++level) {
        SceneObject* b = screen.find("MenuCanvas/ChooseLevel/Strip/Page1/Grid/Level" + std::to_string(level));
        ASSERT_NE(b, nullptr);
        const Rect r = b->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(window.contains(r.min()) && window.contains(r.max())) << size << " level " << level;
        // Just below the top edge, clear of the number and the stars.
        const unsigned char* px = pic.ui({r.center().x + r.width * 0.3f, r.y + r.height * 0.92f});
        if (level <= 4) {
            EXPECT_LT(px[0], 150) << size << " level " << level << " should be in full colour";
            EXPECT_GT(px[2], 180) << size << " level " << level;
        } else {
            EXPECT_GT(px[0], 180) << size << " level " << level << " should be faint";
        }
        // The first star of each row: gold where won.
        if (level <= 4) {
            SceneObject* star = b->children().back()->find("Star1");
            ASSERT_NE(star, nullptr) << level;
            const unsigned char* s = pic.ui(star->getComponent<RectTransform>()->screenRect().center());
            const bool gold = s[0] > 200 && s[1] > 150 && s[2] < 120;
            EXPECT_EQ(gold, level <= 2) << size << " level " << level << ": " << int(s[0]) << "," << int(s[1]) << "," << int(s[2]);
        }
    }
    for (const char* other : {"MenuCanvas/ChooseLevel/BackButton", "MenuCanvas/ChooseLevel/Dots/Dot1",
                              "MenuCanvas/ChooseLevel/Dots/Dot3"}) {
        const Rect r = screen.find(other)->getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(window.contains(r.min()) && window.contains(r.max())) << size << " " << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLevelSelect, ::testing::Values(std::make_pair(1280, 720), std::make_pair(720, 1280)),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
