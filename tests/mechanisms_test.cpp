// The ball, the punch pad and the end triggers, on the shipped templates and real physics.
#include <gtest/gtest.h>

#include "level/gameOver.h"
#include "level/levelInterface.h"
#include "level/yoba_boom_increaser.h"
#include "level_fixture.h"
#include "mechanisms/ballMaterialSetter.h"
#include "mechanisms/velocityPunch.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/template_ref.h"
#include "progress/keys.h"
#include "test_support.h"

using namespace tw;

namespace {

struct Mechanisms : ::testing::Test {
    twtest::LevelWorld w;
    levelManager* lm = nullptr;
    SceneObject* ball = nullptr;

    void SetUp() override { lm = &w.load(1); }
    SceneObject& place(const std::string& tpl, const Vec3& at, const std::string& name = "") {
        SceneObject& o = w.engine->world().instantiate(w.engine->assets().prototype(tpl), at, Quat(1, 0, 0, 0));
        if (!name.empty()) o.setName(name);
        return o;
    }
    // A floor under everything and the ball at `at`, registered like a level's ball.
    void ballAt(const Vec3& at) {
        SceneObject& floor = place("floor", Vec3(0, -0.5f, 0));
        floor.transform().setLocalScale(Vec3(20, 1, 40));
        ball = &place("ball_1", at, "ball_base");
        w.frames(1);  // before-first-frame steps: the ball records its start and registers
    }
    Rigidbody& body() { return *ball->getComponent<Rigidbody>(); }
    void tap() {
        w.engine->input().beginFrame();
        w.engine->input().pointerDown({10, 10});
        w.engine->frame();
    }
    int count(const std::string& event) { return static_cast<int>(w.engine->events().ofType(event).size()); }
};

TEST_F(Mechanisms, TapSoundsAndVibratesEvenWhilePausedAndRetryPutsTheBallBackAtRest) {
    ballAt(Vec3(0, 0.3f, 0));
    tap();
    EXPECT_EQ(count("tap"), 1);
    EXPECT_EQ(w.engine->events().ofType("vibrate").back()["ms"], 25);
    lm->pauseGame();
    tap();
    EXPECT_EQ(count("tap"), 2);
    lm->resumeGame();

    const Vec3 start = ball->transform().position();
    body().setVelocity(Vec3(3, 0, 4));
    body().setAngularVelocity(Vec3(0, 0, 5));
    w.frames(20);
    const Quat turned = ball->transform().rotation();
    ASSERT_GT(glm::length(ball->transform().position() - start), 0.5f);
    lm->restartLevel();
    EXPECT_NEAR(glm::length(ball->transform().position() - start), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(body().velocity()), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(body().angularVelocity()), 0.f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(ball->transform().rotation(), turned)), 1.f, 1e-4f);  // orientation kept
}

TEST_F(Mechanisms, PadCatchesHoldsSnapsFiresAndRecatches) {
    SceneObject& padObj = place("pad", Vec3(0, 0.3f, 5), "Pad");
    auto& pad = *padObj.getComponent<velocityPunch>();
    pad.force = 0.05f;  // a nudge that leaves the ball on the pad
    ballAt(Vec3(0.3f, 1.2f, 5.2f));
    for (int i = 0; i < 30 && !pad.readyPunch; ++i) w.frames(1);
    ASSERT_TRUE(pad.readyPunch) << "the ball fell into the volume";
    EXPECT_EQ(count("pad_caught"), 1);

    w.frames(10);  // the hold pulls towards the centre and calms the ball
    EXPECT_LT(glm::length(ball->transform().position() - padObj.transform().position()), 0.3f);
    EXPECT_LE(pad.lerpTime, 1.f);
    w.frames(25);  // more than a second of game time: snapped onto the centre
    EXPECT_GT(pad.lerpTime, 1.f);
    EXPECT_NEAR(glm::length(ball->transform().position() - padObj.transform().position()), 0.f, 1e-4f);

    // Frozen time: the hold still zeroes the velocity but lerpTime stands still.
    w.engine->time().setTimeScale(0.f);
    const float held = pad.lerpTime;
    body().setVelocity(Vec3(0, 0, 2));
    w.frames(5);
    EXPECT_EQ(pad.lerpTime, held);
    EXPECT_NEAR(glm::length(body().velocity()), 0.f, 1e-6f);
    w.engine->time().setTimeScale(1.f);

    tap();
    EXPECT_FALSE(pad.readyPunch);
    EXPECT_EQ(count("pad_fired"), 1);
    w.frames(13);  // recovering: still unarmed just before half a second
    EXPECT_FALSE(pad.readyPunch);
    w.frames(3);  // the sweep finds the ball still on the pad; the hold starts over
    EXPECT_TRUE(pad.readyPunch);
    EXPECT_LT(pad.lerpTime, 0.1f);
}

