// Kinematic parts moved once a game frame (30 a second) against physics steps of 0.02 s:
// they push with their real speed in every step, so what rides on them stays on.
#include <gtest/gtest.h>

#include "physics_test_support.h"

using namespace tw;

namespace {

struct Kinematic : ::testing::Test {
    twtest::TestEngine e;
    World& world() { return e->world(); }

    SceneObject& part(const std::string& name, Vec3 pos, Vec3 size) {
        SceneObject& o = world().createObject(name, 0);
        o.transform().setPosition(pos);
        o.addComponent<Rigidbody>().setIsKinematic(true);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    SceneObject& ball(Vec3 pos) {
        SceneObject& o = world().createObject("ball", 0);
        o.transform().setPosition(pos);
        o.transform().setLocalScale(Vec3(0.6f));
        o.addComponent<SphereCollider>().setMaterial({0.8f, 0.f});
        o.addComponent<Rigidbody>().setMass(0.1f);
        return o;
    }
    static Rigidbody& body(SceneObject& o) { return *o.getComponent<Rigidbody>(); }
};

TEST_F(Kinematic, AnElevatorMovedEveryFrameCarriesTheBallWithoutBouncingItOff) {
    SceneObject& lift = part("lift", {0, 0, 0}, {3, 0.4f, 3});
    SceneObject& b = ball({0, 0.5f, 0});
    e.frames(30);  // the ball settles on the lift
    const float rest = b.transform().position().y - lift.transform().position().y;
    ASSERT_NEAR(rest, 0.5f, 0.02f);

    struct Leg {
        const char* name;
        float speed;  // m/s, up positive
    } legs[] = {{"up", 1.5f}, {"down", -1.5f}};
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        for (int f = 0; f < 45; ++f) {
            lift.transform().setPosition(lift.transform().position() + Vec3(0, leg.speed / 30.f, 0));
            e.frames(1);
            // The ball takes up the lift's speed (a lift that drops away lets it fall and land again).
            if (f < 12) continue;
            // Every step pushes with the lift's speed, whether the frame held one step or two.
            EXPECT_NEAR(body(lift).velocity().y, leg.speed, 0.02f) << "frame " << f;
            EXPECT_NEAR(body(b).velocity().y, leg.speed, 0.15f) << "frame " << f;
            // The ball rides on the lift: never left behind, never thrown off.
            const float gap = b.transform().position().y - lift.transform().position().y;
            EXPECT_NEAR(gap, rest, 0.05f) << "frame " << f;
        }
        e.frames(10);
        EXPECT_NEAR(body(lift).velocity().y, 0.f, 1e-5f) << "a lift left alone stands still";
        EXPECT_NEAR(b.transform().position().y - lift.transform().position().y, rest, 0.02f);
    }
}

TEST_F(Kinematic, ATurnedPartSpinsEvenlyAndQueriesSeeItWhereItsObjectIs) {
    SceneObject& arm = part("arm", {0, 0, 0}, {0.2f, 2, 0.2f});
    e.frames(2);
    for (int f = 0; f < 20; ++f) {
        arm.transform().setLocalEulerAngles(Vec3(3.f * static_cast<float>(f + 1), 0, 0));  // 90° a second
        e.frames(1);
        if (f == 0) continue;
        EXPECT_NEAR(body(arm).angularVelocity().x, glm::radians(90.f), 0.02f) << "frame " << f;
    }
    // Moved far away during a frame: a query right after the move finds it there at once.
    arm.transform().setPosition({10, 0, 0});
    EXPECT_EQ(PhysicsWorld::of(*e).overlapBox({10, 0, 0}, Vec3(0.3f)).size(), 1u);
    EXPECT_TRUE(PhysicsWorld::of(*e).overlapBox({0, 0, 0}, Vec3(0.3f)).empty());
    e.frames(3);
    EXPECT_EQ(PhysicsWorld::of(*e).overlapBox({10, 0, 0}, Vec3(0.3f)).size(), 1u);
}

TEST_F(Kinematic, AMoveMadeWhileFrozenWaitsAndThenGlidesInsteadOfKicking) {
    SceneObject& lift = part("lift", {0, 0, 0}, {3, 0.4f, 3});
    SceneObject& b = ball({0, 0.5f, 0});
    e.frames(30);
    e->time().setTimeScale(0.f);
    lift.transform().setPosition({0, 0.05f, 0});
    e.frames(5);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f) << "nothing steps at time scale 0";
    e->time().setTimeScale(1.f);
    e.frames(1);
    // 5 cm over one frame is 1.5 m/s, not 2.5 m/s in a single step.
    EXPECT_LT(body(lift).velocity().y, 1.6f);
    e.frames(20);
    EXPECT_NEAR(b.transform().position().y - lift.transform().position().y, 0.5f, 0.02f);
}

// A part moved from fixedUpdate is where it was put by the end of that very step (the move
// is meant for that step), so it pushes with its real speed and never trails behind.
class StepMover : public Component {
public:
    float perStep = 0.1f;
    void fixedUpdate() override { transform().setPosition(transform().position() + Vec3(perStep, 0, 0)); }
};

TEST_F(Kinematic, APartMovedInFixedUpdateArrivesInThatStep) {
    SceneObject& sled = part("sled", {0, 0, 0}, {1, 0.2f, 1});
    sled.addComponent<StepMover>();
    e.frames(1);
    for (int f = 0; f < 12; ++f) {  // frames of one step and of two
        e.frames(1);
        EXPECT_NEAR(body(sled).velocity().x, 5.f, 1e-3f) << "frame " << f;
    }
}

}  // namespace
