// Lifecycle order, routines, weak handles and destruction timing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/registry.h"
#include "platform/ui/ui_system.h"
#include "test_support.h"

using namespace tw;

namespace {

// The list the components in these tests write to. The fixture points it at its own trace for the
// length of one test and clears it afterwards, so a component that writes without a null check, as
// several below do, may only run inside a Lifecycle test.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
public:
    // Adding a component to an active object runs awake and enable before the call returns, so
    // those two entries carry this default. A label set on the returned reference shows only from
    // start onwards.
    std::string label = "t";
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixed"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    static void describe(TypeBuilder<Tracer>& t) { t.field("label", &Tracer::label); }

private:
    void note(const char* what) {
        // The engine is a member of the fixture and outlives TearDown, which has by then nulled
        // the pointer. The check lets a hook that fires after that pass silently.
        if (gTrace) gTrace->push_back(label + ":" + what);
    }
};
TW_COMPONENT(Tracer);

// Gives each test its own engine and an empty trace. The trace is declared before the engine and
// is therefore destroyed after it.
struct Lifecycle : ::testing::Test {
    std::vector<std::string> trace;
    twtest::TestEngine e;
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    // Hands over the entries and leaves the trace empty, so each expectation covers only what
    // happened since the previous call. Tests also call it just to drop set-up entries they do not
    // check.
    std::vector<std::string> take() { return std::exchange(trace, {}); }
};

TEST_F(Lifecycle, CreationStartUpdateAndPhysicsOrder) {
    SceneObject& o = e->world().createObject("a", 0);
    o.addComponent<Tracer>();
    EXPECT_EQ(take(), (std::vector<std::string>{"t:awake", "t:enable"}));
    // First frame of 1/30 s: start first, then the one physics step due (0.0333 ≥ 0.02), then update.
    e.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"t:start", "t:fixed", "t:update"}));
    e.frames(1);  // accumulator 0.0133 + 0.0333 → 2 steps
    EXPECT_EQ(take(), (std::vector<std::string>{"t:fixed", "t:fixed", "t:update"}));
}

// Each per-frame moment goes only to the components whose type overrides it, still in the
// order the components joined the world: a private override, an inherited one and an
// object made later all count.
class UpdateOnly : public Component {
public:
    std::string label;
    void update() override { gTrace->push_back(label + ":update"); }
    static void describe(TypeBuilder<UpdateOnly>& t) { t.field("label", &UpdateOnly::label); }
};
class FixedOnly : public Component {
public:
    std::string label;
    static void describe(TypeBuilder<FixedOnly>& t) { t.field("label", &FixedOnly::label); }

private:
    void fixedUpdate() override { gTrace->push_back(label + ":fixed"); }
};
class UpdateAndGui : public UpdateOnly {
public:
    void onGUI() override { gTrace->push_back(label + ":gui"); }
    // The label is declared in the base, so this pointer has the type std::string UpdateOnly::*.
    // Naming the field type lets it convert to a member pointer of the derived class instead of
    // being deduced.
    static void describe(TypeBuilder<UpdateAndGui>& t) { t.field<std::string>("label", &UpdateAndGui::label); }
};
class NoMoment : public Component {
public:
    void start() override { gTrace->push_back("n:start"); }
    static void describe(TypeBuilder<NoMoment>&) {}
};
TW_COMPONENT_NAMED(UpdateOnly, "LifecycleUpdateOnly");
TW_COMPONENT_NAMED(FixedOnly, "LifecycleFixedOnly");
TW_COMPONENT_NAMED(UpdateAndGui, "LifecycleUpdateAndGui");
TW_COMPONENT_NAMED(NoMoment, "LifecycleNoMoment");