TEST_F(Mechanisms, PunchGivesImpulseTowardsTheForwardPoint) {
    SceneObject& padObj = place("pad", Vec3(0, 0.3f, 5), "Pad");
    padObj.find("forwardPoint")->transform().setLocalPosition(Vec3(0, 3, 4));  // a 3-4-5 direction
    ballAt(Vec3(0, 0.3f, 5));
    auto& pad = *padObj.getComponent<velocityPunch>();
    for (int i = 0; i < 30 && !pad.readyPunch; ++i) w.frames(1);
    ASSERT_TRUE(pad.readyPunch) << "a ball that starts inside the volume enters it";
    tap();
    // Δv = impulse / mass = unit(0, 3, 4) · force · 0.1 / 0.1
    const Vec3 v = body().velocity();
    EXPECT_NEAR(v.y / v.z, 0.75f, 0.05f);
    EXPECT_NEAR(glm::length(v), pad.force, 0.6f);  // one physics step of gravity at most
}

TEST_F(Mechanisms, PadWithoutMagnetLetsTheBallRollButATapInsideStillFires) {
    SceneObject& padObj = place("pad", Vec3(0, 0.3f, 5), "Pad");
    auto& pad = *padObj.getComponent<velocityPunch>();
    pad.isMagnit = false;
    ballAt(Vec3(0, 0.3f, 2));
    body().setVelocity(Vec3(0, 0, 3));
    for (int i = 0; i < 60 && !pad.readyPunch; ++i) w.frames(1);
    ASSERT_TRUE(pad.readyPunch);
    EXPECT_GT(body().velocity().z, 2.f);  // not stopped
    tap();
    EXPECT_GT(body().velocity().y, 3.f);
    EXPECT_EQ(count("pad_fired"), 1);

    // A ball that leaves the volume disarms the pad.
    SceneObject& other = place("pad", Vec3(0, 0.3f, 12), "Pad2");
    auto& pad2 = *other.getComponent<velocityPunch>();
    pad2.isMagnit = false;
    lm->restartLevel();
    ball->transform().setPosition(Vec3(0, 0.3f, 10));
    body().setVelocity(Vec3(0, 0, 4));
    bool armed = false;
    for (int i = 0; i < 60; ++i) {
        w.frames(1);
        armed = armed || pad2.readyPunch;
        if (armed && !pad2.readyPunch) break;
    }
    EXPECT_TRUE(armed);
    EXPECT_FALSE(pad2.readyPunch);
    EXPECT_EQ(pad2.lerpTime, 0.f);
}

TEST_F(Mechanisms, TheFinishWinsAtContactAndOpensTheWinScreenOneFrameLater) {
    place("finish", Vec3(0, 0.5f, 0), "finish");
    ballAt(Vec3(0, 2.5f, 0));
    int frames = 0;
    while (count("finish_touched") == 0 && frames++ < 60) w.frames(1);
    ASSERT_EQ(count("finish_touched"), 1);
    EXPECT_TRUE(lm->isWin);
    EXPECT_TRUE(lm->isPlay);  // the clock still runs this frame
    EXPECT_EQ(w.prefs().getInt(keys::lvlNumber(2), 0), 1);
    w.frames(1);
    EXPECT_FALSE(lm->isPlay);
    EXPECT_TRUE(w.at("Main Camera/HUD/Win")->activeSelf());

    // A second contact of the won run: no second effect, win or star display.
    ball->transform().setPosition(Vec3(0, 2.5f, 0));
    body().setVelocity(Vec3(0.f));
    w.frames(40);
    EXPECT_EQ(count("finish_touched"), 1);
    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(w.at("Main Camera/HUD/Win/Panel/Awards")->children().size(), 1u);
    int effects = 0;
    for (SceneObject* o : w.engine->world().activeObjects()) effects += o->name() == "finish_effect";
    EXPECT_EQ(effects, 1);
    w.frames(30);  // the effect is gone 2 s after it came
    effects = 0;
    for (SceneObject* o : w.engine->world().activeObjects()) effects += o->name() == "finish_effect";
    EXPECT_EQ(effects, 0);
}

