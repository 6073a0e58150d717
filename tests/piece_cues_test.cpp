// What the player sees and hears of the pieces on their shipped templates: a pad lights while a
// tap would throw (holding the ball; a pad without magnet only while the ball passes over it),
// every tap-driven or passive piece that acts makes its own sound, and the camera looks ahead
// to the next piece without losing the ball.
#include <gtest/gtest.h>

#include "level/cameraGuide.h"
#include "level/zoneSwitch.h"
#include "level_fixture.h"
#include "mechanisms/padGlow.h"
#include "mechanisms/platform.h"
#include "mechanisms/platformGuide.h"
#include "mechanisms/velocityPunch.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/rigidbody.h"

using namespace tw;

namespace {

// Every test starts from a freshly loaded level 1 and places the pieces it needs into it.
struct Cues : ::testing::Test {
    twtest::LevelWorld w;
    void SetUp() override { w.load(1); }
    // The press goes in before the frame runs, so a tap also advances the game by one frame. No
    // release is sent.
    void tap() {
        w.engine->input().beginFrame();
        w.engine->input().pointerDown({10, 10});
        w.engine->frame();
    }
    // The count covers the whole event log and is not reset between taps, so a second sound reads
    // as 2. An event without a clip or a heard flag is left out.
    int heard(const std::string& clip) {
        int n = 0;
        for (const auto& j : w.engine->events().ofType("sound"))
            if (j.value("clip", "") == clip && j.value("heard", false)) ++n;
        return n;
    }
    // The pad must have a child "Rim" with a MeshRenderer, as neither lookup is checked for null.
    static std::string rimOf(SceneObject& pad) { return pad.find("Rim")->getComponent<MeshRenderer>()->sharedMaterial()->name(); }
};

TEST_F(Cues, AMagnetPadGlowsWhileItHoldsTheBallAndGoesDarkWhenItThrows) {
    SceneObject& pad = w.place("pad", Vec3(0, 0.3f, 0), "Pad");
    w.place("floor", Vec3(0, -0.5f, 0), "Floor").transform().setLocalScale(Vec3(4, 1, 4));
    w.frames(1);
    auto& glow = *pad.getComponent<padGlow>();
    SceneObject& column = *pad.find("Glow");
    EXPECT_FALSE(glow.lit());
    EXPECT_FALSE(column.activeSelf());
    EXPECT_EQ(rimOf(pad), "pad_rim");

    w.place("ball_1", Vec3(0, 1.2f, 0), "ball_base");
    // Waits at most 40 frames. If the pad is still not ready by then, the loop just ends and the
    // assertion on lit() below fails the test.
    int f = 0;
    while (!pad.getComponent<velocityPunch>()->readyPunch && f++ < 40) w.frames(1);
    // One more frame gives the glow time to follow readyPunch, whichever of the two components
    // updates first.
    w.frames(1);
    ASSERT_TRUE(glow.lit()) << "the ball is held: ready";
    EXPECT_TRUE(column.activeSelf());
    EXPECT_EQ(rimOf(pad), "pad_rim_lit");
    EXPECT_EQ(column.getComponent<MeshRenderer>()->sharedMaterial()->name(), "pad_glow");
    // A copy, not a reference, so it keeps the old scale. The later check asks only for a
    // difference, since the scale may be growing or shrinking at that moment.
    const Vec3 before = column.transform().localScale();
    w.frames(8);
    EXPECT_NE(column.transform().localScale(), before) << "the light swells";

    tap();
    w.frames(1);
    EXPECT_FALSE(glow.lit()) << "thrown: dark until it holds the ball again";
    EXPECT_FALSE(column.activeSelf());
    EXPECT_EQ(rimOf(pad), "pad_rim");
}

TEST_F(Cues, APadWithoutMagnetLightsInItsOwnColourOnlyWhileTheBallPassesOverIt) {
    SceneObject& pad = w.place("pad", Vec3(0, 0.3f, 0), "Loose");
    pad.getComponent<velocityPunch>()->isMagnit = false;
    w.frames(1);
    auto& glow = *pad.getComponent<padGlow>();
    // Dropped straight through: nothing holds it, there is no floor.
    w.place("ball_1", Vec3(0, 2.f, 0), "ball_base");
    // darkAfter can only be set once litSeen is, so the dark frames before the ball arrives don't
    // pass for the light going out.
    bool litSeen = false, darkAfter = false;
    for (int f = 0; f < 60; ++f) {
        w.frames(1);
        if (glow.lit()) {
            litSeen = true;
            EXPECT_EQ(rimOf(pad), "pad_rim_lit_loose");
            EXPECT_EQ(pad.find("Glow")->getComponent<MeshRenderer>()->sharedMaterial()->name(), "pad_glow_loose");
        } else if (litSeen) {
            darkAfter = true;
        }
    }
    EXPECT_TRUE(litSeen) << "its tap window showed";
    EXPECT_TRUE(darkAfter) << "and closed once the ball had gone";
    EXPECT_EQ(rimOf(pad), "pad_rim");
}

TEST_F(Cues, EveryPieceThatActsIsHeard) {
    SceneObject& lift = w.place("platform", Vec3(-10, 1, 0), "Lift");
    w.place("flip_bridge", Vec3(10, 0, 0), "Flip");
    w.frames(2);
    // Silence here also gives the exact counts after each tap a base of zero.
    EXPECT_EQ(heard("platform"), 0) << "its first rise is not a reaction";
    tap();
    EXPECT_EQ(heard("platform"), 1);
    EXPECT_EQ(heard("flip"), 1);
    w.frames(20);
    tap();
    EXPECT_EQ(heard("platform"), 2);
    EXPECT_EQ(heard("flip"), 2);
    w.engine->world().destroyImmediate(lift);

    // Passive pieces: a strip the ball lands on and a zone's two gates it rolls through.
    SceneObject& strip = w.place("speed_strip", Vec3(0, -0.5f, 20), "Strip");
    strip.transform().setLocalScale(Vec3(4, 1, 30));
    SceneObject& on = w.place("zone_enabler", Vec3(0, 0, 12), "On");
    SceneObject& off = w.place("zone_disabler", Vec3(0, 0, 22), "Off");
    SceneObject& zone = w.place("visibility_zone", Vec3(0, 0, 40), "Zone");
    // Both gates get the same zone, and get it before the first frame they run in.
    const Handle<visibleDetectorScript> z(zone.getComponent<visibleDetectorScript>());
    on.getComponent<enabler>()->visDetectRef = z;
    off.getComponent<disabler>()->visDetectRef = z;
    w.frames(1);
    SceneObject& ball = w.place("ball_1", Vec3(0, 0.6f, 8), "ball_base");
    // Rolling from z = 8 towards +z, the ball meets the enabling gate at 12 before the disabling
    // one at 22. Ending past 23 shows that it went through both.
    ball.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 6));
    w.frames(90);
    // The strip may sound more than once while the ball is on it, but each gate must sound exactly
    // once.
    EXPECT_GE(heard("boost"), 1);
    EXPECT_EQ(heard("zone_on"), 1);
    EXPECT_EQ(heard("zone_off"), 1);
    EXPECT_GT(ball.transform().position().z, 23.f);
}

