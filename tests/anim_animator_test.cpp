// Animator controllers: transitions, triggers, exit times, play, clip evaluation and
// file validation; and the shipped controllers the game's components rely on.
#include <gtest/gtest.h>

#include "platform/anim/animated_float.h"
#include "platform/anim/animator.h"
#include "platform/scene_loader.h"
#include "test_support.h"

using namespace tw;

namespace {

// Stands in for a UI image: an animatable alpha.
class FadeProbe : public Component, public AnimatedFloatTarget {
public:
    // Starts at 1 while the fade track's first key is 0, so a value between them shows that the
    // track has been at work.
    float alpha = 1.f;
    // The result tells the animator whether the property exists. Anything but "alpha" gives false,
    // which is what leads to the warning for "hue" in a later test. "enabled" is refused here as
    // well, so a track on it has to reach the component by another way.
    bool setAnimatedFloat(const std::string& property, float value) override {
        if (property != "alpha") return false;
        alpha = value;
        return true;
    }
    static void describe(TypeBuilder<FadeProbe>&) {}
};
// Tracks find the component by this registered name, not by the class name; the "component" fields
// in the controllers below must match it.
TW_COMPONENT_NAMED(FadeProbe, "AnimTestFade");

// idle --open--> opened --!open--> idle;  any --kick--> kicked --exit 1--> idle;
// "slide" moves x 0..10 in 1 s once, "spin" the same looped.
const char* kDoor = R"({
  "parameters": [
    { "name": "open", "type": "bool" },
    { "name": "kick", "type": "trigger" }
  ],
  "clips": {
    "rest":  { "tracks": [ { "property": "localPosition", "keys": [[0, [0, 0, 0]]] } ] },
    "slide": { "tracks": [ { "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]] } ] }
  },
  "layers": [ {
    "defaultState": "idle",
    "states": [
      { "name": "idle", "clip": "rest" },
      { "name": "opened", "clip": "slide" },
      { "name": "kicked", "clip": "slide" },
      { "name": "held", "clip": "slide" },
      { "name": "looping", "clip": "slide", "loop": true },
      { "name": "fast", "clip": "slide", "speed": 2 }
    ],
    "transitions": [
      { "from": "idle", "to": "opened", "conditions": [{ "parameter": "open", "equals": true }] },
      { "from": "opened", "to": "idle", "conditions": [{ "parameter": "open", "equals": false }] },
      { "from": "idle", "to": "kicked", "conditions": [{ "parameter": "kick" }] },
      { "from": "kicked", "to": "idle", "exitTime": 1 }
    ]
  } ]
})";

// Each test gets a new fixture and so its own engine, folder and door, and no state, trigger or
// log count carries over from another test. Times in these tests count 30 frames to the second, so
// one pass of the 1 s slide is 30 frames and moves x by a third of a unit per frame.
struct AnimatorTest : ::testing::Test {
    twtest::TestEngine e;
    SceneObject* obj = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        // The file has to exist before setController names it; "door" stands for
        // animators/door.json.
        e.dir.write("animators/door.json", kDoor);
        obj = &e->world().createObject("door", 0);
        anim = &obj->addComponent<Animator>();
        anim->setController("door");
    }
    // The slide moves x from 0 to 10 in a second, so x divided by 10 tells how far through the
    // clip the animator is.
    float x() const { return obj->transform().localPosition().x; }
};

// An animator prepared ahead (an inactive copy made before it is needed) comes alive exactly
// like one that was not: from its defaults, with what it animates taken as it is then.
TEST_F(AnimatorTest, APreparedAnimatorComesAliveLikeAnyOther) {
    // A bob that rises 1 above wherever its object stands.
    e.dir.write("animators/bob.json", R"({"clips": {"bob": {"tracks": [{"property": "localPosition", "relative": true,
        "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}}, "layers": [{"defaultState": "up", "states": [{"name": "up", "clip": "bob"}]}]})");
    // poses[0] belongs to the plain object and poses[1] to the prepared one, matching the loop's
    // counter.
    std::vector<Vec3> poses[2];
    for (int prepared = 0; prepared < 2; ++prepared) {
        SceneObject& o = e->world().createObject(prepared ? "prepared" : "plain", 0);
        // Switched off before the animator is added, so neither copy comes alive until the
        // setActive(true) below.
        o.setActive(false);
        auto& a = o.addComponent<Animator>();
        a.setController("bob");
        // The one difference between the two rounds.
        if (prepared) a.prepare();
        o.transform().setLocalPosition({3, 0, 0});  // moved after it was prepared
        o.setActive(true);
        // 20 frames are two thirds of the 1 s rise, enough to lift y past the 0.5 checked at the
        // end.
        for (int f = 0; f < 20; ++f) {
            e.frames(1);
            poses[prepared].push_back(o.transform().localPosition());
        }
        EXPECT_EQ(a.currentState(), "up");
    }
    // Compared exactly, frame by frame: preparing may save work but must not shift a pose even
    // slightly. Had it kept the rest pose of that moment, the copy would bob around x 0 instead of
    // 3.
    EXPECT_EQ(poses[1], poses[0]);
    EXPECT_FLOAT_EQ(poses[1].back().x, 3.f) << "the rest pose is the one it had when it came alive";
    EXPECT_GT(poses[1].back().y, 0.5f);
}

TEST_F(AnimatorTest, BoolParameterMovesBetweenStatesBothWays) {
    // A first frame with no parameter set shows that the default state holds by itself.
    e.frames(1);
    EXPECT_EQ(anim->currentState(), "idle");
    anim->setBool("open", true);
    // A parameter can be read back at once; the state follows in the next frame.
    EXPECT_TRUE(anim->getBool("open"));
    e.frames(1);
    EXPECT_EQ(anim->currentState(), "opened");
    // The frame before entered "opened" at time 0, so these 15 are half a second into the clip.
    e.frames(15);
    EXPECT_NEAR(x(), 5.f, 0.01f);  // half way through the slide
    anim->setBool("open", false);
    e.frames(1);
    EXPECT_EQ(anim->currentState(), "idle");
    // The jump to 0 comes in the same frame as the transition: the new state's clip is applied at
    // once, and "rest" has a single key at the origin.
    EXPECT_FLOAT_EQ(x(), 0.f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    // Set before the first frame has run, and still used by it.
    anim->setTrigger("kick");
    e.frames(1);
    EXPECT_EQ(anim->currentState(), "kicked");
    EXPECT_FALSE(anim->isTriggerSet("kick"));
    // Back to idle after one pass of the clip; the spent trigger does not kick again.
    e.frames(31);
    EXPECT_EQ(anim->currentState(), "idle");
    // The door is back in "idle", the state that has the kick transition, so a trigger left
    // standing would send it off again within these frames.
    e.frames(5);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(AnimatorTest, TriggerThatNoTransitionCanUseYetWaits) {
    anim->setBool("open", true);
    e.frames(1);
    anim->setTrigger("kick");  // "opened" has no kick transition
    // Waiting does not wear a trigger out: it stays set over these frames until a transition takes
    // it.
    e.frames(3);
    EXPECT_EQ(anim->currentState(), "opened");
    EXPECT_TRUE(anim->isTriggerSet("kick"));
    anim->setBool("open", false);
    e.frames(1);  // opened -> idle
    e.frames(1);  // idle -> kicked, consuming it
    EXPECT_EQ(anim->currentState(), "kicked");
    EXPECT_FALSE(anim->isTriggerSet("kick"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForAFullPassOfTheClip) {
    anim->setTrigger("kick");
    e.frames(1);  // entered "kicked" at time 0
    e.frames(29);
    EXPECT_EQ(anim->currentState(), "kicked");
    // 29 of 30 frames give about 0.967, just short of the exit time of 1. Normalized time counts
    // passes of the clip, not seconds, which are the same here because the slide lasts 1 s.
    EXPECT_NEAR(anim->normalizedTime(), 29.f / 30.f, 1e-4f);
    // The thirtieth frame completes the pass, and the transition is taken in that very frame.
    e.frames(1);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(AnimatorTest, PlaySwitchesStateAndOnlyRestartsWithAnExplicitTime) {
    e.frames(1);
    anim->play("kicked");
    // The exit transition of "kicked" needs 30 frames. The test stays well short of that, so a
    // change of state could come from play alone.
    e.frames(10);
    EXPECT_EQ(anim->currentState(), "kicked");
    const float t = anim->normalizedTime();
    anim->play("kicked");  // already there: carries on
    e.frames(1);
    EXPECT_GT(anim->normalizedTime(), t);
    anim->play("kicked", 0, 0.f);  // explicit time: from the start
    // Checked without a frame in between: play sets the time at once.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.f);

    // The count is taken first because earlier calls may have logged warnings; just the three
    // calls below are measured. Each of them warns once and changes nothing.
    const int warnings = e->log().count(LogLevel::Warning);
    anim->play("nowhere");
    anim->setBool("nothing", true);
    anim->setTrigger("open");  // a bool, not a trigger
    EXPECT_EQ(e->log().count(LogLevel::Warning), warnings + 3);
    EXPECT_EQ(anim->currentState(), "kicked");
    // setTrigger on a bool must not turn it on, though the name is known.
    EXPECT_FALSE(anim->getBool("open"));
}

TEST_F(AnimatorTest, LoopedClipWrapsAndOneShotClipHoldsItsLastKey) {
    struct Case {
        const char* state;
        int frames;
        float x;
    } cases[] = {
        {"held", 45, 10.f},     // once: stays at the end
        {"looping", 45, 5.f},   // 1.5 s of a 1 s loop
        {"fast", 10, 6.667f},   // state speed 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The explicit time makes each row start from 0, whatever the row before left behind.
        anim->play(c.state, 0, 0.f);
        e.frames(c.frames);
        EXPECT_NEAR(x(), c.x, 0.02f);
    }
}

TEST_F(AnimatorTest, NothingMovesAtTimeScaleZeroUnlessTheAnimatorRunsUnscaled) {
    anim->play("looping");
    // Leaves x above 0, so holding still cannot be mistaken for being put back to the start.
    e.frames(5);
    const float before = x();
    e->time().setTimeScale(0.f);
    e.frames(10);
    EXPECT_FLOAT_EQ(x(), before);
    EXPECT_EQ(anim->currentState(), "looping");

    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    e.frames(3);
    // Three frames are 0.1 s of real time and the slide covers 10 units a second, so x gains 1.
    // The time scale is still 0, and the clip goes on from where it stood.
    EXPECT_NEAR(x(), before + 1.f, 0.01f);
}

TEST_F(AnimatorTest, ReactivationStartsAgainFromTheDefaults) {
    anim->setBool("open", true);
    // Enough frames to be well inside "opened", so the return to "idle" is a real reset.
    e.frames(5);
    obj->setActive(false);
    e.frames(2);
    obj->setActive(true);
    // No frame has run since the object came back: state and parameters are reset on activation.
    // If "open" had survived, the next frame would lead straight to "opened" again.
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_FALSE(anim->getBool("open"));
}

// Relative tracks keep the object's own placement; children are found by path and
// component floats reach their component, "enabled" included.
TEST(AnimatorTracks, RelativeChildAndComponentTracks) {
    twtest::TestEngine e;
    e.dir.write("animators/hint.json", R"({
      "clips": { "show": { "tracks": [
        { "path": "arm/hand", "property": "localPosition", "relative": true, "keys": [[0, [0, 0, 0]], [1, [0, -2, 0]]] },
        { "path": "arm", "property": "localRotation", "relative": true, "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]] },
        { "path": "arm", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]] },
        { "component": "AnimTestFade", "property": "alpha", "keys": [[0, 0], [1, 1]] },
        { "component": "AnimTestFade", "property": "enabled", "keys": [[0, 1], [0.5, 0]] }
      ] } },
      "layers": [ { "states": [ { "name": "show", "clip": "show" } ] } ]
    })");
    SceneObject& root = e->world().createObject("hint", 0);
    // The names build the path "arm/hand" that the tracks use, counted from the object holding the
    // animator.
    SceneObject& arm = e->world().createObject("arm", 0, &root);
    SceneObject& hand = e->world().createObject("hand", 0, &arm);
    // Placements other than zero are needed here: at the origin, a relative track and an absolute
    // one would give the same result.
    hand.transform().setLocalPosition(Vec3(5, 5, 0));
    arm.transform().setLocalEulerAngles(Vec3(0, 0, 30));
    auto& fade = root.addComponent<FadeProbe>();
    root.addComponent<Animator>().setController("hint");

    // With no defaultState in the file, its one state plays.
    e.frames(15);  // 0.5 s
    // The rest y of 5 plus half of -2 gives 4, and x keeps its 5 because the track adds 0 to it.
    EXPECT_NEAR(hand.transform().localPosition().y, 4.f, 0.01f);
    EXPECT_NEAR(hand.transform().localPosition().x, 5.f, 0.01f);
    // Half of the 90 degree turn, applied after the rest rotation on its right, so the track turns
    // about the arm's own axes. The other order would give a different rotation.
    const Quat expected = eulerDegrees(Vec3(0, 0, 30)) * eulerDegrees(Vec3(0, 45, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 and not the four numbers.
    EXPECT_NEAR(std::fabs(glm::dot(arm.transform().localRotation(), expected)), 1.f, 1e-4f);
    // This track is not relative: halfway between the keys 1 and 3 is 2, whatever the scale was
    // before.
    EXPECT_NEAR(arm.transform().localScale().x, 2.f, 0.01f);
    EXPECT_NEAR(fade.alpha, 0.5f, 0.01f);
    // The track's second key is 0 at 0.5 s, the moment reached here, so the component is off. The
    // alpha track still reaches it after that, as the last check shows.
    EXPECT_FALSE(fade.enabled());

    // A target destroyed mid-clip is passed over; the rest still play.
    e->world().destroyImmediate(hand);
    e.frames(6);
    // 21 frames in all are 0.7 s, so the clip ran on without a break after the loss of the hand.
    EXPECT_NEAR(fade.alpha, 0.7f, 0.01f);
}

TEST(AnimatorTracks, MissingChildOrPropertyWarnsOnceAndPlaysTheRest) {
    twtest::TestEngine e;
    e.dir.write("animators/odd.json", R"({
      "clips": { "c": { "tracks": [
        { "path": "ghost", "property": "localScale", "keys": [[0, [2, 2, 2]]] },
        { "component": "AnimTestFade", "property": "hue", "keys": [[0, 1]] },
        { "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [3, 0, 0]]] }
      ] } },
      "layers": [ { "states": [ { "name": "s", "clip": "c", "loop": true } ] } ]
    })");
    SceneObject& o = e->world().createObject("o", 0);
    o.addComponent<FadeProbe>();
    o.addComponent<Animator>().setController("odd");
    // Counted after the controller is set and before a frame has run. Two bad tracks add two
    // warnings over 15 frames; a warning per frame would add 30.
    const int before = e->log().count(LogLevel::Warning);
    e.frames(15);
    EXPECT_EQ(e->log().count(LogLevel::Warning), before + 2);
    // Half a second of a slide to 3. The good track stands last in the clip, so the two before it
    // did not stop the rest.
    EXPECT_NEAR(o.transform().localPosition().x, 1.5f, 0.01f);
}

// Every file problem names the file and the field at fault.
TEST(AnimatorControllerFile, BadFilesAreRefusedWithFileAndField) {
    // Two plain states shared by the transition rows. They have no clip, which is allowed, so the
    // fault has to lie in what the row adds.
    const std::string states = R"("states": [ { "name": "a" }, { "name": "b" } ])";
    // Each row keeps the rest of its file valid. The rows with an unknown state give an exitTime,
    // for instance, since a transition with neither conditions nor an exit time would be refused
    // for that instead. In the key row the second and third times are both 0.5: equal times are
    // refused too, and the message counts keys from 0, hence keys[2].
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> expect;
    } cases[] = {
        {"unknown state in a transition",
         R"({ "layers": [ { )" + states + R"(, "transitions": [ { "from": "a", "to": "nowhere", "exitTime": 1 } ] } ] })",
         {"layers[0].transitions[0].to", "unknown state 'nowhere'"}},
        {"unknown source state", R"({ "layers": [ { )" + states + R"(, "transitions": [ { "from": "x", "to": "a", "exitTime": 1 } ] } ] })",
         {"layers[0].transitions[0].from", "unknown state 'x'"}},
        {"unknown parameter",
         R"({ "layers": [ { )" + states +
             R"(, "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "flip", "equals": true } ] } ] } ] })",
         {"conditions[0].parameter", "unknown parameter 'flip'"}},
        {"bool condition without a value",
         R"({ "parameters": [ { "name": "p", "type": "bool" } ], "layers": [ { )" + states +
             R"(, "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "p" } ] } ] } ] })",
         {"conditions[0].equals"}},
        {"transition that could never wait",
         R"({ "layers": [ { )" + states + R"(, "transitions": [ { "from": "a", "to": "b" } ] } ] })",
         {"layers[0].transitions[0]", "conditions or an exit time"}},
        {"unknown default state", R"({ "layers": [ { "defaultState": "c", )" + states + R"( } ] })",
         {"layers[0].defaultState", "unknown state 'c'"}},
        {"unknown clip", R"({ "layers": [ { "states": [ { "name": "a", "clip": "gone" } ] } ] })",
         {"layers[0].states[0].clip", "unknown clip 'gone'"}},
        {"key times going back",
         R"({ "clips": { "c": { "tracks": [ { "property": "localPosition", "keys": [[0, [0,0,0]], [0.5, [1,0,0]], [0.5, [2,0,0]]] } ] } },
              "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
         {"clips.c.tracks[0].keys[2]", "increase"}},
        {"vector key with two numbers",
         R"({ "clips": { "c": { "tracks": [ { "property": "localScale", "keys": [[0, [1, 1]]] } ] } },
              "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
         {"clips.c.tracks[0].keys[0]", "3 numbers"}},
        {"unknown track property",
         R"({ "clips": { "c": { "tracks": [ { "property": "position", "keys": [[0, [1, 1, 1]]] } ] } },
              "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
         {"clips.c.tracks[0].property", "unknown property 'position'"}},
        {"misspelt field", R"({ "layers": [ { "states": [ { "name": "a", "lop": true } ] } ] })",
         {"layers[0].states[0]", "unknown field 'lop'"}},
        {"duplicate state", R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "a" } ] } ] })",
         {"layers[0].states[1].name", "declared twice"}},
        {"no layers", R"({ "parameters": [] })", {"layers"}},
        {"not JSON", R"({ "layers": [ )", {"bad JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows write the same file name, so each gets an engine and folder of its own and
        // cannot meet the controller of another row.
        twtest::TestEngine e;
        e.dir.write("animators/broken.json", c.json);
        try {
            loadAnimatorController(e->assets(), "broken");
            // Reached if the loader took the file. An exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& err) {
            const std::string msg = err.what();
            EXPECT_NE(msg.find("animators/broken.json"), std::string::npos) << msg;
            // The message is checked in parts, the place and the reason, so its wording around
            // them may change.
            for (const std::string& part : c.expect) EXPECT_NE(msg.find(part), std::string::npos) << msg;
        }
    }
}

