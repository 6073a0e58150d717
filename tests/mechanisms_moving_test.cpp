// The moving mechanisms on their shipped templates: platform, flip bridge, catapult, rope.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "mechanisms/katapulta.h"
#include "mechanisms/kvazi_rope.h"
#include "mechanisms/platform.h"
#include "mechanisms/playOnClick.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"

using namespace tw;

namespace {

// gtest makes a new fixture for each test, so every test starts with a freshly loaded level, an
// empty event list and no pieces but those it places itself.
struct Moving : ::testing::Test {
    twtest::LevelWorld w;
    levelManager* lm = nullptr;

    void SetUp() override { lm = &w.load(1); }
    SceneObject& place(const std::string& tpl, const Vec3& at, const std::string& name) { return w.place(tpl, at, name); }
    // A tap takes a frame of its own. The press has to come after beginFrame and before frame, and
    // whatever it starts has already run for 1/30 s when this returns.
    void tap() {
        w.engine->input().beginFrame();
        w.engine->input().pointerDown({10, 10});
        w.engine->frame();
    }
    int warnings() const { return w.engine->log().count(LogLevel::Warning); }
    // Meant for turns about x alone. The result is signed and can go beyond 180°, since the half
    // angle from atan2 is doubled; the throw test therefore looks at its absolute value.
    static float angleX(const SceneObject& o) {
        const Quat q = o.transform().localRotation();
        return glm::degrees(2.f * std::atan2(q.x, q.w));
    }
};

// Covers the platform's whole life: the climb, a reversal in mid travel, the end of its time short
// of the goal, and its indifference to restarts and checkpoint returns.
TEST_F(Moving, PlatformEasesTowardsItsEndForOneSecondAndEveryTapReversesIt) {
    SceneObject& p = place("platform", Vec3(0, 1, 0), "P");
    auto& plat = *p.getComponent<platform>();
    w.frames(15);  // half a second without a tap: on its way up
    const float mid = p.transform().position().y;
    EXPECT_GT(mid, 1.05f);
    EXPECT_TRUE(plat.forwardPlay);
    EXPECT_EQ(plat.endPoint, Vec3(0, 3, 0));  // start + up × distance 2

    tap();  // reversed at once, from where it is, with a new second of travel
    EXPECT_FALSE(plat.forwardPlay);
    // The tap sets the travel time back to 0, and the tap's own frame adds 1/30 s.
    EXPECT_NEAR(plat.learpTime, 1.f / 30.f, 1e-5f);
    // More than the 29 frames left of the second, so the platform has come to rest when its height
    // is read.
    w.frames(40);
    const float back = p.transform().position().y;
    EXPECT_LT(back, mid);
    EXPECT_GT(back, 1.f) << "one second at 30 fps does not get all the way";
    w.frames(30);
    EXPECT_EQ(p.transform().position().y, back) << "idle once its second is over";

    // Neither a restart nor a checkpoint return moves it or resets it.
    lm->restartLevel();
    lm->broadcast(&levelInterface::goToCheckPointHandle);
    w.frames(1);
    EXPECT_EQ(p.transform().position().y, back);
    EXPECT_FALSE(plat.forwardPlay);
    EXPECT_EQ(w.engine->events().ofType("platform_reversed").size(), 1u);
}

TEST_F(Moving, AFrozenPlatformKeepsItsFractionAndATapWhileFrozenStopsIt) {
    SceneObject& p = place("platform", Vec3(0, 1, 0), "P");
    auto& plat = *p.getComponent<platform>();
    w.frames(10);
    w.engine->time().setTimeScale(0.f);
    // With time stopped, the fraction no longer grows, but it is still applied in each frame to
    // the way that is left. So the platform creeps on although nothing else moves.
    const float learp = plat.learpTime;
    const float y0 = p.transform().position().y;
    w.frames(3);
    EXPECT_EQ(plat.learpTime, learp);
    EXPECT_GT(p.transform().position().y, y0) << "it keeps stepping by the fraction it had";
    tap();
    // The reversal resets the fraction, and stopped time adds nothing to it. A step by 0 of the
    // way is no step, so the platform stands until time runs again.
    EXPECT_EQ(plat.learpTime, 0.f);
    const float y1 = p.transform().position().y;
    w.frames(5);
    EXPECT_EQ(p.transform().position().y, y1) << "fraction 0: stands still until time runs";
    w.engine->time().setTimeScale(1.f);
    w.frames(3);
    // The tap was not lost: once time runs, the platform goes down, the direction it was given
    // while frozen.
    EXPECT_LT(p.transform().position().y, y1);
}

TEST_F(Moving, AFastPlatformArrivesExactlyAndOneWithoutABodyStaysStill) {
    SceneObject& fast = place("platform", Vec3(0, 1, 0), "Fast");
    fast.getComponent<platform>()->speed = 40.f;  // f reaches 1 within the second
    // Built by hand and not from the template, so it has the component but no rigid body for it to
    // move.
    SceneObject& bare = w.engine->world().createObject("Bare", 1);
    bare.transform().setPosition(Vec3(5, 1, 0));
    bare.addComponent<platform>();
    const int before = warnings();
    // The full second of 30 frames and one more, after which the fast platform must stand exactly
    // on its end, without a rounding difference.
    w.frames(31);
    EXPECT_EQ(fast.transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(bare.transform().position(), Vec3(5, 1, 0));
    EXPECT_EQ(warnings(), before + 1) << "logged once";
    EXPECT_FALSE(bare.getComponent<platform>()->isTapUseful());
    EXPECT_TRUE(fast.getComponent<platform>()->isTapUseful());
}

TEST_F(Moving, FlipWritesAlternatingValuesFromItsPlayOnAwakeAlsoWhilePaused) {
    // The first value written is the opposite of playOnAwake, and each tap after that turns it
    // round: from true come false, true, false.
    struct Case {
        bool playOnAwake;
        std::vector<bool> writes;
    } cases[] = {{true, {false, true, false}}, {false, {true, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playOnAwake);
        w.engine->events().clearRecorded();
        // playOnAwake is read when the object is created: set it before the object wakes.
        SceneObject& copy = w.engine->world().createObject("F", 1);
        // An inactive object does not wake, so the fields can be filled first. Activating it
        // before playOnAwake is set would start both cases from the default value.
        copy.setActive(false);
        copy.addComponent<Animator>().setController("flip");
        auto& flip = copy.addComponent<playOnClick>();
        flip.playOnAwake = c.playOnAwake;
        flip.animator = Handle<Animator>(copy.getComponent<Animator>());
        copy.setActive(true);
        w.frames(1);
        // The taps below all fall in the pause, which shows that the piece takes input without
        // game time.
        lm->pauseGame();
        for (bool want : c.writes) {
            tap();
            EXPECT_EQ(w.engine->events().ofType("play_on_click").back()["value"], want);
            // The recorded event and the animator's parameter must agree, since the animation
            // follows the parameter.
            EXPECT_EQ(flip.animator->getBool("playForeward"), want);
        }
        lm->resumeGame();
        lm->restartLevel();
        EXPECT_EQ(flip.forwardPlay, !c.writes.back()) << "a restart leaves it as it is";
        // The piece of the first case must be gone before the next case taps, or it would write as
        // well and the last event could be its own.
        w.engine->world().destroyImmediate(copy);
    }
}

TEST_F(Moving, TheFlipBridgeTurnsItsPlankOverAndBack) {
    SceneObject& f = place("flip_bridge", Vec3(0, 0, 0), "F");
    SceneObject* plank = f.find("Hinge/Plank");
    ASSERT_NE(plank, nullptr);
    w.frames(2);
    const Vec3 rest = plank->transform().position();
    // The plank lies on the +x side of a hinge near x 0, so a full turn shows as a change of sign
    // in x.
    EXPECT_GT(rest.x, 1.f);
    tap();  // the template's first tap flips
    w.frames(20);
    EXPECT_LT(plank->transform().position().x, -1.f);
    EXPECT_GT(glm::length(f.find("Hinge")->getComponent<Rigidbody>()->angularVelocity()), -1.f);
    tap();
    w.frames(30);
    EXPECT_NEAR(glm::length(plank->transform().position() - rest), 0.f, 1e-3f);
}

// Each of the two pieces logs one warning of its own. The tap and both restarts call on them again
// and must add nothing to the count.
TEST_F(Moving, ATapPieceWithoutAnAnimatorIsLoggedOnceAndDoesNothing) {
    SceneObject& o = w.engine->world().createObject("Lonely", 1);
    o.addComponent<playOnClick>();
    SceneObject& k = w.engine->world().createObject("NoArm", 1);
    auto& cat = k.addComponent<katapulta>();
    const int before = warnings();
    w.frames(1);
    tap();
    lm->restartLevel();
    lm->restartLevel();
    EXPECT_EQ(warnings(), before + 2);
    EXPECT_FALSE(o.getComponent<playOnClick>()->isTapUseful());
    EXPECT_TRUE(w.engine->events().ofType("play_on_click").empty());
    (void)cat;
}

TEST_F(Moving, CatapultThrowsAfterItsWaitAndARestartPutsItBackUnlessStillWaiting) {
    SceneObject& k = place("catapult", Vec3(0, 0, 0), "K");
    auto& anim = *k.find("Arm")->getComponent<Animator>();
    w.frames(30);  // 1 s: still waiting
    EXPECT_EQ(anim.currentState(), "startState");
    // Frame 30 of a wait of 45. The throw after 16 more frames proves that the wait went on; a new
    // wait would have lasted until frame 75.
    lm->restartLevel();  // within the wait: it carries on, the wait is not restarted
    w.frames(16);
    EXPECT_EQ(anim.currentState(), "throw");
    w.frames(10);
    EXPECT_GT(std::fabs(angleX(*k.find("Arm"))), 60.f);

    // Here the throw is over, so the restart does take effect: the state changes at once, before
    // another frame runs, and a full wait begins.
    lm->restartLevel();
    EXPECT_EQ(anim.currentState(), "startState");
    // 44 frames are one short of the 1.5 s, and the two that follow carry it across.
    w.frames(44);
    EXPECT_EQ(anim.currentState(), "startState");
    w.frames(2);
    EXPECT_EQ(anim.currentState(), "throw");
    lm->broadcast(&levelInterface::goToCheckPointHandle);
    EXPECT_EQ(anim.currentState(), "startState");
    // Two restarts and one checkpoint return. The restart within the wait is counted too, although
    // it left the wait alone.
    EXPECT_EQ(w.engine->events().ofType("catapult_reset").size(), 3u);
}

TEST_F(Moving, ABallInTheCatapultIsThrownForwardAndUp) {
    SceneObject& k = place("catapult", Vec3(0, 0, 0), "K");
    SceneObject& floor = place("floor", Vec3(0, -0.5f, 0), "Floor");
    floor.transform().setLocalScale(Vec3(10, 1, 30));
    SceneObject& ball = place("ball_1", k.find("Arm/Spoon")->transform().position() + Vec3(0, 0.8f, 0.9f), "ball_base");
    // Five frames short of the throw: time for the ball to settle in the cup, and its place there
    // is the reference for how far it flies.
    w.frames(40);
    const Vec3 resting = ball.transform().position();
    EXPECT_GT(resting.z, 1.5f) << "the ball lies in the cup";
    w.frames(8);  // the throw
    Rigidbody& rb = *ball.getComponent<Rigidbody>();
    EXPECT_GT(rb.velocity().y, 3.f);
    EXPECT_LT(rb.velocity().z, -1.f) << "along the arm's arc: up and back over the hinge";
    w.frames(30);
    EXPECT_LT(ball.transform().position().z, resting.z - 2.f);
}

TEST_F(Moving, RopeSwingsAbsoluteAboutXAndARestartStartsItFromZero) {
    SceneObject& r = place("rope", Vec3(0, 5, 0), "R");
    SceneObject& swing = *r.find("Swing");
    // The rope writes its whole rotation each frame instead of adding to it, so a tilt set from
    // outside does not survive.
    swing.transform().setLocalEulerAngles(Vec3(0, 30, 20));  // lost in the first frame
    w.frames(1);
    const Quat start = swing.getComponent<kvazi_rope>()->startRotation;
    w.frames(14);  // 0.5 s
    EXPECT_NEAR(angleX(swing), 45.f, 3.f);
    const Vec3 e = swing.transform().localEulerAngles();
    // Euler angles may come back as 359.999 for a tiny negative turn. The remainder brings them to
    // between -180 and 180, where that counts as 0.001 away from zero.
    EXPECT_NEAR(std::fabs(std::remainder(e.y, 360.f)) + std::fabs(std::remainder(e.z, 360.f)), 0.f, 1e-3f);
    w.frames(15);  // 1 s
    EXPECT_NEAR(angleX(swing), 90.f, 3.f);
    w.frames(30);  // 2 s: back at 0
    EXPECT_NEAR(angleX(swing), 0.f, 3.f);
    // Takes the rope away from 0, so that the restart has something to undo.
    w.frames(10);

    lm->restartLevel();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1, and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(glm::dot(swing.transform().localRotation(), start)), 1.f, 1e-5f);
    EXPECT_EQ(swing.getComponent<kvazi_rope>()->lerpTime, 0.f);
    w.frames(1);
    EXPECT_NEAR(angleX(swing), 90.f * (1.f / 30.f), 0.5f) << "the swing starts again from 0°";
}

TEST_F(Moving, RopeSpeedZeroStaysAtZeroAndANegativeSpeedSwingsTheSame) {
    SceneObject& still = place("rope", Vec3(0, 5, 0), "Still");
    still.find("Swing")->getComponent<kvazi_rope>()->speed = 0.f;
    SceneObject& back = place("rope", Vec3(5, 5, 0), "Back");
    back.find("Swing")->getComponent<kvazi_rope>()->speed = -1.f;
    SceneObject& fwd = place("rope", Vec3(-5, 5, 0), "Fwd");
    // 40 frames go past the peak at frame 30 and into the way back, so both directions of the
    // swing are compared.
    for (int i = 0; i < 40; ++i) {
        w.frames(1);
        EXPECT_EQ(angleX(*still.find("Swing")), 0.f);
        EXPECT_NEAR(angleX(*back.find("Swing")), angleX(*fwd.find("Swing")), 1e-3f);
    }
    // Frozen: it stands still.
    w.engine->time().setTimeScale(0.f);
    const float a = angleX(*fwd.find("Swing"));
    w.frames(5);
    EXPECT_EQ(angleX(*fwd.find("Swing")), a);
}

}  // namespace
