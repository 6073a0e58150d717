// Pass-once boxes, speed surfaces, visibility zones and the level generator, on their
// shipped templates and real physics.
#include <gtest/gtest.h>

#include "level/level_GENERATOR.h"
#include "level/visibleDetectorScript.h"
#include "level/zoneSwitch.h"
#include "level_fixture.h"
#include "mechanisms/negativeBoxScript.h"
#include "mechanisms/speedMaterial.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace tw;

namespace {

// Builds small scenes on level 1 and checks how boxes, strips, zones and the generator react to
// bodies and to restarts. SetUp loads the level into a new world for each test, and `lm` is that
// level's manager, used to restart it and to broadcast to it. A test places templates, adjusts
// their components, steps frames of 1/30 s and then reads component state, recorded events and log
// counts. Time moves only in those steps, so whatever is arranged between two of them is in place
// before the next frame runs.
struct Surfaces : ::testing::Test {
    twtest::LevelWorld w;
    levelManager* lm = nullptr;

    void SetUp() override { lm = &w.load(1); }
    SceneObject& place(const std::string& tpl, const Vec3& at, const std::string& name) { return w.place(tpl, at, name); }
    SceneObject& floor(float length = 40.f) {
        SceneObject& f = place("ice", Vec3(0, -0.5f, 0), "Floor");
        f.transform().setLocalScale(Vec3(6, 1, length));
        return f;
    }
    // A ball rolling along +z at `speed`, tagged "Player" unless said.
    SceneObject& roller(const Vec3& at, float speed, bool player = true) {
        // Both kinds use the same ball template, so a different outcome can come only from the
        // name and the tag.
        SceneObject& b = place("ball_1", at, player ? "ball_base" : "crate");
        if (!player) b.setTag("Untagged");
        b.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, speed));
        return b;
    }
    int events(const std::string& type) { return static_cast<int>(w.engine->events().ofType(type).size()); }
};

TEST_F(Surfaces, TheBoxClosesBehindTheBallAndARestartOpensItAFifthOfASecondLater) {
    floor();
    SceneObject& box = place("pass_once_box", Vec3(0, 1, 3), "B");
    // With a unit box, a depth of 1.5 puts the far face at z 3.75. At 4 units a second the ball's
    // centre gets there in about 0.94 s, or 28 frames, well within the 60 allowed below.
    box.transform().setLocalScale(Vec3(3, 2, 1.5f));
    auto& b = *box.getComponent<negativeBoxScript>();
    // Taken before any frame runs, to compare with what the script holds after its first one and
    // with the look after reopening.
    const MaterialPtr open = box.getComponent<MeshRenderer>()->sharedMaterial();
    roller(Vec3(0, 0.3f, 0), 4.f);
    w.frames(1);
    EXPECT_EQ(b.materialBeforeColision, open);
    int f = 0;
    while (!b.isClosed() && f++ < 60) w.frames(1);
    ASSERT_TRUE(b.isClosed()) << "the ball left it";
    EXPECT_EQ(box.getComponent<MeshRenderer>()->sharedMaterial(), b.materialAfterCollision);
    EXPECT_EQ(b.materialAfterCollision->name(), "box_closed");

    lm->restartLevel();
    w.frames(3);  // 0.1 s
    EXPECT_TRUE(b.isClosed());
    w.frames(3);  // 0.2 s
    EXPECT_FALSE(b.isClosed());
    EXPECT_EQ(box.getComponent<MeshRenderer>()->sharedMaterial(), open);

    // A checkpoint return opens it only when it is a retry box.
    b.enablePlatform();
    // enablePlatform has just closed the box with no ball involved, so both values of the flag can
    // be tried on the same box.
    b.isRetryBox = false;
    lm->broadcast(&levelInterface::goToCheckPointHandle);
    // Ten frames are 0.33 s, well past the 0.2 s delay, so a reopen that is merely late cannot
    // pass for none.
    w.frames(10);
    EXPECT_TRUE(b.isClosed());
    b.isRetryBox = true;
    lm->broadcast(&levelInterface::goToCheckPointHandle);
    w.frames(7);
    EXPECT_FALSE(b.isClosed());
}

TEST_F(Surfaces, AnUntaggedBodyLeavingDoesNothingAndAnUnpassedBoxKeepsItsLook) {
    floor();
    SceneObject& box = place("pass_once_box", Vec3(0, 1, 3), "B");
    box.transform().setLocalScale(Vec3(3, 2, 1.5f));
    auto& b = *box.getComponent<negativeBoxScript>();
    roller(Vec3(0, 0.3f, 0), 4.f, false);
    // Two seconds at 4 units a second is about 8 units, enough to carry the body right through the
    // box.
    w.frames(60);
    EXPECT_FALSE(b.isClosed());
    lm->restartLevel();
    w.frames(10);
    EXPECT_FALSE(b.isClosed());
    EXPECT_EQ(box.getComponent<MeshRenderer>()->sharedMaterial(), b.materialBeforeColision);
    EXPECT_EQ(events("box_closed"), 0);
}

