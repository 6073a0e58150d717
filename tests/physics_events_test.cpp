// Trigger enter/exit pairs and first contacts: one event a touch, delivered to both sides
// inside the physics step, with changes made by handlers applied after the dispatch.
#include <gtest/gtest.h>

#include "physics_test_support.h"

using namespace tw;
using twtest::PhysicsScene;
using twtest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct Triggers : ::testing::Test, PhysicsScene {};

TEST_F(Triggers, OnePairOfEventsForEachPassageOnBothSides) {
    // The zone dips into the static floor: static against static must never count.
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& zone = box("zone", {0, 0.4f, 0}, {1, 1, 1}, true);
    SceneObject& b = ball("ball", {-3, 0.6f, 0}, false);
    body(b).setVelocity({3, 0, 0});
    steps(120);  // 2.4 s: through the zone and well past it
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball", "exit ball"}));
    EXPECT_EQ(rec(b).take(), (Lines{"enter zone", "exit zone"}));
    EXPECT_TRUE(rec(*world().find("floor")).take().empty());

    body(b).setVelocity({-3, 0, 0});  // back through it: a second pair
    steps(120);
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball", "exit ball"}));
}

TEST_F(Triggers, HandlersRunInsideThePhysicsStep) {
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    ball("ball", {0, 0, 0}, false);
    steps(1);
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball"}));
    EXPECT_TRUE(rec(zone).inPhysicsInCallback);
    EXPECT_FLOAT_EQ(rec(zone).deltaInCallback, Time::kFixedDeltaTime);
}