TEST_F(Lifecycle, EachMomentReachesItsOverridersInJoiningOrder) {
    // The masks are compile-time constants. UpdateAndGui must carry the update bit although it
    // only inherits that override, and NoMoment has no bit at all: start is not one of the
    // per-frame hooks, yet it still arrives below.
    static_assert(hooksOf<UpdateOnly>() == Component::kUpdateHook);
    static_assert(hooksOf<FixedOnly>() == Component::kFixedUpdateHook);
    static_assert(hooksOf<UpdateAndGui>() == (Component::kUpdateHook | Component::kGUIHook));
    static_assert(hooksOf<NoMoment>() == 0);
    SceneObject& a = e->world().createObject("a", 0);
    a.addComponent<UpdateOnly>().label = "u1";
    a.addComponent<FixedOnly>().label = "f1";
    SceneObject& b = e->world().createObject("b", 0);
    b.addComponent<NoMoment>();
    b.addComponent<UpdateAndGui>().label = "g1";
    a.addComponent<FixedOnly>().label = "f2";  // joins after g1, on the first object
    a.addComponent<UpdateOnly>().label = "u2";
    // Copying b after everything else puts its two components at the end of the joining order: u1,
    // f1, n, g1, f2, u2, then the copied n and g2. Each moment's part of the expected list is that
    // order with the types lacking the hook left out.
    SceneObject& copy = e->world().instantiate(b);
    copy.getComponent<UpdateAndGui>()->label = "g2";
    e.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"n:start", "n:start", "f1:fixed", "f2:fixed", "u1:update",
                                                "g1:update", "u2:update", "g2:update", "g1:gui", "g2:gui"}));
}

// Neighbours of one type in a moment's list go through one loop calling that type's own
// function: a derived type's override, a skipped (disabled) one, a throw, a neighbour
// destroyed by the one before it and a component added by a call in the middle of such a run
// must each come out as one call at a time would. (A private override is in the test above.)
class Stepper : public Component {
public:
    std::string label;
    bool fail = false;
    bool spawn = false;
    Stepper* victim = nullptr;
    void fixedUpdate() override {
        // Thrown before the trace is written, so a failing step shows in the error log and leaves
        // no step entry.
        if (fail) throw std::runtime_error("jammed");
        gTrace->push_back(label + ":step");
        // The pointer is cleared before the destruction, so the next step does not try to destroy
        // the same component through a stale pointer.
        if (victim) engine().world().destroyImmediate(*std::exchange(victim, nullptr));
        if (spawn) {
            // Cleared first so that one component is added in total, not one per step.
            spawn = false;
            object().addComponent<Stepper>().label = label + "+";
        }
    }
    static void describe(TypeBuilder<Stepper>& t) { t.field("label", &Stepper::label); }
};
class DoubleStepper : public Stepper {
public:
    void fixedUpdate() override { gTrace->push_back(label + ":double"); }
    static void describe(TypeBuilder<DoubleStepper>& t) { t.field<std::string>("label", &DoubleStepper::label); }
};
// The name given here is the one the log uses: the error expected below starts with
// LifecycleStepper, not with the C++ class name.
TW_COMPONENT_NAMED(Stepper, "LifecycleStepper");
TW_COMPONENT_NAMED(DoubleStepper, "LifecycleDoubleStepper");