// Counted in frames from the first restart, its reopen is due at 6. The second restart comes at 3,
// so its own is due at 9. The checks fall at 7, where the box must still be closed, and at 10,
// where it must be open.
TEST_F(Surfaces, AReopenPendingFromAnOlderRunDoesNotOpenTheBoxInTheNewOne) {
    SceneObject& box = place("pass_once_box", Vec3(0, 1, 3), "B");
    auto& b = *box.getComponent<negativeBoxScript>();
    w.frames(1);
    b.enablePlatform();
    lm->restartLevel();  // reopen due at +0.2 s, for this run
    w.frames(3);
    lm->restartLevel();  // a new run: its own reopen at +0.2 s from now
    b.enablePlatform();  // the ball leaves the box again at once
    w.frames(4);         // past the first reopen's moment
    EXPECT_TRUE(b.isClosed()) << "the older run's reopen acted on the new run";
    w.frames(3);
    EXPECT_FALSE(b.isClosed()) << "the new run's own reopen still comes";

    // Within one run a pending reopen is never cancelled: closed again, it opens again.
    lm->restartLevel();
    // The restart above found the box already open and still scheduled a reopen for frame 6. The
    // box closes at frame 2 and is checked at frame 7.
    w.frames(2);
    b.enablePlatform();
    w.frames(5);
    EXPECT_FALSE(b.isClosed());
}

TEST_F(Surfaces, ABoxWithoutARendererIsLoggedOnceAndStaysAsItIs) {
    SceneObject& o = w.engine->world().createObject("Bare", 1);
    o.addComponent<BoxCollider>().setTrigger(true);
    auto& b = o.addComponent<negativeBoxScript>();
    // The baseline is read before the script's first frame, so a warning from that frame, from
    // closing or from the restart would all count towards the single one allowed.
    const int before = w.engine->log().count(LogLevel::Warning);
    w.frames(1);
    b.enablePlatform();
    lm->restartLevel();
    w.frames(10);
    // Closing needs the renderer: without one, enablePlatform leaves the state open as well as the
    // look.
    EXPECT_FALSE(b.isClosed());
    EXPECT_EQ(w.engine->log().count(LogLevel::Warning), before + 1);
}

