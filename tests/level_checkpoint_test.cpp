// The checkpoint's parts on their own: the indicator's material slots, the zone's recording
// of the clock, its controller look-up, and what a restart keeps of it.
#include <gtest/gtest.h>

#include "level/checkIndicatorScript.h"
#include "level/checkZone.h"
#include "level_fixture.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/material.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/collider.h"

using namespace tw;

namespace {

// The model's slots alternate between "pad" and "gold", so slot 1 starts as gold wherever it
// exists. With two slots the swap still happens although the warning is logged; with one slot
// there is nothing to swap, and the warning is the only effect.
TEST(CheckIndicator, ReplacesSlotOneOnlyAndWarnsOnceWhenTheModelHasFewerThanThreeSlots) {
    struct Case {
        std::size_t slots;
        bool warns;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots");
        twtest::LevelWorld w(1);
        w.load(1);
        Engine& e = *w.engine;
        std::vector<MaterialPtr> list;
        for (std::size_t i = 0; i < c.slots; ++i) list.push_back(Graphics::of(e).material(i % 2 ? "gold" : "pad"));
        SceneObject& o = e.world().createObject("Indicator", 0);
        o.addComponent<MeshFilter>();
        o.addComponent<MeshRenderer>().setSharedMaterials(list);
        // Counted before the script is added, so the difference at the end covers its start and
        // both activations. The second activation is there to show that the warning isn't
        // repeated.
        const int warnings = e.log().count(LogLevel::Warning);
        auto& ind = o.addComponent<checkIndicatorScript>();
        ind.diactivMat = Graphics::of(e).material("checkpoint_off");
        ind.activMat = Graphics::of(e).material("checkpoint_on");
        w.frames(1);
        ind.activateIndicator();
        ind.activateIndicator();
        const auto& after = o.getComponent<MeshRenderer>()->sharedMaterials();
        ASSERT_EQ(after.size(), c.slots) << "no slot is added or dropped";
        // With three slots the list pad, gold, pad must become pad, checkpoint_on, pad. With one
        // slot the index never reaches 1, so the loop only checks that slot 0 kept its material.
        for (std::size_t i = 0; i < c.slots; ++i) EXPECT_EQ(after[i], i == 1 ? ind.activMat : list[i]) << "slot " << i;
        EXPECT_EQ(e.log().count(LogLevel::Warning) - warnings, c.warns ? 1 : 0);
    }
}

// A level with one checkpoint at the origin and the ball twenty units away along z, so an entry
// happens only when a test calls for it. The pointers refer to objects inside w and are usable
// only while that scene stays loaded.
struct Zone : ::testing::Test {
    twtest::LevelWorld w{2};
    levelManager* lm = nullptr;
    SceneObject* zone = nullptr;
    SceneObject* ball = nullptr;

    void SetUp() override {
        lm = &w.load(1);
        zone = &w.place("checkpoint_zone", Vec3(0, 0.32f, 0), "Checkpoint");
        ball = &w.place("ball_1", Vec3(0, 0.3f, -20), "ball_base");
        w.frames(1);
    }
    // Calls the trigger callback directly with the ball's collider, so each call is exactly one
    // entry and no physics step is needed.
    void enter() { zone->getComponent<checkZone>()->onTriggerEnter(*ball->getComponent<Collider>()); }
    // Looks the slot up afresh on each call, because lighting the indicator puts another material
    // there. The index is unguarded, so the indicator's model needs at least two slots.
    Material* slot1() { return w.at("Checkpoint/Indicator")->getComponent<MeshRenderer>()->sharedMaterials()[1].get(); }
};

TEST_F(Zone, EveryEntryRecordsTheClockAndARestartKeepsTheCheckpoint) {
    EXPECT_EQ(lm->checkPointObject.get(), zone);
    EXPECT_EQ(slot1()->name(), "checkpoint_off");
    // No frame runs in this test after set-up, so the clock stays at the value written here and
    // the recorded time can be compared exactly.
    lm->currentTime = 42.3;
    enter();
    EXPECT_DOUBLE_EQ(lm->checkTime, 42.3);
    EXPECT_TRUE(lm->chkPntBtnActive);
    EXPECT_EQ(slot1()->name(), "checkpoint_on");
    lm->currentTime = 50.0;
    enter();
    EXPECT_DOUBLE_EQ(lm->checkTime, 50.0) << "the second pass records again";
    lm->setPosibleToGoCheckPoint();
    // Restarting after both entries shows that the recorded time, the button flag and the
    // permission to return all survive, with the later 50.0 kept.
    lm->restartLevel();
    EXPECT_DOUBLE_EQ(lm->checkTime, 50.0);
    EXPECT_TRUE(lm->chkPntBtnActive);
    EXPECT_TRUE(lm->canGoCheckPoint);
    EXPECT_EQ(slot1()->name(), "checkpoint_on") << "lit until the level is left";
    const auto reached = w.engine->events().ofType("checkpoint_reached");
    ASSERT_EQ(reached.size(), 2u);
    // The event carries tenths of a second: 42.3 s becomes 423. Two entries give two events, and
    // the restart adds none.
    EXPECT_EQ(reached[0]["time"], 423);
}

TEST_F(Zone, OnlyTheBallCountsAndAReturnBeforeTheZoneWasReachedDoesNothing) {
    SceneObject& crate = w.engine->world().createObject("crate", 0);
    auto& c = crate.addComponent<SphereCollider>();
    zone->getComponent<checkZone>()->onTriggerEnter(c);
    EXPECT_FALSE(lm->chkPntBtnActive);
    // The permission is granted by hand while the zone is still unreached, so it is the missing
    // checkpoint that must stop the return.
    lm->canGoCheckPoint = true;
    const Vec3 at = ball->transform().position();
    lm->goToCheckPoint();
    EXPECT_EQ(ball->transform().position(), at);
    EXPECT_TRUE(w.engine->events().ofType("checkpoint_return").empty());
}

TEST(ZoneLookUp, AnEmptyControllerReferenceIsLookedUpAndWithoutOneTheZoneDoesNothing) {
    twtest::LevelWorld w(1);
    levelManager& lm = w.load(1);
    SceneObject& z = w.place("checkpoint_zone", Vec3(0), "Checkpoint");
    w.frames(1);
    EXPECT_EQ(z.getComponent<checkZone>()->lvlMngrRef.get(), &lm);

    // A scene without "Main Camera": logged once at start, and an entry changes nothing.
    twtest::TestEngine bare(true);
    bare->log().setStderrLevel(LogLevel::Error);
    SceneObject& lone = bare->world().instantiate(bare->assets().prototype("checkpoint_zone"), Vec3(0), Quat(1, 0, 0, 0));
    SceneObject& ball = bare->world().createObject("ball_base", 0);
    ball.setTag("Player");
    ball.addComponent<SphereCollider>();
    // Taken after the objects are made, so the single warning counted comes from the frame that
    // follows.
    const int warnings = bare->log().count(LogLevel::Warning);
    bare.frames(1);
    EXPECT_EQ(bare->log().count(LogLevel::Warning) - warnings, 1);
    // This ball has the name, the tag and a collider, which leaves the missing controller as the
    // reason nothing happens. The reference must still be empty afterwards.
    lone.getComponent<checkZone>()->onTriggerEnter(*ball.getComponent<Collider>());
    EXPECT_EQ(lone.getComponent<checkZone>()->lvlMngrRef.get(), nullptr);
}

}  // namespace