TEST_F(Lifecycle, ARunOfOneTypeCallsEachOwnOverrideOneAtATime) {
    std::vector<std::string> errors;
    e->log().addListener([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    SceneObject& a = e->world().createObject("a", 0);
    SceneObject& b = e->world().createObject("b", 0);
    auto add = [](SceneObject& o, const char* label) -> Stepper& {
        auto& s = o.addComponent<Stepper>();
        s.label = label;
        return s;
    };
    // Spawning happens in the middle of the first step, while the list of steppers is being
    // walked. The new s1+ gets no call in that step and appears from the next frame, at the very
    // end of the order.
    add(a, "s1").spawn = true;
    add(a, "s2").fail = true;
    add(b, "s3").setEnabled(false);
    add(b, "s4");
    b.addComponent<DoubleStepper>().label = "d1";
    Stepper& s5 = add(a, "s5");
    // s6 is created here, after s5 and before s7, so the component destroyed is the direct
    // neighbour whose turn comes next. The walk has to skip it and still reach s7.
    s5.victim = &add(a, "s6");
    add(a, "s7");
    SceneObject& copy = e->world().instantiate(b);  // its parts made through the registry
    copy.getComponent<DoubleStepper>()->label = "d2";
    e.frames(1);  // one step
    // The second s4 entry comes from the copy of b, which keeps its label. The copy of s3 is as
    // disabled as its source, so neither is listed; s2 throws and s6 is gone before its turn.
    EXPECT_EQ(take(), (std::vector<std::string>{"s1:step", "s4:step", "d1:double", "s5:step", "s7:step", "s4:step",
                                                "d2:double"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("LifecycleStepper on 'a' failed in fixedUpdate: jammed"), std::string::npos) << errors[0];
    e.frames(1);  // two steps; the one s1 added has started
    const std::vector<std::string> step{"s1:step", "s4:step", "d1:double", "s5:step",
                                        "s7:step", "s4:step", "d2:double", "s1+:step"};
    std::vector<std::string> twice = step;
    twice.insert(twice.end(), step.begin(), step.end());
    EXPECT_EQ(take(), twice);
    // A throw does not disable the component: s2 fails once in the first frame's single step and
    // once in each of the second frame's two, 1 + 2 = 3.
    EXPECT_EQ(errors.size(), 3u);
}

// Modules are reached only at the moments they override, a private override included.
struct QuietModule : EngineModule {};
struct StepOnlyModule : EngineModule {
    void physicsStep(float) override {}
};
class PrivateInputModule : public EngineModule {
    void afterInput() override {}
};
// Overrides render itself and inherits physicsStep from its base, so its mask must hold both bits.
struct DerivedStepModule : StepOnlyModule {
    void render() override {}
};

TEST_F(Lifecycle, ModulesAreCalledOnlyAtTheMomentsTheyOverride) {
    static_assert(moduleHooksOf<QuietModule>() == 0);
    static_assert(moduleHooksOf<StepOnlyModule>() == kPhysicsStepHook);
    static_assert(moduleHooksOf<PrivateInputModule>() == kAfterInputHook);
    static_assert(moduleHooksOf<DerivedStepModule>() == (kPhysicsStepHook | kRenderHook));
    static_assert(moduleHooksOf<PhysicsWorld>() == (kBeforeFixedUpdateHook | kPhysicsStepHook));
    // Every module the engine made is in the list of each hook it overrides, in module order.
    const auto& all = e->modules();
    for (const ModuleHook hook : {kBeforeEventsHook, kAfterInputHook, kBeforeFixedUpdateHook, kPhysicsStepHook,
                                  kAfterUpdateHook, kRenderHook, kBeforeGUIHook}) {
        const auto& users = e->users(hook);
        // Modules are compared by their position in the engine's full list, so a hook list passes
        // when it keeps the same relative order, whatever modules it leaves out.
        EXPECT_TRUE(std::is_sorted(users.begin(), users.end(), [&](EngineModule* a, EngineModule* b) {
            auto at = [&](EngineModule* m) {
                return std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == m; });
            };
            return at(a) < at(b);
        }));
        EXPECT_LE(users.size(), all.size());
    }
    // An exact comparison: in the test engine the physics world is the only module stepped, so
    // another module that overrides physicsStep would fail here.
    EXPECT_EQ(e->users(kPhysicsStepHook), (std::vector<EngineModule*>{&PhysicsWorld::of(*e)}));
    const auto& input = e->users(kAfterInputHook);
    EXPECT_NE(std::find(input.begin(), input.end(), e->module<UiSystem>()), input.end());
}

// Lookups by kind: a final kind is told apart by its registration (or its exact type when it
// has none), a base kind by a cast. A second base in front of Component moves the pointer.
struct Marker {
    virtual ~Marker() = default;
    int mark = 7;
};
// With Marker as first base, the Component part does not sit at the start of the object. A lookup
// that turned a Component pointer into a Sealed one without adjusting it would read the wrong
// memory, which the checks of value and mark would show.
class Sealed final : public Marker, public Component {
public:
    int value = 0;
    static void describe(TypeBuilder<Sealed>& t) { t.field("value", &Sealed::value); }
};
// Deliberately left without a TW_COMPONENT line, so a lookup has to recognise it by its exact
// type.
class Unlisted final : public Component {};
TW_COMPONENT_NAMED(Sealed, "LifecycleSealed");

TEST_F(Lifecycle, LookupsFindTheirKindAliveOnlyAndInCopies) {
    SceneObject& o = e->world().createObject("o", 0);
    SceneObject& child = e->world().createObject("child", 0, &o);
    o.addComponent<NoMoment>();
    // Asked before the child has either kind, and on an object that holds a different component,
    // so a lookup that returned whatever it met first would fail.
    EXPECT_EQ(o.getComponent<Sealed>(), nullptr);
    EXPECT_EQ(o.getComponent<Unlisted>(), nullptr);
    child.addComponent<UpdateAndGui>();
    Sealed& s = child.addComponent<Sealed>();
    s.value = 42;
    Unlisted& u = child.addComponent<Unlisted>();
    EXPECT_EQ(child.getComponent<Sealed>(), &s);
    EXPECT_EQ(child.getComponent<Unlisted>(), &u);
    EXPECT_EQ(o.getComponentInChildren<Sealed>(), &s);
    EXPECT_EQ(o.getComponentsInChildren<Sealed>(), std::vector<Sealed*>{&s});
    EXPECT_EQ(child.getComponent<Sealed>()->value, 42);
    EXPECT_EQ(child.getComponent<Sealed>()->mark, 7);
    EXPECT_NE(child.getComponent<UpdateOnly>(), nullptr) << "a base finds the kind made from it";
    EXPECT_EQ(child.getComponent<NoMoment>(), nullptr);

    SceneObject& copy = e->world().instantiate(o);
    Sealed* copied = copy.getComponentInChildren<Sealed>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &s);
    // The value reaches the copy as a field named in describe; the default would be 0.
    EXPECT_EQ(copied->value, 42);

    e->world().destroyImmediate(s);
    e->world().destroyImmediate(u);
    EXPECT_EQ(child.getComponent<Sealed>(), nullptr) << "a destroyed one is not found";
    EXPECT_EQ(child.getComponent<Unlisted>(), nullptr);
    // Destroying the original must leave the copy's component in place, at the same address as
    // before.
    EXPECT_EQ(copy.getComponentInChildren<Sealed>(), copied);
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallsUntilActivated) {
    SceneObject& parent = e->world().createObject("p", 0);
    parent.setActive(false);
    SceneObject& child = e->world().createObject("c", 0, &parent);
    child.addComponent<Tracer>();
    e.frames(2);
    EXPECT_TRUE(take().empty());
    // The child itself was not switched off; it counts as inactive only because its parent is.
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    // Awake was held back while the parent was off and is delivered inside setActive, before any
    // frame runs. Start still waits for the next frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"t:awake", "t:enable"}));
    e.frames(1);  // third frame: accumulator 0.0067 + 0.0333 → two steps
    EXPECT_EQ(take(), (std::vector<std::string>{"t:start", "t:fixed", "t:fixed", "t:update"}));
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"t:disable"}));
}