TEST_F(Triggers, ChildCollidersCountButBodilessAndKinematicOnesDoNot) {
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    // A static box inside the zone: no body on either side, no event.
    box("crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // A kinematic part crossing a static zone pairs with it no more than with a static box
    // (as Bullet's own filter has it; every zone of the game waits for the ball).
    SceneObject& sled = box("sled", {0, -0.5f, 0}, {0.5f, 0.2f, 0.5f});
    sled.addComponent<Rigidbody>().setIsKinematic(true);
    // A body with its collider on a child: the child's and the body's object both hear the
    // enter, and the zone sees the child's collider.
    SceneObject& cart = world().createObject("cart", 0);
    cart.transform().setPosition({0, 0.7f, 0});
    cart.addComponent<Rigidbody>().setUseGravity(false);
    cart.addComponent<Recorder>();
    SceneObject& wheel = world().createObject("wheel", 0, &cart);
    wheel.addComponent<SphereCollider>().setRadius(0.25f);
    wheel.addComponent<Recorder>();
    for (int f = 0; f < 3; ++f) {
        sled.transform().setPosition({0.1f * static_cast<float>(f), -0.5f, 0});
        steps(1);
    }
    EXPECT_EQ(rec(zone).take(), (Lines{"enter wheel"}));
    EXPECT_EQ(rec(wheel).take(), (Lines{"enter zone"}));
    EXPECT_EQ(rec(cart).take(), (Lines{"enter zone"}));
    EXPECT_EQ(rec(sled).take(), Lines{});
    EXPECT_EQ(wheel.getComponent<SphereCollider>()->attachedRigidbody(), cart.getComponent<Rigidbody>());
}

// Every way an overlap can end while the ball sits still inside the zone.
struct EndCase {
    const char* name;
    std::function<void(PhysicsScene&, SceneObject& zone, SceneObject& ball)> act;
    Lines zone, ball;      // what each side heard after the enter
    Lines zoneLater = {};  // what the zone hears in the steps after
};

TEST_F(Triggers, AnOverlapEndsAtOnceWhenEitherSideGoes) {
    const std::vector<EndCase> cases = {
        {"ball destroyed",
         [](PhysicsScene& s, SceneObject&, SceneObject& b) { s.world().destroyImmediate(b); },
         {"exit ball"},
         {}},
        {"ball destroyed at frame end",
         [](PhysicsScene& s, SceneObject&, SceneObject& b) {
             s.world().destroy(b);
             s.world().endOfFrame();
         },
         {"exit ball"},
         {}},
        {"ball deactivated",
         [](PhysicsScene&, SceneObject&, SceneObject& b) { b.setActive(false); },
         {"exit ball"},
         {}},
        {"ball's collider disabled",
         [](PhysicsScene&, SceneObject&, SceneObject& b) { b.getComponent<SphereCollider>()->setEnabled(false); },
         {"exit ball"},
         {}},
        {"zone destroyed",
         [](PhysicsScene& s, SceneObject& z, SceneObject&) { s.world().destroyImmediate(z); },
         {},
         {"exit zone"}},
        {"zone deactivated",
         [](PhysicsScene&, SceneObject& z, SceneObject&) { z.setActive(false); },
         {},
         {"exit zone"}},
        {"zone turned solid",
         [](PhysicsScene&, SceneObject& z, SceneObject&) { z.getComponent<BoxCollider>()->setTrigger(false); },
         {"exit ball"},
         {"exit zone"},
         {"hit ball"}},  // and the ball, inside it, now touches it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        SceneObject& zone = s.box("zone", {0, 0, 0}, {2, 2, 2}, true);
        SceneObject& b = s.ball("ball", {0, 0, 0}, false);
        s.steps(2);
        ASSERT_EQ(rec(zone).take(), (Lines{"enter ball"}));
        ASSERT_EQ(rec(b).take(), (Lines{"enter zone"}));
        Handle<Recorder> zr(&rec(zone)), br(&rec(b));
        c.act(s, zone, b);
        // Heard at once, not a step later (a destroyed side is gone by then).
        EXPECT_EQ(zr ? zr->log : Lines{}, c.zone);
        EXPECT_EQ(br ? br->log : Lines{}, c.ball);
        if (zr) zr->take();
        if (br) br->take();
        s.steps(3);
        EXPECT_EQ(zr ? zr->take() : Lines{}, c.zoneLater) << "no second exit, no re-enter";
    }
}

TEST_F(Triggers, ReactivatedBallEntersAgain) {
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& b = ball("ball", {0, 0, 0}, false);
    steps(2);
    b.setActive(false);
    steps(2);
    b.setActive(true);
    steps(2);
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball", "exit ball", "enter ball"}));
}

TEST_F(Triggers, PassOnceBoxClosesBehindTheBall) {
    // The box lets the ball through, turns solid in its exit handler, and the ball sent
    // back bounces off it: the switch made during the dispatch holds from the next step.
    SceneObject& gate = box("gate", {0, 0.5f, 0}, {1, 1, 1}, true);
    rec(gate).exitHook = [&](Collider& other) {
        if (other.compareTag("Player")) gate.getComponent<BoxCollider>()->setTrigger(false);
    };
    SceneObject& b = ball("ball", {-2, 0.5f, 0}, false);
    body(b).setVelocity({4, 0, 0});
    steps(60);
    EXPECT_EQ(rec(gate).take(), (Lines{"enter ball", "exit ball"}));
    EXPECT_GT(b.transform().position().x, 1.f);
    body(b).setVelocity({-4, 0, 0});
    steps(60);
    EXPECT_EQ(rec(gate).take(), (Lines{"hit ball"}));
    EXPECT_GT(b.transform().position().x, 0.9f) << "the closed box stops the ball";
}

TEST_F(Triggers, HandlerDestroyingTheBallCancelsItsOtherPendingEnters) {
    // Both zones are entered in the same step. The first handler destroys the ball: the
    // first zone hears the exit, the second never hears of the ball at all.
    SceneObject& first = box("first", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& second = box("second", {0, 0, 0}, {3, 3, 3}, true);
    SceneObject& b = ball("ball", {0, 0, 0}, false);
    rec(first).enterHook = [&](Collider& other) { world().destroyImmediate(other.object()); };
    Handle<SceneObject> gone(&b);
    steps(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(rec(first).take(), (Lines{"enter ball", "exit ball"}));
    EXPECT_TRUE(rec(second).take().empty());
    EXPECT_EQ(physics().bulletObjectCount(), 2) << "the body left the world after the dispatch";
    steps(2);
    EXPECT_TRUE(rec(first).take().empty());
}

TEST_F(Triggers, BodyMadeInAHandlerJoinsAfterTheDispatch) {
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    ball("ball", {0, 0, 0}, false);
    SceneObject* made = nullptr;
    int objectsDuringHandler = -1;
    rec(zone).enterHook = [&](Collider&) {
        if (made) return;
        made = &ball("late", {0, 0, 0}, false);
        objectsDuringHandler = physics().bulletObjectCount();
    };
    steps(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(objectsDuringHandler, 2);  // zone and ball only: nothing joined mid-dispatch
    EXPECT_EQ(physics().bulletObjectCount(), 3);
    steps(1);
    EXPECT_EQ(rec(zone).take(), (Lines{"enter ball", "enter late"}));
}

struct Contacts : ::testing::Test, PhysicsScene {};

TEST_F(Contacts, RestingAndRollingMakeOneFirstContact) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {60, 1, 4});
    SceneObject& b = ball("ball", {-25, 0.6f, 0});
    steps(50);
    body(b).setVelocity({4, 0, 0});
    steps(500);  // rolls about 20 units over the one floor box
    EXPECT_GT(b.transform().position().x, -15.f);
    EXPECT_EQ(rec(floor).take(), (Lines{"hit ball"}));
    EXPECT_EQ(rec(b).take(), (Lines{"hit floor"}));
}

TEST_F(Contacts, EveryBounceIsANewContact) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    floor.getComponent<BoxCollider>()->setMaterial({0.6f, 0.9f});
    SceneObject& b = ball("ball", {0, 2.5f, 0});
    b.getComponent<SphereCollider>()->setMaterial({0.6f, 0.9f});
    int hits = 0;
    float highestSinceHit = 0.f;
    bool leftFloorBetweenHits = true;
    rec(floor).hitHook = [&](const Collision&) {
        if (hits > 0 && highestSinceHit < 0.6f) leftFloorBetweenHits = false;
        ++hits;
        highestSinceHit = 0.f;
    };
    for (int i = 0; i < 200; ++i) {
        steps(1);
        highestSinceHit = std::max(highestSinceHit, b.transform().position().y);
    }
    EXPECT_GE(hits, 3);
    EXPECT_TRUE(leftFloorBetweenHits);
}

TEST_F(Contacts, SeparatedAndDroppedAgainIsASecondContact) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& b = ball("ball", {0, 1.f, 0});
    steps(60);
    b.transform().setPosition({0, 2.f, 0});
    steps(60);
    EXPECT_EQ(rec(floor).take(), (Lines{"hit ball", "hit ball"}));
}