TEST_F(Cues, TheCameraLooksAheadToTheNextPieceButNeverLosesTheBall) {
    SceneObject& cameraObject = *w.at("Main Camera");
    auto& guide = *cameraObject.getComponent<cameraGuide>();
    auto& cam = *cameraObject.getComponent<Camera>();
    SceneObject& ball = w.place("ball_1", Vec3(0, 0.5f, 0), "ball_base");
    // A kinematic ball stays where it is put, so the camera's shift depends on the pad's distance
    // and the guide's settings alone.
    ball.getComponent<Rigidbody>()->setIsKinematic(true);
    struct Case {
        float ahead, lookAhead, maxShift;
        bool cut;  // the full shift would take the ball out of the picture
    } cases[] = {{8.f, 0.45f, 7.f, false}, {24.f, 0.9f, 40.f, true}};
    // The first case wants 8 * 0.45 = 3.6, the second 24 * 0.9 = 21.6. Both are below their
    // maxShift, so a shift under 80% of the second (17.28) must come from keeping the ball in
    // view.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        guide.lookAhead = c.lookAhead;
        guide.maxShift = c.maxShift;
        SceneObject& pad = w.place("pad", Vec3(0, 0.3f, c.ahead), "Ahead");
        // Called by hand in each pass, because this pad did not exist when the pieces were last
        // gathered.
        guide.start();  // it gathers the pieces before the first frame
        w.frames(90);
        EXPECT_EQ(guide.lookingAt(), &pad);
        const float full = std::min(c.ahead * c.lookAhead, c.maxShift);
        EXPECT_GT(glm::length(cam.followFocus), 1.f) << "it looks ahead";
        if (c.cut) EXPECT_LT(glm::length(cam.followFocus), full * 0.8f) << "but only so far";
        else EXPECT_NEAR(glm::length(cam.followFocus), full, 0.05f);
        // A positive z means the ball is in front of the camera. Dividing y by the screen height
        // gives a share from 0 to 1, to compare with ballMargin; 0.02 is slack.
        const Vec3 p = cam.worldToScreenPoint(ball.transform().position());
        const Vec2 size = w.engine->screenSize();
        EXPECT_GT(p.z, 0.f);
        EXPECT_GT(p.y / size.y, guide.ballMargin - 0.02f) << "the ball stays in the picture";
        EXPECT_LT(p.y / size.y, 1.f - guide.ballMargin + 0.02f);
        // Without this the first pad, at 8, would still lie ahead in the pass that expects the one
        // at 24.
        w.engine->world().destroyImmediate(pad);
    }
    // Gathers again now that no pad is left, then gives the camera time to drift back.
    guide.start();
    w.frames(120);
    EXPECT_EQ(guide.lookingAt(), nullptr);
    EXPECT_LT(glm::length(cam.followFocus), 0.05f) << "nothing ahead: back on the ball";
}

