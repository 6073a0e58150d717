// How a level's end looks and sounds: confetti and the win sting with a tick per star, the
// loss sting ringing out although the loss screen silences the listener, all following the
// sound switch; and a whole solved level heard through `--events`.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "level/checkZone.h"
#include "level/levelManager.h"
#include "level/yoba_boom_increaser.h"
#include "mechanisms/negativeBoxScript.h"
#include "level_fixture.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/mixer.h"
#include "platform/physics/collider.h"
#include "progress/GM.h"

namespace {

using twtest::LevelWorld;

std::vector<nlohmann::json> heard(tw::Engine& e, const std::string& clip) {
    std::vector<nlohmann::json> out;
    for (const auto& j : e.events().ofType("sound"))
        if (j.value("clip", "") == clip) out.push_back(j);
    return out;
}

std::size_t confetti(LevelWorld& w) {
    std::size_t n = 0;
    if (tw::SceneObject* k = w.at("Main Camera/HUD/Win/Konfeti"))
        for (auto* ps : k->getComponentsInChildren<tw::ParticleSystem>(true)) n += ps->particleCount();
    return n;
}

// Plays a list of steps on a level world: R restarts, C reaches the checkpoint and returns to
// it, and every other letter is a win, left to `win`.
void playSteps(LevelWorld& w, levelManager& lm, tw::SceneObject& zone, tw::SceneObject& ball, const char* steps,
               const std::function<void(char)>& win) {
    for (const char* step = steps; *step; ++step) {
        if (*step == 'R') {
            lm.restartLevel();
            w.frames(1);
        } else if (*step == 'C') {
            zone.getComponent<checkZone>()->onTriggerEnter(*ball.getComponent<tw::Collider>());
            lm.goToCheckPointHandle();
            w.frames(1);
        } else {
            win(*step);
        }
    }
}

TEST(LevelEffects, AWinShowsConfettiPlaysItsStingAndTicksEveryStarItEarns) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        LevelWorld w;
        GM::of(*w.engine).playMusic = soundOn;
        levelManager& lm = w.load(1);
        w.frames(30);  // one second: gold
        lm.doWin();
        lm.endLavel();
        w.frames(10);
        EXPECT_GT(confetti(w), 50u);
        w.frames(50);  // the star display has popped all three
        const auto sting = heard(*w.engine, "win");
        ASSERT_EQ(sting.size(), 1u);
        EXPECT_EQ(sting[0]["heard"], soundOn);
        const auto ticks = heard(*w.engine, "tick");
        EXPECT_EQ(ticks.size(), 3u);
        for (const auto& t : ticks) EXPECT_EQ(t["heard"], soundOn);
    }
}