class Spawner : public Component {
public:
    void update() override {
        if (!spawned) {
            // Guards against a new object on every update, which would add more s entries to the
            // second frame.
            spawned = true;
            SceneObject& o = object().engine().world().createObject("spawned", 0);
            o.setActive(false);  // so the label is set before awake
            o.addComponent<Tracer>().label = "s";
            o.setActive(true);
        }
    }
    bool spawned = false;
    static void describe(TypeBuilder<Spawner>&) {}
};
TW_COMPONENT(Spawner);

TEST_F(Lifecycle, ObjectCreatedDuringAFrameStartsOnTheNextFrame) {
    e->world().createObject("spawner", 0).addComponent<Spawner>();
    e.frames(1);
    // The object appears during update, when this frame's start and fixed steps are over, so awake
    // and enable are all it gets. The next frame begins with its start.
    EXPECT_EQ(take(), (std::vector<std::string>{"s:awake", "s:enable"}));
    e.frames(1);
    const auto t = take();
    // Two fixed steps fall between start and update in this frame, so only the first and last
    // entries are pinned down.
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t.front(), "s:start");  // before its first fixed step and update
    EXPECT_EQ(t.back(), "s:update");
}

TEST_F(Lifecycle, DestroyTimings) {
    World& w = e->world();
    SceneObject& now = w.createObject("now", 0);
    SceneObject& endOfFrame = w.createObject("end", 0);
    SceneObject& later = w.createObject("later", 0);
    Handle<SceneObject> hNow(&now), hEnd(&endOfFrame), hLater(&later);
    e.frames(1);

    w.destroyImmediate(now);
    EXPECT_FALSE(hNow);  // empty at once
    w.destroy(endOfFrame);
    EXPECT_TRUE(hEnd);   // still there until the frame ends
    w.destroy(later, 0.5);
    e.frames(1);
    EXPECT_FALSE(hEnd);
    EXPECT_TRUE(hLater);
    e.frames(13);  // 14 frames ≈ 0.467 s after the request
    EXPECT_TRUE(hLater);
    // Half a second is 15 frames. The checks stand at 14 frames (0.467 s) and 16 frames (0.533 s),
    // so the result does not hang on how rounding treats the fifteenth.
    e.frames(2);
    EXPECT_FALSE(hLater);
    EXPECT_EQ(w.find("later"), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentEmptiesHandlesToChildrenAndComponents) {
    SceneObject& p = e->world().createObject("p", 0);
    SceneObject& c = e->world().createObject("c", 0, &p);
    Tracer& t = c.addComponent<Tracer>();
    Handle<SceneObject> hc(&c);
    Handle<Tracer> ht(&t);
    take();
    e->world().destroyImmediate(p);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(ht);
    // The child's component is told of the disable before the destroy, both during the call on the
    // parent.
    EXPECT_EQ(take(), (std::vector<std::string>{"t:disable", "t:destroy"}));
    e.frames(1);  // memory freed at frame end; handles stay empty
    EXPECT_FALSE(ht);
}

// A switch made by one component's fixedUpdate reaches the calls still to come in the same
// step, and undoing it brings the calls back.
class Switch : public Component {
public:
    std::function<void()> action;
    void fixedUpdate() override {
        // The action is taken out before it runs, so it happens once even though a frame may hold
        // two steps.
        if (action) std::exchange(action, nullptr)();
    }
    static void describe(TypeBuilder<Switch>&) {}
};
TW_COMPONENT_NAMED(Switch, "LifecycleSwitch");

TEST_F(Lifecycle, ASwitchMadeDuringAStepReachesTheCallsStillToCome) {
    using Change = std::function<void(World&, SceneObject& parent, SceneObject& target, Tracer& t)>;
    // One way to switch a Tracer off and, where possible, on again. The flag stillCalled marks the
    // case that undoes itself within the same action, after which no call may be lost.
    struct Case {
        const char* name;
        Change off;
        Change on;  // null: gone for good
        bool stillCalled = false;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](World&, SceneObject&, SceneObject&, Tracer& t) { t.setEnabled(false); },
         [](World&, SceneObject&, SceneObject&, Tracer& t) { t.setEnabled(true); }},
        {"object deactivated", [](World&, SceneObject&, SceneObject& o, Tracer&) { o.setActive(false); },
         [](World&, SceneObject&, SceneObject& o, Tracer&) { o.setActive(true); }},
        {"parent deactivated", [](World&, SceneObject& p, SceneObject&, Tracer&) { p.setActive(false); },
         [](World&, SceneObject& p, SceneObject&, Tracer&) { p.setActive(true); }},
        {"disabled and enabled again", [](World&, SceneObject&, SceneObject&, Tracer& t) {
             t.setEnabled(false);
             t.setEnabled(true);
         },
         [](World&, SceneObject&, SceneObject&, Tracer&) {}, true},
        {"component destroyed", [](World& w, SceneObject&, SceneObject&, Tracer& t) { w.destroyImmediate(t); },
         nullptr},
        {"object destroyed", [](World& w, SceneObject&, SceneObject& o, Tracer&) { w.destroyImmediate(o); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twtest::TestEngine engine;
        World& w = engine->world();
        // Created before the target, so its fixedUpdate comes first in each step and the change
        // takes effect ahead of the Tracer's call in that same step.
        Switch& sw = w.createObject("switch", 0).addComponent<Switch>();
        SceneObject& parent = w.createObject("parent", 0);
        SceneObject& target = w.createObject("target", 0, &parent);
        Tracer& t = target.addComponent<Tracer>();
        // Uses up start and the one step of the first frame. The next frame then holds two steps
        // (0.0133 + 0.0333 = 0.0467 s), so the change lands in the first and must also hold for
        // the second.
        engine.frames(1);
        take();
        const auto countOf = [&](const char* what) {
            const auto got = take();
            return std::count(got.begin(), got.end(), std::string("t:") + what);
        };
        // Counts the steps physics really made during the run, so the expected number of fixed
        // calls does not depend on how the accumulator happens to stand.
        const auto stepsOf = [&](auto&& run) {
            const std::uint64_t before = PhysicsWorld::of(*engine).stepCount();
            run();
            return static_cast<long>(PhysicsWorld::of(*engine).stepCount() - before);
        };
        sw.action = [&] { c.off(w, parent, target, t); };
        long steps = stepsOf([&] { engine.frames(1); });
        ASSERT_GE(steps, 1);
        const auto got = take();
        // Zero entries means that not even the step in which the switch was made reached the
        // Tracer. In the off-and-on case every step must have.
        EXPECT_EQ(std::count(got.begin(), got.end(), "t:fixed"), c.stillCalled ? steps : 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "t:update"), c.stillCalled ? 1 : 0);
        if (!c.on) {
            engine.frames(2);
            EXPECT_EQ(countOf("fixed"), 0);
            continue;
        }
        c.on(w, parent, target, t);
        // Drops the entries that switching back on produced, so only the frame's own calls are
        // counted.
        take();
        steps = stepsOf([&] { engine.frames(1); });
        const auto back = take();
        EXPECT_EQ(std::count(back.begin(), back.end(), "t:fixed"), steps);
        EXPECT_EQ(std::count(back.begin(), back.end(), "t:update"), 1);
    }
}

