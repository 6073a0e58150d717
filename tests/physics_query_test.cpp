// Sphere sweeps and box overlaps: every collider, triggers included, in a fixed order.
#include <gtest/gtest.h>

#include "physics_test_support.h"

using namespace tw;
using twtest::PhysicsScene;

namespace {

struct Queries : ::testing::Test, PhysicsScene {
    static std::vector<std::string> names(const std::vector<Handle<Collider>>& cs) {
        std::vector<std::string> out;
        for (const auto& c : cs) out.push_back(c ? c->object().name() : "<gone>");
        return out;
    }
};

TEST_F(Queries, SphereCastFindsEverythingAlongTheWayNearestFirst) {
    // A punch pad's case: the sweep starts inside the pad's own trigger and inside the ball.
    box("far", {4, 0, 0}, {1, 1, 1}, true);
    box("near", {2, 0, 0}, {1, 1, 1});
    box("beyond", {8, 0, 0}, {1, 1, 1});
    box("aside", {2, 2, 0}, {1, 1, 1});
    box("pad", {0, 0, 0}, {1, 1, 1}, true);
    ball("ball", {0, 0, 0}, false);
    const auto hits = physics().sphereCastAll({0, 0, 0}, 0.2f, {2, 0, 0}, 5.f);  // direction need not be unit
    ASSERT_EQ(hits.size(), 4u);
    const std::vector<std::pair<std::string, float>> want = {
        {"pad", 0.f}, {"ball", 0.f}, {"near", 1.3f}, {"far", 3.3f}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].first);
        ASSERT_TRUE(hits[i].object);
        EXPECT_EQ(hits[i].object->name(), want[i].first);
        EXPECT_EQ(&hits[i].collider->object(), hits[i].object.get());
        EXPECT_NEAR(hits[i].distance, want[i].second, 2e-3f);
    }
    EXPECT_EQ(hits[1].rigidbody.get(), world().find("ball")->getComponent<Rigidbody>());
    EXPECT_FALSE(hits[2].rigidbody);
    EXPECT_NEAR(hits[2].point.x, 1.5f, 2e-3f);
    EXPECT_NEAR(hits[2].normal.x, -1.f, 1e-3f);
    // Into a kept list: the same hits, whatever the list held before, cast after cast.
    std::vector<RaycastHit> kept(3);
    for (int i = 0; i < 2; ++i) {
        physics().sphereCastAll({0, 0, 0}, 0.2f, {2, 0, 0}, 5.f, kept);
        ASSERT_EQ(kept.size(), hits.size());
        for (std::size_t k = 0; k < hits.size(); ++k) {
            EXPECT_EQ(kept[k].object.get(), hits[k].object.get());
            EXPECT_EQ(kept[k].distance, hits[k].distance);
        }
    }
    physics().sphereCastAll({0, 0, -5}, 0.2f, {0, 0, -1}, 1.f, kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(Queries, SphereCastSeesMovesMadeThisFrameAndNamesTheChildCollider) {
    // A body whose colliders sit on two children: each hit names its own child.
    SceneObject& cart = world().createObject("cart", 0);
    cart.addComponent<Rigidbody>().setIsKinematic(true);
    for (const auto& [name, z] : {std::pair{"first", 2.f}, std::pair{"second", 4.f}}) {
        SceneObject& child = world().createObject(name, 0, &cart);
        child.transform().setLocalPosition({0, 0, z});
        child.addComponent<BoxCollider>();
    }
    steps(1);
    cart.transform().setPosition({0, 10, 0});  // moved by code, no step since
    const auto hits = physics().sphereCastAll({0, 10, -2}, 0.2f, {0, 0, 1}, 10.f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->object().name(), "first");
    EXPECT_NEAR(hits[0].distance, 3.3f, 2e-3f);
    EXPECT_EQ(hits[1].collider->object().name(), "second");
    EXPECT_NEAR(hits[1].distance, 5.3f, 2e-3f);
    EXPECT_EQ(hits[1].rigidbody.get(), cart.getComponent<Rigidbody>());
    EXPECT_TRUE(physics().sphereCastAll({0, 0, -2}, 0.2f, {0, 0, 1}, 10.f).empty()) << "nothing left at the old place";
}

TEST_F(Queries, OverlapBoxFindsTouchingCollidersOfEveryKindInCreationOrder) {
    box("block", {0, 0, 0}, {1, 1, 1});
    SceneObject& orb = world().createObject("orb", 0);
    orb.transform().setPosition({1.4f, 0, 0});
    auto& sphere = orb.addComponent<SphereCollider>();
    sphere.setRadius(0.3f);
    sphere.setTrigger(true);
    box("corner", {1.2f, 0, 1.2f}, {0.4f, 0.4f, 0.4f});
    box("far", {5, 0, 0}, {1, 1, 1});
    SceneObject& ground = world().createObject("ground", 0);
    ground.transform().setPosition({0, -3, 0});
    ground.addComponent<MeshCollider>().setMesh("plane");
    ball("ball", {0, 0.2f, 0}, false);

    EXPECT_EQ(names(physics().overlapBox({0.7f, 0, 0}, {0.5f, 0.5f, 0.5f})),
              (std::vector<std::string>{"block", "orb", "ball"}));
    EXPECT_EQ(names(physics().overlapBox({0, -3, 0}, {1, 0.5f, 1})), (std::vector<std::string>{"ground"}));
    // A long thin box reaches the corner only when turned onto the diagonal.
    EXPECT_EQ(names(physics().overlapBox({0, 0, 0}, {1.6f, 0.1f, 0.1f})),
              (std::vector<std::string>{"block", "orb", "ball"}));
    EXPECT_EQ(names(physics().overlapBox({0, 0, 0}, {1.6f, 0.1f, 0.1f}, eulerDegrees({0, -45, 0}))),
              (std::vector<std::string>{"block", "corner", "ball"}));
    // Gone colliders drop out at once.
    world().destroyImmediate(orb);
    EXPECT_EQ(names(physics().overlapBox({0.7f, 0, 0}, {0.5f, 0.5f, 0.5f})),
              (std::vector<std::string>{"block", "ball"}));
}

TEST_F(Queries, AColliderFollowsEveryMoveOfTheObjectsAboveIt) {
    // Static colliders deep under plain objects: a move anywhere up the chain, a reparent, and
    // a move of the new parent each carry them along; a sibling tree stays put.
    SceneObject& top = world().createObject("top", 0);
    SceneObject& mid = world().createObject("mid", 0, &top);
    SceneObject& leaf = box("leaf", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    leaf.setParent(&mid, false);
    SceneObject& other = world().createObject("other", 0);
    box("still", {0, 0, 3}, {0.2f, 0.2f, 0.2f}).setParent(&other, true);
    steps(1);
    auto at = [&](Vec3 p) { return names(physics().overlapBox(p, Vec3(0.05f))); };
    EXPECT_EQ(at({0, 0, 0}), (std::vector<std::string>{"leaf"}));
    top.transform().setPosition({5, 0, 0});
    steps(1);
    EXPECT_EQ(at({5, 0, 0}), (std::vector<std::string>{"leaf"}));
    mid.transform().setLocalRotation(eulerDegrees({0, 90, 0}));
    mid.transform().setLocalPosition({0, 2, 0});
    steps(1);
    EXPECT_EQ(at({5, 2, 0}), (std::vector<std::string>{"leaf"}));
    leaf.setParent(&other, false);  // keeps its local pose under a parent at the origin
    steps(1);
    EXPECT_EQ(at({0, 0, 0}), (std::vector<std::string>{"leaf"}));
    EXPECT_TRUE(at({5, 2, 0}).empty());
    other.transform().setPosition({0, -4, 0});
    steps(1);
    EXPECT_EQ(at({0, -4, 0}), (std::vector<std::string>{"leaf"}));
    EXPECT_EQ(at({0, -4, 3}), (std::vector<std::string>{"still"}));
}

TEST_F(Queries, AColliderTakesEveryNewScaleFromItselfOrAbove) {
    // A unit box doubled by a scale set on it, on a parent or grandparent, or by a new scaled
    // parent: its own object, a body of its own, or a body above it all grow with it.
    enum class Holder { Static, OwnBody, BodyAbove };
    enum class Change { Own, Parent, Grandparent, NewParent };
    const char* holders[] = {"static", "own body", "body above"};
    const char* changes[] = {"own", "parent", "grandparent", "new parent"};
    for (const Holder holder : {Holder::Static, Holder::OwnBody, Holder::BodyAbove})
        for (const Change change : {Change::Own, Change::Parent, Change::Grandparent, Change::NewParent}) {
            SCOPED_TRACE(std::string(holders[static_cast<int>(holder)]) + ", " + changes[static_cast<int>(change)]);
            PhysicsScene s;
            SceneObject& grand = s.world().createObject("grand", 0);
            SceneObject& parent = s.world().createObject("parent", 0, &grand);
            SceneObject& piece = s.world().createObject("piece", 0, &parent);
            piece.addComponent<BoxCollider>();
            if (holder == Holder::OwnBody) piece.addComponent<Rigidbody>().setIsKinematic(true);
            if (holder == Holder::BodyAbove) parent.addComponent<Rigidbody>().setIsKinematic(true);
            SceneObject& big = s.world().createObject("big", 0);
            big.transform().setLocalScale(Vec3(2.f));
            s.steps(1);
            auto at = [&](float x) { return names(s.physics().overlapBox({x, 0, 0}, Vec3(0.05f))); };
            ASSERT_TRUE(at(0.8f).empty());
            switch (change) {
                case Change::Own: piece.transform().setLocalScale(Vec3(2.f)); break;
                case Change::Parent: parent.transform().setLocalScale(Vec3(2.f)); break;
                case Change::Grandparent: grand.transform().setLocalScale(Vec3(2.f)); break;
                case Change::NewParent: piece.setParent(&big, false); break;
            }
            s.steps(1);
            EXPECT_EQ(at(0.8f), (std::vector<std::string>{"piece"}));
            EXPECT_TRUE(at(1.2f).empty());
        }
}

TEST_F(Queries, AStaticColliderFollowsItsObjectAfterItsNeighbourLeaves) {
    // Two colliders on one object: switching one off must not leave the other blind to later
    // moves, whether it moves in the same frame, a step later, or between steps.
    struct Case {
        const char* name;
        bool stepBeforeMove;
        bool stepAfterMove;
    };
    for (const Case& k : {Case{"same frame", false, true}, Case{"a step later", true, true},
                          Case{"between steps", true, false}}) {
        SCOPED_TRACE(k.name);
        SceneObject& post = box("post", {0, 0, 0}, {0.4f, 0.4f, 0.4f});
        auto& second = post.addComponent<SphereCollider>();
        second.setRadius(0.2f);
        steps(1);
        second.setEnabled(false);
        if (k.stepBeforeMove) steps(1);
        post.transform().setPosition({0, 6, 0});
        if (k.stepAfterMove) steps(1);
        EXPECT_EQ(names(physics().overlapBox({0, 6, 0}, Vec3(0.05f))), (std::vector<std::string>{"post"}));
        EXPECT_TRUE(physics().overlapBox({0, 0, 0}, Vec3(0.05f)).empty());
        world().destroyImmediate(post);
        steps(1);
    }
}

}  // namespace
