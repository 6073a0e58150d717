// Delayed routines belong to the run they were started in: a restart (or a checkpoint
// return) in the middle of one leaves the new run alone.
#include <gtest/gtest.h>

#include "level/gameOver.h"
#include "level/yoba_boom_increaser.h"
#include "level_fixture.h"
#include "mechanisms/velocityPunch.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/physics/rigidbody.h"

using namespace tw;

namespace {

struct Runs : ::testing::Test {
    twtest::LevelWorld w;
    levelManager* lm = nullptr;

    void SetUp() override { lm = &w.load(1); }
    SceneObject& place(const std::string& tpl, const Vec3& at, const std::string& name) { return w.place(tpl, at, name); }
    int events(const std::string& type) { return static_cast<int>(w.engine->events().ofType(type).size()); }
    void runUntil(const std::string& event, int n = 1) {
        for (int f = 0; f < 90 && events(event) < n; ++f) w.frames(1);
        ASSERT_GE(events(event), n) << event;
    }
};

TEST_F(Runs, EveryRestartBeginsANewRunBeforeItsBroadcast) {
    const int first = lm->runGeneration();
    lm->restartLevel();
    EXPECT_EQ(lm->runGeneration(), first + 1);
    Handle<levelManager> ref(lm);
    EXPECT_TRUE(isCurrentRun(ref, first + 1));
    EXPECT_FALSE(isCurrentRun(ref, first));
    EXPECT_TRUE(isCurrentRun(Handle<levelManager>(), 7)) << "without a controller every run is current";
}

TEST_F(Runs, ARestartDuringTheBoomSecondKeepsTheNewRun) {
    SceneObject& hazard = place("hazard", Vec3(0, 0.5f, 0), "Spikes");
    hazard.transform().setLocalScale(Vec3(2, 1, 2));
    hazard.getComponent<gameOver>()->yobaRefMaker =
        Handle<yoba_boom_increaser>(w.at("Main Camera/HUD")->getComponent<yoba_boom_increaser>());
    SceneObject& ball = place("ball_1", Vec3(0, 2.5f, 0), "ball_base");
    runUntil("game_over_touched");
    w.frames(10);
    lm->restartLevel();  // 1/3 s into the boom second
    ball.transform().setPosition(Vec3(0, 2.5f, 6));  // out of the hazard's way
    w.frames(40);
    EXPECT_FALSE(lm->isLoose);
    EXPECT_TRUE(lm->isPlay);
    EXPECT_EQ(events("loss"), 0);
    EXPECT_FALSE(w.at("Main Camera/HUD/Loose")->activeSelf());
    EXPECT_GT(lm->currentTime, 1.f) << "the clock of the new run runs on";
}

TEST_F(Runs, ARestartOrACheckpointReturnTakesTheBoomPictureAway) {
    struct Case {
        const char* name;
        void (*reset)(levelManager&);
    };
    const Case cases[] = {
        {"restart", [](levelManager& m) { m.restartLevel(); }},
        {"checkpoint return", [](levelManager& m) { m.broadcast(&levelInterface::goToCheckPointHandle); m.beginNewRun(); }},
    };
    SceneObject& hazard = place("hazard", Vec3(0, 0.5f, 0), "Spikes");
    hazard.transform().setLocalScale(Vec3(2, 1, 2));
    hazard.getComponent<gameOver>()->yobaRefMaker =
        Handle<yoba_boom_increaser>(w.at("Main Camera/HUD")->getComponent<yoba_boom_increaser>());
    Image& boom = *w.at("Main Camera/HUD/Play/Boom")->getComponent<Image>();
    const Vec2 home = boom.rectTransform()->anchoredPosition();
    ASSERT_EQ(boom.color().a, 0.f) << "hidden until a boom";
    SceneObject& ball = place("ball_1", Vec3(0, 2.5f, 0), "ball_base");
    int touches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball.transform().setPosition(Vec3(0, 2.5f, 0));
        runUntil("game_over_touched", ++touches);
        w.frames(10);  // inside the boom second: shown and wandering
        ASSERT_EQ(boom.color().a, 1.f);
        ASSERT_NE(boom.rectTransform()->anchoredPosition(), home);
        c.reset(*lm);
        ball.transform().setPosition(Vec3(0, 2.5f, 6));  // out of the hazard's way
        w.frames(20);
        EXPECT_EQ(boom.color().a, 0.f);
        EXPECT_EQ(boom.rectTransform()->anchoredPosition(), home) << "back in its place, wandering no more";
    }
}

