// Rigid bodies: teleports, impulse and force arithmetic, kinematic pushers, gravity,
// mesh colliders, scene files (and their errors), templates and repeatable runs.
#include <gtest/gtest.h>

#include <cstring>

#include "physics_test_support.h"
#include "platform/scene_loader.h"

using namespace tw;
using twtest::PhysicsScene;
using Lines = std::vector<std::string>;

namespace {

// GoogleTest builds a new fixture for each test, so every TEST_F starts with its own scene and can
// call the scene helpers without a prefix.
struct Bodies : ::testing::Test, PhysicsScene {};

// Checks the integration order over one step, then that speed holds once gravity is zero, then
// that a ball made with its gravity off ignores the world's.
TEST_F(Bodies, FreeFallFollowsGravityAndWritesThePoseBack) {
    SceneObject& b = ball("ball", {0, 10, 0});
    steps(1);
    // Semi-implicit Euler: v = g dt, then x += v dt.
    EXPECT_NEAR(body(b).velocity().y, -9.81f * 0.02f, 1e-5f);
    // The new speed is used for the move: 0.1962 * 0.02 puts the ball 0.003924 lower. Moving with
    // the old speed of 0 would leave it at exactly 10 after the first step.
    EXPECT_NEAR(b.transform().position().y, 10.f - 9.81f * 0.02f * 0.02f, 1e-5f);
    physics().setGravity({0, 0, 0});
    const Vec3 v = body(b).velocity();
    steps(5);
    EXPECT_NEAR(body(b).velocity().y, v.y, 1e-6f);
    SceneObject& still = ball("still", {5, 10, 0}, false);
    // Gravity is switched back on so that the second ball stays up because of its own setting and
    // not because there is none to feel.
    physics().setGravity({0, -9.81f, 0});
    steps(10);
    EXPECT_FLOAT_EQ(still.transform().position().y, 10.f);
}

// Drops each shape onto a floor and reads where its origin comes to rest, which shows how scale,
// centre and direction enter the collider's size.
TEST_F(Bodies, ShapesRestAtTheirScaledSize) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> shape;
        Vec3 scale;
        float restY;  // height of the object's origin once it lies on the floor (top at 0)
    };
    // The heights follow from the scaled half extents: a box 2 high scaled by 0.5 rests at 0.5, a
    // sphere of radius 0.5 under a largest scale of 2 rests at 1, and a standing capsule with half
    // height 1 scaled by 2 rests at 2. A box centred 0.5 above its origin has its origin on the
    // floor.
    const std::vector<Case> cases = {
        {"box scaled",
         [](SceneObject& o) {
             o.addComponent<BoxCollider>().setSize({1, 2, 1});
         },
         {1, 0.5f, 1},
         0.5f},
        {"box off centre",
         [](SceneObject& o) {
             o.addComponent<BoxCollider>().setCenter({0, 0.5f, 0});
         },
         {1, 1, 1},
         0.f},
        {"sphere takes the largest axis", [](SceneObject& o) { o.addComponent<SphereCollider>(); }, {2, 1, 1}, 1.f},
        {"capsule lying along z",
         [](SceneObject& o) {
             auto& c = o.addComponent<CapsuleCollider>();
             c.setRadius(0.25f);
             c.setDirection(2);
         },
         {1, 1, 1},
         0.25f},
        {"capsule standing, scaled",
         [](SceneObject& o) { o.addComponent<CapsuleCollider>().setRadius(0.25f); },
         {1, 2, 1},
         2.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a scene of its own, so pieces never land on one another.
        PhysicsScene s;
        // Centred at -0.5 and 1 high, the floor has its top at 0, so rest heights can be read
        // directly.
        s.box("floor", {0, -0.5f, 0}, {10, 1, 10});
        SceneObject& o = s.world().createObject("piece", 0);
        o.transform().setPosition({0, 3, 0});
        o.transform().setLocalScale(c.scale);
        c.shape(o);
        // Without this the standing capsule could topple and rest on its side, at a different
        // height.
        o.addComponent<Rigidbody>().setFreezeRotation(true);
        // 150 steps are 3 s, while a fall of 3 units takes about 0.8 s, which leaves time to
        // settle.
        s.steps(150);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.03f);
    }
}