// A scene that names a bad controller is refused whole, naming scene, field and controller.
TEST(AnimatorControllerFile, SceneWithABadControllerIsRefused) {
    twtest::TestEngine e;
    // The file is sound JSON, and its one fault is a clip that is not declared, so the scene's
    // message has to carry the controller's own complaint along.
    e.dir.write("animators/broken.json", R"({ "layers": [ { "states": [ { "name": "a", "clip": "x" } ] } ] })");
    const auto scene = nlohmann::json::parse(R"({ "objects": [
        { "name": "part", "components": [ { "type": "Animator", "controller": "broken" } ] } ] })");
    try {
        // "level.json" is not written to the folder: the scene is passed as parsed JSON, and the
        // name serves the message.
        buildSceneFile(*e, scene, "level.json", 0);
        ADD_FAILURE() << "accepted";
    } catch (const AssetError& err) {
        const std::string msg = err.what();
        for (const char* part : {"level.json", "object 'part'", "field 'controller'", "animators/broken.json", "unknown clip 'x'"})
            EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
    // Nothing of the refused scene stays in the world, not even the object whose component was at
    // fault.
    EXPECT_EQ(e->world().objectCount(), 0u);
    // The values are spliced in as raw JSON, which is why the two names bring their own quotes.
    // They are a controller with no file, a number where a name belongs, and a name that leads out
    // of the controllers' folder.
    for (const char* bad : {R"("missing")", "3", R"("../escape")"}) {
        SCOPED_TRACE(bad);
        const auto s = nlohmann::json::parse(std::string(R"({ "objects": [ { "name": "p", "components": [ { "type": "Animator", "controller": )") + bad + " } ] } ] }");
        EXPECT_THROW(buildSceneFile(*e, s, "level.json", 0), AssetError);
    }
}

