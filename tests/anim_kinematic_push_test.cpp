// An animation that moves a kinematic body pushes the dynamic bodies in its way.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "test_support.h"

using namespace tw;

namespace {

TEST(AnimatedKinematic, ASlidingAnimatedWallPushesTheBallAlong) {
    twtest::TestEngine e;
    e.dir.write("animators/slide.json", R"({
      "parameters": [],
      "clips": {"slide": {"tracks": [{"property": "localPosition",
                                      "keys": [[0, [-2, 0.5, 0]], [2, [4, 0.5, 0]]]}]}},
      "layers": [{"name": "Base Layer", "defaultState": "slide",
                  "states": [{"name": "slide", "clip": "slide"}], "transitions": []}]})");
    e.dir.write("build.json", R"({"scenes": ["scenes/push.json"]})");
    e.dir.write("scenes/push.json", R"({"objects": [
      {"name": "floor", "position": [0, -0.5, 0], "scale": [30, 1, 30], "components": [{"type": "BoxCollider"}]},
      {"name": "wall", "position": [-2, 0.5, 0], "scale": [0.4, 1, 3], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "Animator", "controller": "slide"}]},
      {"name": "ball", "position": [0, 0.3, 0], "scale": [0.6, 0.6, 0.6], "components": [
        {"type": "Rigidbody", "mass": 0.1}, {"type": "SphereCollider", "radius": 0.5}]}]})");
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    SceneObject* ball = e->world().find("ball");
    e.frames(30);  // the wall moves 3 m/s and reaches the ball after about 0.5 s
    const float x = ball->transform().position().x;
    EXPECT_GT(x, 0.5f) << "the wall should have pushed the ball";
    EXPECT_GT(ball->getComponent<Rigidbody>()->velocity().x, 1.f);
    // Standing still at time scale 0: neither the wall nor the ball moves.
    e->time().setTimeScale(0.f);
    const Vec3 wallAt = e->world().find("wall")->transform().position();
    const Vec3 ballAt = ball->transform().position();
    e.frames(10);
    EXPECT_EQ(e->world().find("wall")->transform().position(), wallAt);
    EXPECT_EQ(ball->transform().position(), ballAt);
}

}  // namespace