TEST_F(Bodies, TimeScaleZeroStopsTheWorld) {
    e->time().setTargetFrameRate(30);  // the game's rate: one or two steps a frame
    SceneObject& b = ball("ball", {0, 10, 0});
    // The helper advances frames, not physics steps: at 30 frames a second three of them hold five
    // steps.
    steps(3);
    EXPECT_EQ(physics().stepCount(), 5u);  // 0.1 s of frames, 5 steps of 0.02 s
    e->time().setTimeScale(0.f);
    const Vec3 at = b.transform().position();
    // Ten frames pass, yet no scaled time builds up, so the step count and the position must both
    // stay exactly as they were.
    steps(10);
    EXPECT_EQ(physics().stepCount(), 5u);
    EXPECT_EQ(b.transform().position(), at);
    e->time().setTimeScale(1.f);
    steps(3);
    EXPECT_LT(b.transform().position().y, at.y);
}

// The wall stands between the start and the target, so a sweep from one to the other would report
// a hit on it, while the zone at the target must notice the ball in the very next step.
TEST_F(Bodies, SettingThePositionTeleportsWithoutSweepingAndKeepsTheVelocity) {
    SceneObject& wall = box("wall", {0, 0, 0}, {1, 4, 4});
    SceneObject& zone = box("zone", {5, 0, 0}, {1, 1, 1}, true);
    SceneObject& b = ball("ball", {-3, 0, 0}, false);
    body(b).setVelocity({1, 0, 0});
    steps(5);
    b.transform().setPosition({5, 0, 0});  // across the wall, into the zone
    EXPECT_EQ(body(b).velocity(), Vec3(1, 0, 0));
    steps(1);
    // The step carries on from the new place: 5 + 1 * 0.02 = 5.02.
    EXPECT_NEAR(b.transform().position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(body(b).velocity().x, 1.f, 1e-5f);
    EXPECT_TRUE(rec(wall).take().empty()) << "no sweep: the wall never saw the ball";
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball"}));
}

// With mass 2 and a step of 0.02 s, an impulse of 2 gives 2 / 2 = 1, a force of 100 gives 100 / 2
// * 0.02 = 1, and an acceleration of 50 gives 50 * 0.02 = 1. A velocity change of 2 ignores the
// mass.
TEST_F(Bodies, ImpulsesChangeVelocityAtOnceAndForcesOverOneStep) {
    struct Case {
        const char* name;
        ForceMode mode;
        Vec3 push;
        Vec3 atOnce;     // velocity right after the call
        Vec3 afterStep;  // velocity after one step
    };
    // Mass 2, step 0.02 s.
    const std::vector<Case> cases = {
        {"impulse", ForceMode::Impulse, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {"force", ForceMode::Force, {100, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {"acceleration", ForceMode::Acceleration, {50, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    // A push has to work both before the first step and on a body already being simulated, with
    // the same result, so every mode runs both ways.
    for (bool built : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (built ? " on a built body" : " before the first step"));
            PhysicsScene s;
            SceneObject& b = s.ball("ball", {0, 0, 0}, false);
            Rigidbody& rb = body(b);
            rb.setMass(2.f);
            if (built) s.steps(1);
            rb.addForce(c.push, c.mode);
            // Taking the length of the difference also catches a stray speed along y or z.
            EXPECT_NEAR(glm::length(rb.velocity() - c.atOnce), 0.f, 1e-5f);
            s.steps(1);
            // For the two instant modes this equals the value before the step, so a push that was
            // applied a second time by the step would show here.
            EXPECT_NEAR(glm::length(rb.velocity() - c.afterStep), 0.f, 1e-5f);
        }
    }
}

// The paddle is moved only by setting its position, so its speed has to be worked out from the
// moves: 0.04 / 0.02 = 2. The second half checks that the speed drops to zero with the moves and
// that the ball cannot shift the paddle.
TEST_F(Bodies, KinematicPusherCarriesItsSpeed) {
    // A paddle moved by code 0.04 a step (2 m/s) into a ball at rest.
    SceneObject& paddle = box("paddle", {-1.5f, 0, 0}, {1, 2, 2});
    Rigidbody& prb = paddle.addComponent<Rigidbody>();
    prb.setIsKinematic(true);
    SceneObject& b = ball("ball", {0, 0, 0}, false);
    // No friction and no bounce, so the ball leaves with the paddle's speed instead of springing
    // ahead.
    b.getComponent<SphereCollider>()->setMaterial({0.f, 0.f});
    // The gap is 0.5, between the paddle's face at -1 and the ball's edge at -0.5, so contact
    // comes after about 13 moves and the rest are pushing.
    for (int i = 0; i < 40; ++i) {
        paddle.transform().setPosition(paddle.transform().position() + Vec3(0.04f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(prb.velocity().x, 2.f, 1e-3f);
    // Pushing goes on for many steps, but only the first touch is reported.
    EXPECT_EQ(rec(b).take(), (Lines{"hit paddle"}));
    EXPECT_GE(body(b).velocity().x, 1.9f) << "pushed along at the paddle's speed";
    // Half the paddle plus the ball's radius is 1, so 0.9 allows a little overlap while still
    // proving the ball was not run through.
    EXPECT_GT(b.transform().position().x, paddle.transform().position().x + 0.9f);
    // A paddle left alone has no speed and gets nothing from the ball.
    steps(1);
    EXPECT_NEAR(glm::length(prb.velocity()), 0.f, 1e-6f);
    const Vec3 at = paddle.transform().position();
    body(b).setVelocity({-5, 0, 0});
    // At speed 5 the ball covers up to 3 units in these 0.6 s, enough to come back and strike the
    // paddle.
    steps(30);
    EXPECT_EQ(paddle.transform().position(), at);
}

TEST_F(Bodies, FreezeRotationKeepsTheBallUpright) {
    SceneObject& ramp = box("ramp", {0, 0, 0}, {20, 1, 4});
    // A negative turn about z lowers the +x side, so both balls head towards +x.
    ramp.transform().setLocalEulerAngles({0, 0, -20});
    SceneObject& rolling = ball("rolling", {-2, 2.5f, -1});
    // Two units from the other ball along z, and each has radius 0.5, so they share the ramp
    // without touching.
    SceneObject& sliding = ball("sliding", {-2, 2.5f, 1});
    body(sliding).setFreezeRotation(true);
    steps(100);
    EXPECT_GT(glm::length(body(rolling).angularVelocity()), 1.f);
    EXPECT_GT(rolling.transform().position().x, -1.f);
    // Compared exactly with the identity rotation (w comes first): a frozen body must not pick up
    // even a rounding error of spin.
    EXPECT_EQ(sliding.transform().rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(body(sliding).angularVelocity(), Vec3(0.f));
}

TEST_F(Bodies, MeshCollidersHoldBallsOnNamedAndInlineTriangles) {
    SceneObject& ground = world().createObject("ground", 0);
    // setMesh reports an unknown name by returning false, as the last line of the test confirms,
    // so a missing mesh stops the test here and not as a puzzling fall.
    ASSERT_TRUE(ground.addComponent<MeshCollider>().setMesh("plane"));
    SceneObject& shelf = world().createObject("shelf", 0);
    shelf.transform().setPosition({20, 2, 0});
    // Two triangles sharing a diagonal make a 2 by 2 square at the object's own height. The object
    // sits at 2, so a ball of radius 0.5 rests on it at 2.5.
    shelf.addComponent<MeshCollider>().setTriangles(
        {{{-1, 0, -1}, {1, 0, 1}, {1, 0, -1}}, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}});
    SceneObject& a = ball("a", {0, 2, 0});
    SceneObject& b = ball("b", {20, 4, 0});
    steps(100);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(b.transform().position().y, 2.5f, 0.03f);
    EXPECT_FALSE(ground.getComponent<MeshCollider>()->setMesh("no-such-mesh"));
}

// Bullet's triangle mesh shapes are meant for static geometry, so a dynamic body loses such a
// collider but is still simulated: it counts as one object and falls.
TEST_F(Bodies, MeshColliderOnADynamicBodyIsLeftOutWithAWarning) {
    SceneObject& o = world().createObject("rock", 0);
    o.addComponent<MeshCollider>().setMesh("cube");
    o.addComponent<Rigidbody>();
    // Read after the components are added, so the one extra warning must come from the step in
    // which the body is set up.
    const int warnings = e->log().count(LogLevel::Warning);
    steps(1);
    EXPECT_EQ(e->log().count(LogLevel::Warning), warnings + 1);
    EXPECT_EQ(physics().bulletObjectCount(), 1);  // the body alone
    EXPECT_LT(o.transform().position().y, 0.f);
}

// The template carries a collider and a body, so a prototype that reached the physics world would
// raise the object count to two.
TEST_F(Bodies, TemplatePrototypesMakeNoPhysicsUntilCopied) {
    e.dir.write("templates/marble.json", R"({"object": {"name": "marble", "tag": "Player",
        "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "mass": 3}]}})");
    e.dir.write("build.json", R"({"scenes": ["scenes/a.json"]})");
    e.dir.write("scenes/a.json", R"({"objects": [{"name": "maker", "components": [], "children": [
        {"name": "copy", "template": "marble", "position": [0, 5, 0]}]}]})");
    // The build list must be read before loading by number, and after the files above are written:
    // scene 0 is its first entry.
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    steps(1);
    EXPECT_EQ(physics().bulletObjectCount(), 1) << "the copy only, not the prototype";
    SceneObject* copy = world().findPath("maker/copy");
    ASSERT_NE(copy, nullptr);
    // The scene gives only a name and a position, so a mass of 3 can only have come from the
    // template.
    EXPECT_FLOAT_EQ(copy->getComponent<Rigidbody>()->mass(), 3.f);
    EXPECT_LT(copy->transform().position().y, 5.f);
}

TEST(PhysicsScenes, FieldsLoadFromSceneFiles) {
    twtest::TestEngine e;
    auto objects = buildSceneFile(*e, Json::parse(R"({"objects": [
        {"name": "pad", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 3],
                                        "center": [0, 0.5, 0], "material": {"friction": 0.1, "bounciness": 0.5}}]},
        {"name": "pill", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2},
                                        {"type": "Rigidbody", "mass": 2.5, "drag": 0.5, "angularDrag": 1,
                                         "useGravity": false, "isKinematic": true, "freezeRotation": true,
                                         "maxAngularVelocity": 20}]},
        {"name": "ramp", "components": [{"type": "MeshCollider", "mesh": "cube"}]},
        {"name": "step", "components": [{"type": "MeshCollider", "triangles": [[[0, 0, 0], [1, 0, 0], [0, 0, 1]]]}]}
    ]})"),
                                  "scenes/ok.json", 0);
    // Must hold before the indexing below, which relies on the objects coming back in the order of
    // the file.
    ASSERT_EQ(objects.size(), 4u);
    auto* pad = objects[0]->getComponent<BoxCollider>();
    EXPECT_TRUE(pad->isTrigger());
    EXPECT_EQ(pad->size(), Vec3(2, 1, 3));
    EXPECT_EQ(pad->center(), Vec3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(pad->material().bounciness, 0.5f);
    auto* pill = objects[1]->getComponent<CapsuleCollider>();
    // Direction 2 is the z axis, the same number the lying capsule uses in the rest height test.
    EXPECT_EQ(pill->direction(), 2);
    auto* rb = objects[1]->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_EQ(objects[2]->getComponent<MeshCollider>()->meshName(), "cube");
    EXPECT_EQ(objects[3]->getComponent<MeshCollider>()->triangles().size(), 1u);
    // Objects built this way are not yet attached to the world, and this test never attaches them,
    // so it has to discard them itself.
    for (SceneObject* o : objects) e->world().discardDetached(*o);
}