TEST_F(Cues, APlatformsGuideStaysOverItsWholeTravelWhileTheDeckSlidesAndLeavesWithIt) {
    SceneObject& lift = w.place("platform", Vec3(0, 1, 0), "Lift");
    // Set before the first frame, as the guide found after that frame is already sized for this
    // travel.
    lift.getComponent<platform>()->distance = 3.f;
    w.frames(1);
    SceneObject* guide = w.engine->world().find("Guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->parent(), nullptr) << "out of the moving deck";
    // These bounds are in the mesh's own space, measured from the guide's position at y = 1. The
    // expected top, 3 + 0.15 + 0.025 = 3.175, is therefore 4.175 in the world.
    const Bounds b = guide->getComponent<MeshFilter>()->sharedMesh()->bounds();
    // From under the deck at its start to over it at its end, 3 up.
    EXPECT_NEAR(b.center.y - b.extents.y, -0.15f, 0.01f);
    EXPECT_NEAR(b.center.y + b.extents.y, 3.15f + 0.025f, 0.01f);
    w.frames(20);
    // Shows that the deck really has moved from y = 1; otherwise the guide standing still would
    // prove nothing.
    EXPECT_GT(lift.transform().position().y, 1.5f);
    EXPECT_EQ(guide->transform().position(), Vec3(0, 1, 0)) << "it stays where the travel is";
    w.engine->world().destroyImmediate(lift);
    // The guide is a root object and not a child of the platform, so it does not go with the
    // hierarchy; it gets two frames to disappear.
    w.frames(2);
    EXPECT_EQ(w.engine->world().find("Guide"), nullptr) << "gone with its platform";
}

}  // namespace