// Components and objects reuse the memory of destroyed ones; a handle to a destroyed one
// still reads empty when a new one sits where it was.
TEST_F(Lifecycle, AHandleToADestroyedComponentStaysEmptyWhenItsPlaceIsTaken) {
    World& w = e->world();
    SceneObject& first = w.createObject("first", 0);
    Handle<SceneObject> oldObject(&first);
    Handle<Tracer> oldTracer(&first.addComponent<Tracer>());
    w.destroyImmediate(first);
    e.frames(1);  // freed now
    std::vector<Handle<Tracer>> fresh;
    // Several are made, after the frame end has released the old one, to give one of them the
    // chance to land in the freed place. All eight handles must read as filled while the two old
    // ones stay empty.
    for (int i = 0; i < 8; ++i) fresh.emplace_back(&w.createObject("next", 0).addComponent<Tracer>());
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldTracer);
    EXPECT_EQ(oldTracer.get(), nullptr);
    for (const auto& h : fresh) EXPECT_TRUE(h);
    take();
    e.frames(1);
    const auto got = take();
    // One update for each of the eight new components and none for the destroyed one.
    EXPECT_EQ(std::count(got.begin(), got.end(), "t:update"), 8);
}

// ---- routines ----

class Waiter : public Component {
public:
    std::vector<std::string> steps;
    double waitFor = 1.0;
    // Records a step before the first wait and after each of the two waits, so the size of the
    // list tells how far the routine has come: 1, 2 or 3.
    Routine run() {
        steps.push_back("begin");
        co_await waitSeconds(waitFor);
        steps.push_back("after wait");
        co_await nextFrame();
        steps.push_back("next frame");
    }
    static void describe(TypeBuilder<Waiter>&) {}
};
TW_COMPONENT(Waiter);

