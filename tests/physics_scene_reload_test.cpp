// A scene run after another one moves exactly as it does when it is the first: nothing of
// the earlier scene's physics (broadphase tree, pair order, step phase) carries into it.
#include <gtest/gtest.h>

#include "replay/level_replay.h"
#include "test_support.h"

namespace {

std::string pile(int rows) {
    std::string objects = R"({"name": "floor", "position": [0, -0.5, 0], "scale": [20, 1, 20],
        "components": [{"type": "BoxCollider"}]})";
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < 4; ++j) {
            const std::string at = "[" + std::to_string(0.37 * j + 0.05 * i) + ", " + std::to_string(1.0 + 1.1 * i) +
                                   ", " + std::to_string(0.21 * j) + "]";
            objects += R"(, {"name": "b)" + std::to_string(i * 4 + j) + R"(", "position": )" + at +
                       R"(, "components": [{"type": ")" + (j % 2 ? "SphereCollider" : "BoxCollider") +
                       R"("}, {"type": "Rigidbody", "mass": 1}]})";
        }
    return R"({"objects": [)" + objects + "]}";
}

std::string runPile(bool afterAnother) {
    twtest::TestEngine e;
    e.dir.write("build.json", R"({"scenes": ["scenes/other.json", "scenes/pile.json"]})");
    e.dir.write("scenes/other.json", pile(5));
    e.dir.write("scenes/pile.json", pile(3));
    e->scenes().readBuildList();
    if (afterAnother) {
        EXPECT_TRUE(e->scenes().loadScene(0));
        e.frames(97);
    }
    EXPECT_TRUE(e->scenes().loadScene(1));
    e.frames(120);
    return worldStateHash(*e);
}

TEST(PhysicsSceneReload, ASceneAfterAnotherMovesAsWhenItIsTheFirst) {
    EXPECT_EQ(runPile(true), runPile(false));
}

}  // namespace