// Each row breaks one component, and the message must lead an asset author to the file, the object
// and the field, not just say that loading failed.
TEST(PhysicsScenes, BadFieldsNameTheFileObjectAndField) {
    struct Case {
        const char* component;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {R"({"type": "MeshCollider", "mesh": "teapot"})", {"mesh", "unknown mesh 'teapot'"}},
        {R"({"type": "MeshCollider", "triangles": [[[0, 0, 0], [1, 0, 0]]]})", {"triangles", "item 0", "three points"}},
        {R"({"type": "BoxCollider", "material": {"grip": 1}})", {"material", "unknown key 'grip'"}},
        {R"({"type": "BoxCollider", "material": {"friction": -1}})", {"material", "friction"}},
        {R"({"type": "SphereCollider", "radius": "big"})", {"radius"}},
        {R"({"type": "Rigidbody", "isKinematic": 1})", {"isKinematic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        twtest::TestEngine e;
        // Wraps the component in a minimal scene whose only object is named "thing", the name
        // looked for in the message below.
        const std::string scene =
            std::string(R"({"objects": [{"name": "thing", "components": [)") + c.component + "]}]}";
        try {
            buildSceneFile(*e, Json::parse(scene), "scenes/bad.json", 0);
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& err) {
            const std::string what = err.what();
            EXPECT_NE(what.find("scenes/bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("thing"), std::string::npos) << what;
            for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
        }
    }
}

TEST_F(Bodies, UnusableMassFallsBackToOneWithAWarning) {
    auto objects = buildSceneFile(*e, Json::parse(R"({"objects": [{"name": "lump",
        "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 0, "useGravity": false}]}]})"),
                                  "scenes/lump.json", 0);
    // Counted after the scene is built and before the object is attached, so the warning has to
    // come from attaching: a mass of 0 passes the loader.
    const int warnings = e->log().count(LogLevel::Warning);
    world().attach(*objects[0]);
    EXPECT_EQ(e->log().count(LogLevel::Warning), warnings + 1);
    Rigidbody& rb = *objects[0]->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb.mass(), 1.f);
    // Shows that the replacement mass is the one simulated: an impulse of 1 on mass 1 gives speed
    // 1. In Bullet a mass of 0 would make the body static and it would not move.
    rb.addImpulse({1, 0, 0});
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);
}

// A little level: a ball rolling down a slope of boxes, through triggers whose handlers
// kick it, past kinematic pushers moved every frame. Positions of every frame, as bits.
std::vector<float> runLevel() {
    // A new scene on each call, so nothing from the first run can carry over into the second.
    PhysicsScene s;
    // Boxes 1.6 long stand 1.5 apart, so neighbours overlap slightly and leave no gap for the ball
    // to drop through.
    for (int i = 0; i < 12; ++i) {
        SceneObject& step = s.box("step" + std::to_string(i), {i * 1.5f, -0.3f * i, 0}, {1.6f, 0.4f, 3});
        step.transform().setLocalEulerAngles({0, 0, -8});
    }
    std::vector<SceneObject*> pushers;
    for (int i = 0; i < 3; ++i) {
        SceneObject& p = s.box("pusher" + std::to_string(i), {3.f + i * 4.f, 0.f - i * 1.2f, 1.2f}, {0.5f, 1, 0.5f});
        p.addComponent<Rigidbody>().setIsKinematic(true);
        pushers.push_back(&p);
    }
    for (int i = 0; i < 4; ++i) {
        SceneObject& zone = s.box("kick" + std::to_string(i), {2.f + i * 4.f, 0.5f - i * 1.2f, 0}, {1, 2, 3}, true);
        // The index is captured by value because the hook runs long after this loop has ended.
        PhysicsScene::rec(zone).enterHook = [i](Collider& other) {
            // Colliders without a body are passed over. The sideways kick alternates, towards -z
            // in even zones and +z in odd ones.
            if (auto* rb = other.attachedRigidbody()) rb->addImpulse({0.2f, 0.5f, i % 2 ? 0.3f : -0.3f});
        };
    }
    SceneObject& ball = s.ball("ball", {0, 1.f, 0});
    std::vector<float> trace;
    for (int f = 0; f < 300; ++f) {
        for (std::size_t i = 0; i < pushers.size(); ++i) {
            // The path depends on the frame number and not on a clock, so it is the same in every
            // run. Adding the index puts the pushers out of step with each other.
            const float z = 1.2f * std::sin(0.05f * static_cast<float>(f) + static_cast<float>(i));
            Vec3 p = pushers[i]->transform().position();
            // Moved before the step, so that physics sees this frame's move and carries it into
            // the pushers' speed.
            pushers[i]->transform().setPosition({p.x, p.y, z});
        }
        s.steps(1);
        const Vec3 p = ball.transform().position();
        const Quat q = ball.transform().rotation();
        // Seven floats a frame, position first, giving 2100 over 300 frames. The determinism test
        // counts back from the end by this layout.
        trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return trace;
}

TEST(PhysicsDeterminism, TwoRunsGiveTheSameBits) {
    const std::vector<float> first = runLevel();
    const std::vector<float> second = runLevel();
    // The memcmp below reads the length of the first trace from both, so a shorter second one must
    // stop the test here.
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes with no tolerance: a difference in the last bit of any float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The run really went somewhere (the ball did not just sit at the start).
    const Vec3 start(first[0], first[1], first[2]);
    // The last frame starts seven floats from the end, at index 2093 of 2100, and its first three
    // are the position.
    const Vec3 end(first[first.size() - 7], first[first.size() - 6], first[first.size() - 5]);
    EXPECT_GT(glm::length(end - start), 3.f);
}

}  // namespace
