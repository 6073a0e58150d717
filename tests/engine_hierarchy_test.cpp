// A parent's moves reach its children however they joined it and whatever left it since.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "test_support.h"

using namespace tw;

namespace {

TEST(Hierarchy, AChildFollowsEveryMoveOfItsParentHoweverItJoined) {
    using Pair = std::pair<SceneObject*, SceneObject*>;  // the one moved, the one that must follow
    // Each case builds its own small tree and returns the object to move and the one expected to
    // follow.
    struct Case {
        const char* name;
        std::function<Pair(World&)> build;
    };
    const std::vector<Case> cases = {
        {"made under it",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             return {&p, &w.createObject("c", 0, &p)};
         }},
        {"given it as parent",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             SceneObject& c = w.createObject("c", 0);
             c.setParent(&p, false);
             return {&p, &c};
         }},
        {"a sibling left before",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             SceneObject& other = w.createObject("other", 0, &p);
             SceneObject& c = w.createObject("c", 0, &p);
             // The sibling leaves while the child stays, so the parent's list of children changes
             // around the one being watched.
             other.setParent(nullptr);
             return {&p, &c};
         }},
        {"a sibling was destroyed",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             SceneObject& c = w.createObject("c", 0, &p);
             // Destroyed at once, not at the end of the frame, so the moves below already run
             // without it.
             w.destroyImmediate(w.createObject("other", 0, &p));
             return {&p, &c};
         }},
        {"its only child left and came back",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             SceneObject& c = w.createObject("c", 0, &p);
             c.setParent(nullptr, false);
             c.setParent(&p, false);
             return {&p, &c};
         }},
        {"a grandchild",
         [](World& w) -> Pair {
             SceneObject& p = w.createObject("p", 0);
             // The inner object is made first and becomes the parent of the outer one. Moves of
             // the top object must pass through it.
             return {&p, &w.createObject("g", 0, &w.createObject("c", 0, &p))};
         }},
        {"the copy of a tree",
         [](World& w) -> Pair {
             SceneObject& original = w.createObject("tree", 0);
             w.createObject("c", 0, &original);
             SceneObject& copy = w.instantiate(original);
             // The child is taken from the copy, so one still tied to the original tree would not
             // follow.
             return {&copy, copy.children().front()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twtest::TestEngine e;
        const auto [mover, child] = c.build(e->world());
        // An offset from the parent is needed, as a child at the origin would not show a turn or a
        // change of scale.
        child->transform().setLocalPosition({1, 0, 0});
        // The moves build on one another. Besides the position, the version must change each time,
        // so that whoever remembers it can tell that the child has moved.
        const auto moves = [&](const char* how, auto&& move, const Vec3& expected) {
            SCOPED_TRACE(how);
            const unsigned before = child->transform().version();
            move(mover->transform());
            EXPECT_NE(child->transform().version(), before);
            const Vec3 at = child->transform().position();
            EXPECT_NEAR(at.x, expected.x, 1e-5f);
            EXPECT_NEAR(at.y, expected.y, 1e-5f);
            EXPECT_NEAR(at.z, expected.z, 1e-5f);
        };
        // The child sits 1 along x from its parent: with the parent at (0, 2, 0) it is at (1, 2,
        // 0), and with the parent at (0, 0, 3) it is at (1, 0, 3).
        moves("local position", [](Transform& t) { t.setLocalPosition({0, 2, 0}); }, {1, 2, 0});
        moves("world position", [](Transform& t) { t.setPosition({0, 0, 3}); }, {1, 0, 3});
        // A quarter turn about z takes the offset (1, 0, 0) to (0, 1, 0), added to the parent's
        // (0, 0, 3).
        moves("rotation", [](Transform& t) { t.setLocalRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 0, 1))); },
              {0, 1, 3});
        // The turn still holds, so doubling the scale stretches the turned offset to (0, 2, 0).
        moves("scale", [](Transform& t) { t.setLocalScale({2, 2, 2}); }, {0, 2, 3});
    }
}

}  // namespace