TEST_F(Runs, ABallBackOnTheFinishWinsTheRunOnce) {
    place("finish", Vec3(0, 0.5f, 0), "finish");
    SceneObject& ball = place("ball_1", Vec3(0, 2.5f, 0), "ball_base");
    runUntil("win");
    // It leaves the finish and lands on it again, as a ball that rolls back in.
    ball.transform().setPosition(Vec3(0, 2.5f, 0));
    w.frames(60);
    EXPECT_EQ(events("win"), 1);
    EXPECT_EQ(events("finish_touched"), 1);
    // A restarted run can win again.
    lm->restartLevel();
    ball.transform().setPosition(Vec3(0, 2.5f, 0));
    runUntil("win", 2);
}

TEST_F(Runs, ABallOnTwoHazardsLosesTheRunOnce) {
    // One hazard with the boom second, one without, side by side under the ball: both are
    // touched at once. Then the ball lands on a hazard again while the loss screen is up.
    SceneObject& boomy = place("hazard", Vec3(-0.6f, 0.5f, 0), "Spikes");
    boomy.transform().setLocalScale(Vec3(1.2f, 1, 2));
    boomy.getComponent<gameOver>()->yobaRefMaker =
        Handle<yoba_boom_increaser>(w.at("Main Camera/HUD")->getComponent<yoba_boom_increaser>());
    SceneObject& quick = place("hazard", Vec3(0.6f, 0.5f, 0), "Spikes2");
    quick.transform().setLocalScale(Vec3(1.2f, 1, 2));
    quick.getComponent<gameOver>()->addYoba = false;
    SceneObject& ball = place("ball_1", Vec3(0, 2.5f, 0), "ball_base");
    runUntil("game_over_touched", 2);
    w.frames(45);  // past the boom second
    ball.transform().setPosition(Vec3(0.6f, 2.5f, 0));
    runUntil("game_over_touched", 3);
    w.frames(45);
    EXPECT_EQ(events("loss"), 1);
    EXPECT_EQ(events("vibrate"), 1);
    EXPECT_TRUE(lm->isLoose);
    // A restarted run can lose again.
    lm->restartLevel();
    ball.transform().setPosition(Vec3(0.6f, 2.5f, 0));
    runUntil("loss", 2);
}

TEST_F(Runs, AWinPendingWhenTheLevelRestartsDoesNotOpenTheWinScreen) {
    place("finish", Vec3(0, 0.5f, 0), "finish");
    place("ball_1", Vec3(0, 2.5f, 0), "ball_base");
    runUntil("finish_touched");
    lm->restartLevel();  // in the frame between the contact and the win screen
    w.frames(3);
    EXPECT_EQ(events("win"), 0);
    EXPECT_TRUE(lm->isPlay);
}

TEST_F(Runs, APadsRecoveryFromBeforeARestartDoesNotArmItInTheNewRun) {
    SceneObject& floor = place("floor", Vec3(0, -0.5f, 0), "Floor");
    floor.transform().setLocalScale(Vec3(10, 1, 20));
    SceneObject& padObj = place("pad", Vec3(0, 0.3f, 0), "Pad");
    auto& pad = *padObj.getComponent<velocityPunch>();
    pad.force = 0.05f;  // a nudge: the ball stays on the pad
    place("ball_1", Vec3(0, 0.6f, 0), "ball_base");
    for (int f = 0; f < 30 && !pad.readyPunch; ++f) w.frames(1);
    ASSERT_TRUE(pad.readyPunch);
    w.engine->input().beginFrame();
    w.engine->input().pointerDown({10, 10});
    w.engine->frame();
    ASSERT_EQ(events("pad_fired"), 1);
    // A new run a moment after the punch. The ball never leaves the volume, so only the old
    // run's recovery sweep could arm the pad again.
    lm->broadcast(&levelInterface::goToCheckPointHandle);
    lm->beginNewRun();
    w.frames(20);  // past the old recovery's half second
    EXPECT_FALSE(pad.readyPunch) << "the old run's recovery re-armed the pad";
}

}  // namespace
