// The level select: pages built from the build list, swiping, dots, keys and the wheel,
// the remembered page, and the level buttons' stars and locks. The runs through the game
// binary use a build list of 25 levels (3 pages) over a real store file.
#include <gtest/gtest.h>

#include "menu/PageSwiper.h"
#include "menu/UI_LOGIC.h"
#include "menu/goToLevel.h"
#include "menu/pageIndicatorManager.h"
#include "menu_support.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/ui/ui.h"

using namespace tw;
using twtest::runGame;

namespace {

// Starts each script of this suite, so the first level_page event in a run comes from opening the
// select and the later ones from the moves under test.
const char* kOpenSelect = "0.1 click MenuCanvas/MainMenu/Content/LevelsButton\n";

// Drives the whole game through runGame. The store file outlives a single play(), so a second
// play() in the same test starts from what the first one stored. `dir` must stay declared first,
// because the initialisers of `assets` and `prefs` use it.
struct SelectRun : ::testing::Test {
    twtest::TempDir dir;
    std::string assets = twtest::assetsWithLevels(dir, 25);
    std::string prefs = (dir.path() / "prefs.sqlite").string();
    void SetUp() override { twtest::seedStore(prefs, twtest::seedReturningPlayer); }
    twtest::GameRun play(const std::string& script) {
        // The counter gives each play() its own script file (s0.txt, s1.txt, ...), so a second run
        // never overwrites the script of the first.
        const std::string file = dir.write("s" + std::to_string(runs_++) + ".txt", script);
        return runGame("--headless --events --assets " + assets + " --prefs " + prefs + " --script " + file);
    }
    // The pages shown, and whether each move stored the page: "1-" for page 1 not stored.
    static std::string moves(const twtest::GameRun& r) {
        std::string s;
        // Each entry ends with a space, the last one included, so the expected strings must end
        // with one too.
        for (const auto& e : r.events("level_page"))
            s += std::to_string(e["page"].get<int>()) + (e["stored"].get<bool>() ? "+" : "-") + " ";
        return s;
    }
    // Reads the remembered page out of the text dump, or "absent" when the key is missing. The
    // stored value counts from 0 while the events count from 1: page 2 is stored as "1".
    std::string storedPage() const {
        const std::string dump = twtest::dumpStore(prefs);
        const auto at = dump.find("levelChooseMenuIndex\tint\t");
        // The searched text is 25 characters long: 20 for the key, a tab, "int" and another tab.
        // The value runs from there to the end of the line.
        return at == std::string::npos ? "absent" : dump.substr(at + 25, dump.find('\n', at) - at - 25);
    }
    int runs_ = 0;
};

TEST_F(SelectRun, ADragOfAFifthOfTheScreenTurnsThePageAndAShorterOneGlidesBack) {
    const auto r = play(std::string(kOpenSelect) +
                        "1.0 drag 900,360 644,360 0.3\n"   // 256 px of 1280: exactly the threshold
                        "2.0 drag 900,360 645,360 0.3\n"   // 255 px: back to the same page
                        "3 quit\n");
    EXPECT_EQ(r.status, 0);
    // The drag that falls short still reports a move, to the page it came from, and stores it
    // again; hence the second "2+".
    EXPECT_EQ(moves(r), "1- 2+ 2+ ") << r.out;
    EXPECT_EQ(storedPage(), "1");
}

TEST_F(SelectRun, SwipesPastTheEndsStayDotsStoreNothingAndTheSwipedPageComesBack) {
    const auto r = play(std::string(kOpenSelect) +
                        "1.0 drag 400,360 900,360 0.3\n"   // towards a page before the first
                        "2.0 drag 900,360 300,360 0.3\n"
                        "3.0 drag 900,360 300,360 0.3\n"
                        "4.0 drag 900,360 300,360 0.3\n"   // past the last
                        "5.0 click MenuCanvas/ChooseLevel/Dots/Dot1\n"
                        "6 quit\n");
    // A swipe against either end reports and stores the page it stays on. The dot's move to page 1
    // is not stored, so the store keeps index 2, page 3, from the last swipe.
    EXPECT_EQ(moves(r), "1- 1+ 2+ 3+ 3+ 1- ") << r.out;
    EXPECT_EQ(storedPage(), "2");

    const auto again = play(std::string(kOpenSelect) + "1 click MenuCanvas/ChooseLevel/Dots/Dot2\n2 quit\n");
    EXPECT_EQ(moves(again), "3- 2- ");
    EXPECT_EQ(storedPage(), "2");

    // An index outside the three pages is clamped when the select opens: 99 gives the last page
    // and a log line naming the value, -4 gives the first.
    twtest::seedStore(prefs, [](PreferencesStore& p) { p.setInt("levelChooseMenuIndex", 99); });
    const auto stale = play(std::string(kOpenSelect) + "1 quit\n");
    EXPECT_EQ(moves(stale), "3- ");
    EXPECT_NE(stale.out.find("stored page 99"), std::string::npos);
    twtest::seedStore(prefs, [](PreferencesStore& p) { p.setInt("levelChooseMenuIndex", -4); });
    EXPECT_EQ(moves(play(std::string(kOpenSelect) + "1 quit\n")), "1- ");
}

TEST_F(SelectRun, KeysAndTheWheelTurnPagesLikeSwipes) {
    const auto r = play(std::string(kOpenSelect) +
                        "1.0 key right\n"
                        "2.0 wheel -1\n"
                        "2.1 wheel -1\n"   // while the glide runs: one page per movement
                        "3.0 key right\n"  // the last page stays
                        "4.0 wheel 1\n"
                        "5.0 key left\n"
                        "6 quit\n");
    // Six entries for the opening and six inputs: the wheel step at 2.1 leaves no event, as the
    // glide from 2.0 is still running. The key at the last page does leave one.
    EXPECT_EQ(moves(r), "1- 2+ 3+ 3+ 2+ 1+ ") << r.out;
    EXPECT_EQ(storedPage(), "0");
}

TEST_F(SelectRun, LockedLevelsLoadNothingAndAnUnlockedOneLoadsItsScene) {
    twtest::seedStore(prefs, [](PreferencesStore& p) {
        p.setInt("award_for_level_1", 2);
        p.setInt("lvl_number_2", 1);
        p.setInt("lvl_number_3", 2);
    });
    const std::string L = "MenuCanvas/ChooseLevel/Strip/Page1/Grid/Level";
    const auto r = play(std::string(kOpenSelect) + "1.0 click " + L + "3\n1.5 click " + L + "1\n3 quit\n");
    const auto loads = r.events("scene_loaded");
    ASSERT_EQ(loads.size(), 2u) << r.out;
    EXPECT_EQ(loads[0]["scene"], 0);
    EXPECT_EQ(loads[1]["scene"], 1);
    // The clicks come at 1.0 and 1.5 s, so a load later than 1.4 s can only belong to the second
    // click, the one on level 1.
    EXPECT_GT(loads[1]["time"].get<double>(), 1.4);
}

// In-process: the same engine and script runner over the 25-level build list.
struct Select : ::testing::Test {
    twtest::TempDir dir;
    std::unique_ptr<Engine> e;
    // Holds a reference to the engine in `e`. Declared after it, the player is destroyed first;
    // for the same reason script() has to be called after launch().
    std::unique_ptr<ScriptPlayer> player;