TEST_F(Contacts, CollisionReportsTheImpactFromEachSide) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& b = ball("ball", {0, 3.f, 0});
    steps(100);
    ASSERT_EQ(rec(b).hits.size(), 1u);
    ASSERT_EQ(rec(floor).hits.size(), 1u);
    const Collision& mine = rec(b).hits[0];
    const Collision& its = rec(floor).hits[0];
    EXPECT_EQ(mine.collider.get(), floor.getComponent<BoxCollider>());
    EXPECT_FALSE(mine.rigidbody);  // the floor is static
    EXPECT_EQ(its.rigidbody.get(), &body(b));
    ASSERT_FALSE(mine.contacts.empty());
    // Normals point from the other collider towards the receiver.
    EXPECT_NEAR(mine.contacts[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(its.contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(mine.contacts[0].point.y, 0.f, 0.1f);  // a step's worth of sinking in at 7 m/s
    // Dropped from 2.5 above the floor: about sqrt(2 g h) = 7 m/s down as it arrived.
    EXPECT_NEAR(mine.relativeVelocity.y, -7.f, 0.35f);
    EXPECT_NEAR(its.relativeVelocity.y, 7.f, 0.35f);
    EXPECT_TRUE(rec(b).inPhysicsInCallback);
}

TEST_F(Contacts, SolidTurnedTriggerStopsTouchingAndLetsTheBallThrough) {
    SceneObject& lid = box("lid", {0, -0.5f, 0}, {4, 1, 4});
    SceneObject& b = ball("ball", {0, 0.6f, 0});
    steps(30);
    EXPECT_EQ(rec(lid).take(), (Lines{"hit ball"}));
    lid.getComponent<BoxCollider>()->setTrigger(true);
    steps(20);
    EXPECT_EQ(rec(lid).take(), (Lines{"enter ball"}));
    EXPECT_LT(b.transform().position().y, 0.f);
}

}  // namespace