TEST_F(Surfaces, ASpeedSurfaceScalesEachNewContactOnceWhateverTheTag) {
    // The expected ratio is 1 + 0.02 · force: 10 gives 1.2 and -1 gives 0.98. A force of 0 still
    // records its contact, with a ratio of 1.
    struct Case {
        float force;
        float ratio;
        bool player;
    } cases[] = {{1.f, 1.02f, true}, {0.f, 1.f, true}, {-1.f, 0.98f, true}, {10.f, 1.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        // The recorded events outlive the objects, so without this the second case would also
        // count the first one's boosts.
        w.engine->events().clearRecorded();
        SceneObject& strip = place("speed_strip", Vec3(0, -0.5f, 0), "S");
        strip.transform().setLocalScale(Vec3(6, 1, 40));
        strip.getComponent<speedMaterial>()->Force = c.force;
        SceneObject& b = roller(Vec3(0, 0.32f, 0), 3.f, c.player);
        w.frames(30);
        const auto boosts = w.engine->events().ofType("speed_boost");
        ASSERT_EQ(boosts.size(), 1u) << "rolling on gains nothing more";
        EXPECT_NEAR(boosts[0]["after"].get<float>() / boosts[0]["before"].get<float>(), c.ratio, 1e-4f);
        // Off and back on: a new contact, a new gain.
        b.transform().setPosition(b.transform().position() + Vec3(0, 0.6f, 0));
        w.frames(20);
        EXPECT_EQ(w.engine->events().ofType("speed_boost").size(), 2u);
        w.engine->world().destroyImmediate(b);
        w.engine->world().destroyImmediate(strip);
        w.frames(1);
    }
}

TEST_F(Surfaces, AZoneHidesItsSkinnedMembersFromTheSecondFrameAndItsSwitchesShowAndHideThem) {
    SceneObject& zone = place("visibility_zone", Vec3(0, 1, 10), "Zone");
    zone.transform().setLocalScale(Vec3(-8, 4, 8));  // mirrored: still a real box
    // The ghost's centre is 3.5 from the zone's along both x and z. A box 8 wide reaches 4 on each
    // axis, so it is inside. Turned by 45 degrees, the box would see it 3.5 · √2 = 4.95 away along
    // one axis, outside.
    zone.transform().setLocalEulerAngles(Vec3(0, 45, 0));  // the box stays world-aligned
    SceneObject& ghost = place("ghost_block", Vec3(3.5f, 1, 13.5f), "Ghost");  // in the corner only an aligned box has
    SceneObject& ghost2 = place("ghost_block", Vec3(0, 1, 10), "Ghost2");
    SceneObject& outside = place("ghost_block", Vec3(0, 1, 20), "Outside");
    SceneObject& plain = place("block", Vec3(-2, 1, 9), "Plain");
    auto skin = [](SceneObject& o) { return o.getComponent<SkinnedMeshRenderer>()->enabled(); };
    w.frames(1);
    // The plain block is counted too: the zone gathers colliders of either kind, but switches only
    // skinned renderers.
    EXPECT_EQ(zone.getComponent<visibleDetectorScript>()->hitColliders.size(), 3u);
    EXPECT_TRUE(skin(ghost)) << "visible for one frame";
    w.frames(1);
    EXPECT_FALSE(skin(ghost));
    EXPECT_FALSE(skin(ghost2));
    EXPECT_TRUE(skin(outside));
    EXPECT_TRUE(plain.getComponent<MeshRenderer>()->enabled());

    SceneObject& on = place("zone_enabler", Vec3(0, 0, 0), "On");
    on.getComponent<enabler>()->visDetectRef = Handle<visibleDetectorScript>(zone.getComponent<visibleDetectorScript>());
    SceneObject& off = place("zone_disabler", Vec3(0, 0, 6), "Off");
    off.getComponent<disabler>()->visDetectRef = Handle<visibleDetectorScript>(zone.getComponent<visibleDetectorScript>());
    floor();
    w.frames(1);
    // Something without the tag changes nothing.
    SceneObject& crate = roller(Vec3(0, 0.3f, -2), 5.f, false);
    // From z -2 at 5 units a second, 20 frames bring the crate to about z 1.3: past the enabler at
    // 0, short of the disabler at 6.
    w.frames(20);
    EXPECT_FALSE(skin(ghost));
    // The crate now lies on the ball's path and would block it.
    w.engine->world().destroyImmediate(crate);

    w.engine->world().destroyImmediate(ghost2);  // a member gone before the enabler
    const int errors = w.engine->log().count(LogLevel::Error) + w.engine->log().count(LogLevel::Warning);
    SceneObject& ball = roller(Vec3(0, 0.3f, -1.5f), 6.f);
    // Both waits share this counter, so showing and hiding together get 60 frames.
    int f = 0;
    while (!skin(ghost) && f++ < 30) w.frames(1);
    EXPECT_TRUE(skin(ghost)) << "the enabler showed it";
    while (skin(ghost) && f++ < 60) w.frames(1);
    EXPECT_FALSE(skin(ghost)) << "the disabler hid it";
    // The ball has come as far as the second switch, so the hiding is not the zone going back by
    // itself.
    EXPECT_GT(ball.transform().position().z, 5.f);
    EXPECT_TRUE(plain.getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(w.engine->log().count(LogLevel::Error) + w.engine->log().count(LogLevel::Warning), errors);

    // A restart restores nothing.
    lm->restartLevel();
    w.frames(3);
    EXPECT_FALSE(skin(ghost));
}

TEST_F(Surfaces, TheGeneratorMakesOneUnrotatedCopyAtItsMarker) {
    SceneObject& gen = place("level_start", Vec3(2, 0, 4), "Start");
    // A copy that took over this turn would have a w of cos 35° = 0.82, and the check for 1 below
    // would fail.
    gen.transform().setLocalEulerAngles(Vec3(0, 70, 0));
    auto& g = *gen.getComponent<level_GENERATOR>();
    g.startObjTemplate = Handle<SceneObject>(&w.engine->assets().prototype("block"));
    // Three frames, so that a generator making a copy every frame would be caught.
    w.frames(3);
    int copies = 0;
    for (SceneObject* o : w.engine->world().activeObjects())
        if (o->name() == "block") {
            ++copies;
            EXPECT_EQ(o->parent(), nullptr);
            EXPECT_NEAR(glm::length(o->transform().position() - g.startObj->transform().position()), 0.f, 1e-5f);
            // A quaternion and its negative are the same rotation, hence the absolute value.
            EXPECT_NEAR(std::fabs(o->transform().rotation().w), 1.f, 1e-6f);
        }
    EXPECT_EQ(copies, 1);
    lm->restartLevel();
    w.frames(2);
    copies = 0;
    for (SceneObject* o : w.engine->world().activeObjects()) copies += o->name() == "block";
    EXPECT_EQ(copies, 1);
}

}  // namespace