TEST_F(Mechanisms, BoomPictureThenTheLossOneSecondLaterAndAWinInBetweenDoesNotStopIt) {
    SceneObject& hazard = place("hazard", Vec3(0, 0.5f, 0), "Spikes");
    hazard.transform().setLocalScale(Vec3(2, 1, 2));
    auto* boom = w.at("Main Camera/HUD")->getComponent<yoba_boom_increaser>();
    ASSERT_NE(boom, nullptr);
    hazard.getComponent<gameOver>()->yobaRefMaker = Handle<yoba_boom_increaser>(boom);
    ballAt(Vec3(0, 2.5f, 0));
    int frames = 0;
    while (count("game_over_touched") == 0 && frames++ < 60) w.frames(1);
    ASSERT_EQ(count("game_over_touched"), 1);
    EXPECT_EQ(boom->yob_image_pref->color().a, 1.f);
    EXPECT_TRUE(boom->yobaAdded);
    const Vec3 before = boom->yob_image_pref->transform().position();
    w.frames(5);
    EXPECT_NE(boom->yob_image_pref->transform().position(), before);  // it wanders
    // A win during the wait: win screen first, the loss still comes.
    lm->doWin();
    lm->endLavel();
    EXPECT_TRUE(w.at("Main Camera/HUD/Win")->activeSelf());
    w.frames(20);
    EXPECT_FALSE(lm->isLoose);
    w.frames(6);
    EXPECT_TRUE(lm->isLoose);
    EXPECT_TRUE(w.at("Main Camera/HUD/Loose")->activeSelf());
    EXPECT_FALSE(w.at("Main Camera/HUD/Win")->activeSelf());
    EXPECT_EQ(w.prefs().getInt(keys::lvlNumber(2), 0), 1);  // the win's progress stays
    EXPECT_EQ(w.engine->events().ofType("vibrate").back()["ms"], 70);
}

TEST_F(Mechanisms, APitLosesAtTheNextFrameAndIgnoresAWonLevel) {
    place("pit", Vec3(0, -0.5f, 0), "pit").transform().setLocalScale(Vec3(10, 1, 10));
    ball = &place("ball_1", Vec3(0, 1.f, 0), "ball_base");
    int frames = 0;
    while (count("game_over_touched") == 0 && frames++ < 60) w.frames(1);
    ASSERT_EQ(count("game_over_touched"), 1);
    EXPECT_FALSE(lm->isLoose);
    w.frames(1);
    EXPECT_TRUE(lm->isLoose);

    lm->restartLevel();
    lm->doWin();
    ball->transform().setPosition(Vec3(0, 1.f, 0));
    frames = 0;
    while (count("game_over_touched") < 2 && frames++ < 60) w.frames(1);
    w.frames(3);
    EXPECT_FALSE(lm->isLoose);  // the level was won first
}

TEST_F(Mechanisms, AMissingSkinTemplateFallsBackToSkinOne) {
    w.prefs().setInt(keys::selectedMaterialID, 42);
    SceneObject& maker = place("ball_maker", Vec3(0, 1, 0), "BallMaker");
    SceneObject* made = maker.find("ball_base");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->compareTag("Player"));
    EXPECT_GE(w.engine->log().count(LogLevel::Warning), 1);
}

}  // namespace

namespace {

// Only the worn skin's ball template is built; one that cannot be built is reported by file
// and field, and the ball wears skin 1.
TEST(BallMaker, BuildsOnlyTheWornSkinAndReportsABrokenOneByFileAndField) {
    twtest::TestEngine e;
    e.dir.write("templates/good.json", R"({"object": {"name": "ball", "tag": "Player"}})");
    e.dir.write("templates/bad.json", R"({"object": {"name": "ball", "components": [{"type": "Rigidbody", "mass": "heavy"}]}})");
    e.dir.write("build.json", R"({"scenes": ["scenes/level.json"]})");
    e.dir.write("scenes/level.json", R"({"objects": [{"name": "BallMaker", "components": [
        {"type": "ballMaterialSetter", "templateArray": [{"template": "good"}, {"template": "bad"}, {"template": "absent"}]}]}]})");
    e->scenes().readBuildList();
    std::vector<std::string> errors;
    e->log().addListener([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error) errors.emplace_back(m);
    });
    const auto built = [&] {
        int n = 0;
        for (SceneObject* p : e->assets().prototypes()) n += p->name() == "ball";
        return n;
    };
    struct Case {
        int skin;
        const char* error;  // empty: none
    } cases[] = {
        {1, ""},
        {2, "bad.json: object 'ball': component 'Rigidbody': field 'mass': expected"},
        {3, "absent.json: cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        errors.clear();
        e->prefs().setInt(keys::selectedMaterialID, c.skin);
        ASSERT_TRUE(e->scenes().loadScene(0));
        e.frames(1);
        SceneObject* made = e->world().find("BallMaker")->find("ball_base");
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->compareTag("Player"));
        EXPECT_EQ(built(), 1);  // good.json only
        if (*c.error == 0) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("level.json: object 'BallMaker': component 'ballMaterialSetter': field 'templateArray'"),
                  std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// The level no longer builds every skin's ball, so each shipped one is built here.
TEST(BallMaker, EveryShippedSkinsBallBuilds) {
    twtest::TestEngine e(true);
    auto* maker = e->assets().prototype("ball_maker").getComponent<ballMaterialSetter>();
    ASSERT_NE(maker, nullptr);
    ASSERT_GE(maker->templateArray.size(), 15u);
    for (const TemplateRef& skin : maker->templateArray) {
        SCOPED_TRACE(skin.name());
        SceneObject& ball = skin.get(*e);
        EXPECT_TRUE(ball.compareTag("Player"));
        EXPECT_NE(ball.getComponent<Rigidbody>(), nullptr);
    }
}

}  // namespace