TEST_F(Lifecycle, RoutineWaitsInScaledTimeAndStandsStillAtTimeScaleZero) {
    Waiter& w = e->world().createObject("w", 0).addComponent<Waiter>();
    w.startRoutine(w.run());
    EXPECT_EQ(w.steps, (std::vector<std::string>{"begin"}));  // runs to its first wait at once
    e->time().setTimeScale(0.f);
    e.frames(100);  // over three seconds of frames, no game time
    EXPECT_EQ(w.steps.size(), 1u);
    e->time().setTimeScale(1.f);
    e.frames(29);
    EXPECT_EQ(w.steps.size(), 1u);
    e.frames(1);  // 30 frames = 1.0 s of game time
    // The routine passes the long wait in this frame and stops again at nextFrame, so exactly one
    // step is added; the last follows a frame later.
    EXPECT_EQ(w.steps.size(), 2u);
    e.frames(1);
    EXPECT_EQ(w.steps.size(), 3u);
}

TEST_F(Lifecycle, ZeroWaitResumesNextFrameNotTheSameOne) {
    Waiter& w = e->world().createObject("w", 0).addComponent<Waiter>();
    w.waitFor = 0.0;
    e.frames(1);
    w.startRoutine(w.run());
    // Even a wait of zero suspends: starting the routine records only the first step, and the one
    // after the wait needs another frame.
    EXPECT_EQ(w.steps.size(), 1u);
    e.frames(1);
    EXPECT_EQ(w.steps.size(), 2u);
}

