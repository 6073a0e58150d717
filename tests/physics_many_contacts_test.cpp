// More touching pairs at once than the physics world keeps room for ahead: the ones past that
// room must be simulated and reported like the rest.
#include <gtest/gtest.h>

#include "physics_test_support.h"

using namespace tw;
using Lines = std::vector<std::string>;

namespace {

struct ManyContacts : ::testing::Test, twtest::PhysicsScene {};

TEST_F(ManyContacts, FourHundredBallsOnOneFloorAllLandAlike) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 400; ++i)  // 1.5 apart: each touches the floor only
        balls.push_back(&ball("ball", {(i % 20) * 1.5f - 15, 2, (i / 20) * 1.5f - 15}));
    steps(150);
    const float restY = balls[0]->transform().position().y;
    EXPECT_NEAR(restY, 0.5f, 0.05f);
    int hits = 0;
    for (const std::string& line : rec(floor).take()) hits += line == "hit ball";
    EXPECT_EQ(hits, 400);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec(*balls[i]).take(), (Lines{"hit floor"}));
        // The same fall whichever pair got room ahead and whichever came later (only the
        // rounding of where each one lies differs).
        EXPECT_NEAR(balls[i]->transform().position().y, restY, 1e-4f);
        EXPECT_LT(body(*balls[i]).velocity().y, 1e-3f);
    }
}

}  // namespace