    // Starts a fresh engine on the menu scene. The store is named after the level count, so
    // launches of different sizes within one test share no progress, and it is seeded before the
    // engine is given its path.
    void launch(int levels, const std::function<void(PreferencesStore&)>& seed = {}) {
        const std::string prefs = (dir.path() / ("p" + std::to_string(levels) + ".sqlite")).string();
        twtest::seedStore(prefs, [&](PreferencesStore& p) {
            twtest::seedReturningPlayer(p);
            if (seed) seed(p);
        });
        EngineConfig c;
        c.assetDirectory = twtest::assetsWithLevels(dir, levels);
        c.prefsPath = prefs;
        e = std::make_unique<Engine>(c);
        e->log().setStderrLevel(LogLevel::Error);
        e->scenes().readBuildList();
        ASSERT_TRUE(e->scenes().loadScene(0));
        frames(1);
    }
    void open() {
        e->world().find("App")->getComponent<UI_LOGIC>()->showAvailabelLevel(e->world().findPath("MenuCanvas/MainMenu"));
        frames(1);
    }
    // Replaces the previous player, and with it any of its actions not yet played.
    void script(const std::string& s) { player = std::make_unique<ScriptPlayer>(*e, parseScript(s, "test")); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->input().beginFrame();
            // The script's input goes in after beginFrame and before frame, so that this very
            // frame acts on it.
            if (player) player->feed();
            e->frame();
        }
    }
    // Returns at once if no glide is running, so the frame that starts the glide must already have
    // run. The limit of 300 frames ends the wait for a glide that never finishes; the position
    // checks that follow then fail.
    void untilSettled() {
        for (int i = 0; i < 300 && swiper().glidesRunning() > 0; ++i) frames(1);
    }
    PageSwiper& swiper() { return *e->world().findPath("MenuCanvas/ChooseLevel/Strip")->getComponent<PageSwiper>(); }
    float stripX() { return swiper().getComponent<RectTransform>()->position().x; }
    // `n` is the level's number in the whole game, not its place on the page: with ten levels to a
    // page, level 11 is level(2, 11).
    SceneObject* level(int page, int n) {
        return e->world().findPath("MenuCanvas/ChooseLevel/Strip/Page" + std::to_string(page) + "/Grid/Level" +
                                   std::to_string(n));
    }
};