TEST_F(Lifecycle, RoutinesEndWithTheirObjectDestroyedOrDeactivated) {
    for (bool destroy : {true, false}) {
        SceneObject& o = e->world().createObject("w", 0);
        Waiter& w = o.addComponent<Waiter>();
        w.startRoutine(w.run());
        // One again in the second round, which also shows that the first round left nothing
        // behind.
        EXPECT_EQ(e->routines().count(), 1u);
        if (destroy)
            e->world().destroyImmediate(o);
        else
            o.setActive(false);
        // Past the 30 frames the one-second wait would take, so a routine that was merely
        // forgotten by the count would have gone on by now.
        e.frames(40);
        EXPECT_EQ(e->routines().count(), 0u) << (destroy ? "destroyed" : "deactivated");
        if (!destroy) {
            // Checked only for the deactivated object, since the destroyed one's component has
            // been freed by then.
            EXPECT_EQ(w.steps.size(), 1u);
        }
    }
}

// Routines whose frames differ in size (each keeps a buffer of its own across its waits).
class FrameSizes : public Component {
public:
    std::vector<long> sums;
    template <std::size_t N>
    Routine fill(long seed, int waits) {
        // Used again after the waits, so the array must live in the routine's own frame. That
        // makes the frame grow with N, and a frame shared by mistake with another routine would
        // change the sum.
        std::array<long, N> kept{};
        for (std::size_t i = 0; i < N; ++i) kept[i] = seed + static_cast<long>(i);
        for (int w = 0; w < waits; ++w) co_await nextFrame();
        long s = 0;
        for (long v : kept) s += v;
        sums.push_back(s);
    }
    static void describe(TypeBuilder<FrameSizes>&) {}
};
TW_COMPONENT(FrameSizes);