// The shipped controllers carry the parameter and state names the game's components use.
TEST(ShippedAnimators, LoadAndCarryTheNamesTheGameUses) {
    // With true the engine finds the shipped controllers, so this test writes no files of its own.
    twtest::TestEngine e(true);
    auto* m = e->module<AnimationModule>();
    ASSERT_NE(m, nullptr);
    // Names must match the files letter for letter, odd spellings included, since they are looked
    // up as text. Renaming a parameter or state in a controller breaks the component that uses it,
    // and this table is where it shows.
    struct Case {
        const char* controller;
        const char* parameter;
        ParameterType type;
        const char* state;
    } cases[] = {
        {"flip", "playForeward", ParameterType::Bool, "flipped"},  // playOnClick's default parameter
        {"tap_hint", "PlayAnim", ParameterType::Trigger, "tap"},   // set by the tap tutorial
        {"boom", "boom", ParameterType::Trigger, "boom"},
        {"catapult", nullptr, ParameterType::Bool, "startState"},  // katapulta's reset target
        {"pulse", nullptr, ParameterType::Bool, "pulse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        std::shared_ptr<const AnimatorController> ctl;
        ASSERT_NO_THROW(ctl = m->controller(c.controller));
        // Rows without a parameter check just the state; their type is a filler that is not read.
        if (c.parameter) {
            const int p = ctl->findParameter(c.parameter);
            // A parameter that is not found gives a negative number. The assert stops the test
            // before that is used as an index.
            ASSERT_GE(p, 0);
            EXPECT_EQ(ctl->parameters[static_cast<std::size_t>(p)].type, c.type);
        }
        EXPECT_GE(ctl->layers[0].findState(c.state), 0);
    }
}

TEST(ShippedAnimators, FlipTurnsOverOnTrueAndBackOnFalse) {
    twtest::TestEngine e(true);
    SceneObject& part = e->world().createObject("part", 0);
    // The part starts turned, so the test can tell a flip on top of its own rotation from one that
    // overwrites it.
    part.transform().setLocalEulerAngles(Vec3(0, 30, 0));
    const Quat rest = part.transform().localRotation();
    auto& anim = part.addComponent<Animator>();
    anim.setController("flip");
    e.frames(3);
    // A few frames in the resting state must leave the part as it was placed.
    EXPECT_NEAR(std::fabs(glm::dot(part.transform().localRotation(), rest)), 1.f, 1e-5f);

    anim.setBool("playForeward", true);
    e.frames(20);
    // The half turn is multiplied on the right of the rest rotation, so it goes about the part's
    // own z axis and not the world's.
    const Quat flipped = rest * eulerDegrees(Vec3(0, 0, 180));
    // The sign of a quaternion is arbitrary, and a half turn may come out either way, so the
    // absolute value is taken.
    EXPECT_NEAR(std::fabs(glm::dot(part.transform().localRotation(), flipped)), 1.f, 1e-4f);

    anim.setBool("playForeward", false);
    // The way back has to end in "idle" with the original rotation, or repeated flips would let
    // the part drift.
    e.frames(30);
    EXPECT_EQ(anim.currentState(), "idle");
    EXPECT_NEAR(std::fabs(glm::dot(part.transform().localRotation(), rest)), 1.f, 1e-4f);
}

TEST(ShippedAnimators, CatapultThrowsAfterItsWaitAndReturnsOnPlayStartState) {
    twtest::TestEngine e(true);
    SceneObject& arm = e->world().createObject("arm", 0);
    auto& anim = arm.addComponent<Animator>();
    anim.setController("catapult");
    // Two seconds with no parameter set and no call to play: the catapult leaves its start state
    // and throws by itself.
    e.frames(60);
    EXPECT_EQ(anim.currentState(), "throw");
    EXPECT_GT(std::fabs(arm.transform().localEulerAngles().x - 360.f), 60.f);
    // Called without a time, yet it jumps at once because "throw" is a different state; one frame
    // is enough to bring the arm back.
    anim.play("startState");
    e.frames(1);
    EXPECT_EQ(anim.currentState(), "startState");
    // Quat takes w first, so this is the identity: the arm is back at the rotation it was created
    // with.
    EXPECT_NEAR(std::fabs(glm::dot(arm.transform().localRotation(), Quat(1, 0, 0, 0))), 1.f, 1e-5f);
}

}  // namespace