TEST_F(Select, PagesGrowWithTheBuildList) {
    struct Case {
        // The page count is the level count divided by ten, rounded up. Ten levels must not open
        // an empty second page, while 11 and 31 each leave a single button on the last one.
        int levels, pages, onLast;
    } cases[] = {{1, 1, 1}, {6, 1, 6}, {10, 1, 10}, {11, 2, 1}, {25, 3, 5}, {31, 4, 1}};
    for (const auto& c : cases) {
        launch(c.levels);
        open();
        PageSwiper& s = swiper();
        EXPECT_EQ(s.totalPages, c.pages) << c.levels;
        EXPECT_EQ(s.pgIndRef->indicatorCollection.size(), static_cast<std::size_t>(c.pages)) << c.levels;
        SceneObject* last = e->world().findPath("MenuCanvas/ChooseLevel/Strip/Page" + std::to_string(c.pages) + "/Grid");
        ASSERT_NE(last, nullptr) << c.levels;
        EXPECT_EQ(last->children().size(), static_cast<std::size_t>(c.onLast)) << c.levels;
        EXPECT_EQ(last->children().back()->getComponent<goToLevel>()->thisLevel, c.levels);
        // Pages lie one screen width apart.
        if (c.pages > 1) {
            const float p1 = e->world().findPath("MenuCanvas/ChooseLevel/Strip/Page1")->getComponent<RectTransform>()->position().x;
            const float p2 = e->world().findPath("MenuCanvas/ChooseLevel/Strip/Page2")->getComponent<RectTransform>()->position().x;
            EXPECT_FLOAT_EQ(p2 - p1, e->screenSize().x);
        }
    }
}

TEST_F(Select, ADotTapDuringAGlideStillLandsExactlyOnAPage) {
    launch(25);
    open();
    untilSettled();
    const float page1 = stripX();
    script("0.1 drag 900,360 300,360 0.2\n"
           "0.5 click MenuCanvas/ChooseLevel/Dots/Dot3\n");  // the first glide is half done
    frames(15);
    // Without a glide still under way here, the test would not cover an interrupted movement.
    ASSERT_GT(swiper().glidesRunning(), 0);
    untilSettled();
    // The strip moves left by one screen width a page, so page 3 rests two widths from page 1. A
    // target reckoned from the half-finished position would miss this.
    EXPECT_FLOAT_EQ(stripX(), page1 - 2 * 1280.f);
    EXPECT_EQ(swiper().currentPage, 3);
    EXPECT_EQ(swiper().pgIndRef->currentIndex, 2);
    EXPECT_TRUE(e->world().findPath("MenuCanvas/ChooseLevel/Dots/Dot3/Face")->activeSelf());
    EXPECT_FALSE(e->world().findIncludingInactive("Dot1")->find("Face")->activeSelf());
}