TEST_F(Lifecycle, ManyRoutinesOfManySizesAtOnceKeepTheirOwnStateRoundAfterRound) {
    FrameSizes& c = e->world().createObject("c", 0).addComponent<FrameSizes>();
    // More at once than the frames kept ready for any one size, over several rounds, so
    // frames are taken, handed back and taken again while others still wait.
    std::vector<long> want;
    for (int round = 0; round < 3; ++round) {
        c.sums.clear();
        want.clear();
        for (long k = 0; k < 20; ++k) {
            const long seed = round * 1000 + k;
            // The waits run from 1 to 3 frames here and from 1 to 2 below, so routines finish at
            // different times and their frames come back in mixed order. The four frames run
            // afterwards cover the longest.
            c.startRoutine(c.fill<4>(seed, 1 + static_cast<int>(k % 3)));
            c.startRoutine(c.fill<40>(seed, 1 + static_cast<int>(k % 2)));
            c.startRoutine(c.fill<400>(seed, 1));  // larger than any kept size
        }
        e.frames(4);
        EXPECT_EQ(e->routines().count(), 0u);
        ASSERT_EQ(c.sums.size(), 60u);
        long total = 0, expected = 0;
        for (long s : c.sums) total += s;
        for (long k = 0; k < 20; ++k)
            for (long n : {4L, 40L, 400L}) expected += n * (round * 1000 + k) + n * (n - 1) / 2;
        EXPECT_EQ(total, expected) << "round " << round;
    }
}

class SelfDestroyer : public Component {
public:
    Routine run() {
        co_await nextFrame();
        // Destroys the component whose routine is running. The body carries on to its next
        // co_await, and from there the engine must drop it instead of resuming it.
        object().engine().world().destroyImmediate(object());
        after = true;  // memory stays valid until the frame ends
        co_await nextFrame();
        resumedAgain = true;
    }
    bool after = false, resumedAgain = false;
    static void describe(TypeBuilder<SelfDestroyer>&) {}
};
TW_COMPONENT(SelfDestroyer);

TEST_F(Lifecycle, RoutineThatDestroysItsOwnObjectStopsCleanly) {
    SceneObject& o = e->world().createObject("x", 0);
    auto& s = o.addComponent<SelfDestroyer>();
    Handle<SelfDestroyer> h(&s);
    s.startRoutine(s.run());
    e.frames(1);
    // Only the handle is asked: the frame has ended, so the reference s no longer points to a live
    // component.
    EXPECT_FALSE(h);
    e.frames(3);
    EXPECT_EQ(e->routines().count(), 0u);
}

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("boom"); }
    static void describe(TypeBuilder<Thrower>&) {}
};
TW_COMPONENT(Thrower);

TEST_F(Lifecycle, AThrowingComponentIsLoggedAndOthersStillRun) {
    // Added before the Tracer, so the throw comes first in the update order and would cut off the
    // later component if it were not caught for each call.
    e->world().createObject("bad", 0).addComponent<Thrower>();
    e->world().createObject("good", 0).addComponent<Tracer>();
    take();
    e.frames(1);
    EXPECT_GE(e->log().count(LogLevel::Error), 1);
    EXPECT_EQ(take().back(), "t:update");
}

TEST(Time, PhysicsStepsPerFrame) {
    struct Case {
        float scale;
        int frames;
        int steps;
    } cases[] = {{1.f, 3, 5}, {1.f, 30, 50}, {0.f, 30, 0}, {0.5f, 6, 5}, {2.f, 3, 10}};
    for (const auto& c : cases) {
        // A new clock for each case, so no remainder is carried over from the one before.
        Time t;
        t.setTimeScale(c.scale);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += t.beginFrame();
        EXPECT_EQ(steps, c.steps) << "scale " << c.scale << " frames " << c.frames;
    }
}

}  // namespace