// Every win puts the display of the best award under the award parent, alive (its stars pop
// and tick), whether it was made ready when the level started, after a restart or a return to
// the checkpoint, or is copied for a second win in one run. Before a win there is none; the
// displays of earlier wins stay and pop again when the win screen comes back.
TEST(LevelEffects, EachWinShowsItsOwnStarDisplayAfterARestartACheckpointOrASecondTouch) {
    struct Case {
        const char* steps;  // W: win at 75.5 s (silver), G: win at 50 s (gold), R: restart,
                            // C: reach the checkpoint and return to it
        std::vector<std::string> displays;
        std::size_t ticks;
    } cases[] = {
        {"W", {"Stars2"}, 2},
        {"WR", {"Stars2"}, 2},
        {"WRG", {"Stars2", "Stars3"}, 2 + 2 + 3},  // the first pops again with the screen
        {"WW", {"Stars2", "Stars2"}, 4},
        {"CG", {"Stars3"}, 3},
        {"GRW", {"Stars3", "Stars3"}, 3 + 3 + 3},  // gold kept: three stars again
        {"WCRGRW", {"Stars2", "Stars3", "Stars3"}, 2 + (2 + 3) + (2 + 3 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        LevelWorld w(2);
        levelManager& lm = w.load(1);
        tw::SceneObject& zone = w.place("checkpoint_zone", tw::Vec3(0, 0.32f, 0), "Checkpoint");
        tw::SceneObject& ball = w.place("ball_1", tw::Vec3(0, 0.3f, -20), "ball_base");
        w.frames(1);
        tw::SceneObject* awards = w.at("Main Camera/HUD/Win/Panel/Awards");
        ASSERT_NE(awards, nullptr);
        const auto displays = [&] {
            std::vector<std::string> names;
            for (const tw::SceneObject* o : awards->children())
                if (o->name().rfind("Stars", 0) == 0) names.push_back(o->name());
            return names;
        };
        EXPECT_TRUE(displays().empty());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w.engine->world().findIncludingInactive("Stars" + std::to_string(i)), nullptr);
        playSteps(w, lm, zone, ball, c.steps, [&](char step) {
            lm.currentTime = step == 'W' ? 75.5 : 50.0;
            w.engine->time().setTimeScale(0.f);
            w.frames(1);
            w.engine->time().setTimeScale(1.f);
            lm.doWin();
            lm.endLavel();
            ASSERT_TRUE(lm.tmpAwardRef);
            EXPECT_EQ(lm.tmpAwardRef->parent(), awards);
            EXPECT_TRUE(lm.tmpAwardRef->activeInHierarchy());
            w.frames(60);  // every star has popped
        });
        EXPECT_EQ(displays(), c.displays);
        EXPECT_EQ(heard(*w.engine, "tick").size(), c.ticks);
    }
}

// The confetti's room is taken and written before the win, whether the level just started,
// was restarted after a win or returned to its checkpoint: the win plays in it.
TEST(LevelEffects, TheConfettiPlaysInRoomPreparedBeforeTheWin) {
    for (const char* steps : {"", "WR", "C", "WCR"}) {
        SCOPED_TRACE(std::string("after '") + steps + "'");
        LevelWorld w(2);
        levelManager& lm = w.load(1);
        tw::SceneObject& zone = w.place("checkpoint_zone", tw::Vec3(0, 0.32f, 0), "Checkpoint");
        tw::SceneObject& ball = w.place("ball_1", tw::Vec3(0, 0.3f, -20), "ball_base");
        w.frames(1);
        const auto win = [&] {
            lm.doWin();
            lm.endLavel();
            w.frames(30);
        };
        playSteps(w, lm, zone, ball, steps, [&](char) { win(); });
        tw::SceneObject* k = w.at("Main Camera/HUD/Win/Konfeti");
        ASSERT_NE(k, nullptr);
        const auto systems = k->getComponentsInChildren<tw::ParticleSystem>(true);
        ASSERT_FALSE(systems.empty());
        std::vector<std::pair<const tw::Particle*, std::size_t>> room;
        for (const auto* ps : systems) {
            EXPECT_EQ(ps->particleCount(), 0u);
            EXPECT_GT(ps->particles().capacity(), 0u);
            room.push_back({ps->particles().data(), ps->particles().capacity()});
        }
        win();
        EXPECT_GT(confetti(w), 50u);
        for (std::size_t i = 0; i < systems.size(); ++i) {
            EXPECT_EQ(systems[i]->particles().data(), room[i].first);
            EXPECT_EQ(systems[i]->particles().capacity(), room[i].second);
        }
    }
}

TEST(LevelEffects, TheLossStingRingsOutAfterTheLossScreenSilencesTheListener) {
    LevelWorld w;
    w.load(1);
    levelManager& lm = *findLevelManager(*w.engine);
    w.frames(5);
    lm.doLoose();
    w.frames(1);
    auto* mixer = w.engine->module<tw::Mixer>();
    ASSERT_NE(mixer, nullptr);
    EXPECT_FALSE(mixer->audible()) << "the loss screen silences the level";
    const auto sting = heard(*w.engine, "fail");
    ASSERT_EQ(sting.size(), 1u);
    EXPECT_EQ(sting[0]["heard"], true);
    EXPECT_EQ(mixer->oneShotCount(), 1u) << "the sting plays on";
    EXPECT_EQ(mixer->voiceCount(), 1u);
    w.frames(60);  // 1.25 s later it has played out
    EXPECT_EQ(mixer->oneShotCount(), 0u);
    // A sound started while the listener is off is not heard at all.
    EXPECT_TRUE(mixer->playClip("click"));
    EXPECT_EQ(heard(*w.engine, "click").back()["heard"], false);
    EXPECT_EQ(mixer->oneShotCount(), 0u);
}

TEST(LevelEffects, TheBoomPictureFlashesTheScreenAsItAppears) {
    LevelWorld w;
    w.load(1);
    auto* boom = w.at("Main Camera/HUD")->getComponent<yoba_boom_increaser>();
    auto* flash = w.at("Main Camera/HUD/Play/BoomFlash")->getComponent<tw::Image>();
    ASSERT_TRUE(boom && flash);
    w.frames(3);
    EXPECT_EQ(flash->color().a, 0.f);
    boom->addYoba();
    w.frames(2);
    EXPECT_GT(flash->color().a, 0.5f);
    w.frames(20);
    EXPECT_EQ(flash->color().a, 0.f) << "gone again, while the picture stays";
    EXPECT_EQ(w.at("Main Camera/HUD/Play/Boom")->getComponent<tw::Image>()->color().a, 1.f);
}

TEST(LevelEffects, ACatapultSoundsAsItThrowsAndAPassOnceBoxAsItCloses) {
    LevelWorld w;
    w.load(1);
    tw::Engine& e = *w.engine;
    e.world().instantiate(e.assets().prototype("catapult"), tw::Vec3(0, 0, 20), tw::Quat(1, 0, 0, 0));
    tw::SceneObject& box = e.world().instantiate(e.assets().prototype("pass_once_box"), tw::Vec3(5, 0, 20), tw::Quat(1, 0, 0, 0));
    w.frames(30);
    EXPECT_TRUE(heard(e, "catapult").empty()) << "still waiting to throw";
    w.frames(25);  // its wait is 1.5 s
    ASSERT_EQ(heard(e, "catapult").size(), 1u);
    EXPECT_EQ(heard(e, "catapult")[0]["heard"], true);
    EXPECT_TRUE(heard(e, "box").empty());
    box.getComponent<negativeBoxScript>()->enablePlatform();
    ASSERT_EQ(heard(e, "box").size(), 1u);
}

std::string run(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

TEST(LevelEffects, ASolvedLevelIsHeardPadByPadUpToTheWinStingAndItsTicks) {
    twtest::TempDir dir;
    const std::string prefs = (dir.path() / "p.sqlite").string();
    const std::string solution = std::string(TAPWORKS_SOURCE_DIR) + "/assets/solutions/level_02.txt";
    const std::string out =
        run(std::string(TAPWORKS_BINARY) + " --headless --events --scene 2 --seconds 11 --prefs " + prefs + " --script " + solution);
    std::vector<std::string> order;
    bool won = false;
    std::size_t start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        const auto j = nlohmann::json::parse(out.substr(start, end - start), nullptr, false);
        start = end == std::string::npos ? out.size() : end + 1;
        if (j.is_discarded() || !j.is_object()) continue;
        if (j.value("event", "") == "win") won = true;
        if (j.value("event", "") == "sound" && j.value("heard", false)) order.push_back(j.value("clip", ""));
    }
    ASSERT_TRUE(won) << out.substr(0, 2000);
    const auto count = [&](const std::string& c) { return std::count(order.begin(), order.end(), c); };
    EXPECT_EQ(count("pad_fire"), 3) << "one throw per pad";
    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(count("tick"), 3) << "gold: three stars counted";
    EXPECT_GE(count("tap"), 3);
    const auto win = std::find(order.begin(), order.end(), "win");
    EXPECT_EQ(std::count(win, order.end(), "tick"), 3) << "the stars are counted after the sting starts";
}

}  // namespace