TEST_F(Select, GlidesStandStillAtTimeScaleZeroAndAZeroEasingJumps) {
    launch(25);
    open();
    untilSettled();
    const float page1 = stripX();
    e->time().setTimeScale(0.f);
    script("0 key right\n");
    // The key is taken at time scale zero, but its glide makes no headway. Once the scale is back
    // at 1, the same glide finishes without further input.
    frames(30);
    EXPECT_FLOAT_EQ(stripX(), page1);
    e->time().setTimeScale(1.f);
    untilSettled();
    EXPECT_FLOAT_EQ(stripX(), page1 - 1280.f);

    swiper().easing = 0.f;
    script("0 key right\n");
    // Two frames and no untilSettled(): with zero easing the strip has to be in place already.
    frames(2);
    EXPECT_FLOAT_EQ(stripX(), page1 - 2 * 1280.f);
}

TEST_F(Select, TheStripFollowsTheFingerAndKeepsItsPageWhenTheWindowChanges) {
    launch(25);
    open();
    untilSettled();
    const float page1 = stripX();
    script("0 drag 900,360 700,360 1.0\n");
    frames(16);  // about half way
    const float dragged = stripX();
    // After 16 of the drag's 30 frames the finger has covered about 107 of its 200 px, which the
    // bounds of 80 and 120 enclose.
    EXPECT_LT(dragged, page1 - 80.f);
    EXPECT_GT(dragged, page1 - 120.f);
    untilSettled();
    // The finger is still down and no glide runs yet, so the wait above ends at once. These 40
    // frames outlast the rest of the drag; the second wait then covers the glide back.
    frames(40);
    untilSettled();
    EXPECT_FLOAT_EQ(stripX(), page1);  // 200 px is short of a fifth: back to the page

    script("0 key right\n");
    frames(2);
    untilSettled();
    e->setScreenSize({2560, 1080});
    frames(2);
    EXPECT_FLOAT_EQ(stripX(), 1280.f - 2560.f);  // page 2 of a screen twice as wide
    const Rect shown = level(2, 11)->getComponent<RectTransform>()->screenRect();
    EXPECT_GT(shown.x, 0.f);
    EXPECT_LT(shown.x + shown.width, 2560.f);
}

TEST_F(Select, ButtonsShowTheBestAwardOrAreFaintAndLocked) {
    launch(25, [](PreferencesStore& p) {
        p.setInt("award_for_level_1", 2);
        p.setInt("lvl_number_2", 1);
        p.setInt("lvl_number_3", 2);  // anything but 1 is locked
        p.setInt("lvl_number_4", 1);
        p.setInt("award_for_level_4", 3);
        p.setInt("lvl_number_5", 1);
        // A stored award of 0 must look the same as no award at all, as on level 2: an unlocked
        // button with an empty star row.
        p.setInt("award_for_level_5", 0);
        p.setInt("award_for_level_6", 3);  // an award without the unlock shows nothing
    });
    open();
    struct Case {
        int level;
        const char* stars;  // the star row made, or "" for none
        bool available;
    } cases[] = {{1, "LevelStars2", true}, {2, "LevelStars0", true}, {3, "", false},
                 {4, "LevelStars3", true}, {5, "LevelStars0", true}, {6, "", false}};
    for (const auto& c : cases) {
        SceneObject* b = level(1, c.level);
        ASSERT_NE(b, nullptr);
        auto* g = b->getComponent<goToLevel>();
        EXPECT_EQ(g->isAvailabel, c.available) << c.level;
        EXPECT_EQ(b->getComponent<Image>()->color().a, c.available ? 1.f : 0.2f) << c.level;
        EXPECT_EQ(b->find("Lock")->activeSelf(), !c.available) << c.level;
        EXPECT_EQ(b->find("Label")->getComponent<Text>()->text(), std::to_string(c.level));
        SceneObject* row = b->find(c.stars);
        if (*c.stars) {
            ASSERT_NE(row, nullptr) << c.level;
            int full = 0;
            // The row also holds the stars not earned, so only those showing the full sprite are
            // counted.
            for (SceneObject* star : row->children()) full += star->getComponent<Image>()->sprite().name == "star_full";
            // "LevelStars" has ten characters, so index 10 is the digit: "LevelStars2" expects 2
            // full stars.
            EXPECT_EQ(full, c.stars[10] - '0') << c.level;
        } else {
            for (SceneObject* child : b->children()) EXPECT_EQ(child->name().rfind("LevelStars", 0), std::string::npos);
        }
    }
    // Called directly, without a click, to show that the method itself refuses a locked level.
    level(1, 3)->getComponent<goToLevel>()->goToThisLevel();
    EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
}

}  // namespace
