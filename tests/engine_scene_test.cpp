// Scene files: loading, template copies with remapped references, bindings, and errors.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "test_support.h"

using namespace tw;

namespace {

// Exercises scene loading end to end through a small component whose fields cover numbers, text, a
// vector, object and component handles, a list and bindings. The tests write JSON into the
// engine's directory, read the build list, load a scene by its index and then inspect the world.
// The component's operations append to one string, so a test can check which calls ran, in what
// order and with what argument. Later tests cover template copies, error messages, kept objects,
// and loads that run on the next frame.
class Widget : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    std::string caption = "none";
    Vec3 offset{0.f};
    Handle<SceneObject> target;
    Handle<Widget> peer;
    std::vector<Handle<SceneObject>> items;
    std::vector<Binding> onClick;
    // Grows with each call and is never cleared, so an expected value must list the whole sequence
    // since the object was created. It isn't registered in describe, so it is not among the fields
    // a scene can name.
    std::string received;

    void poke() { received += "poke;"; }
    void say(std::string s) { received += s + ";"; }
    // A null object is recorded as "null" instead of being dereferenced, so a binding that passes
    // no object would show up in the text.
    void aim(SceneObject* o) { received += (o ? o->name() : "null") + ";"; }
    // These strings are the keys the scene JSON uses, so renaming one here means changing the
    // scenes below too. A key that is not registered is a load error, as the "cuont" case shows.
    static void describe(TypeBuilder<Widget>& t) {
        t.field("count", &Widget::count)
            .field("speed", &Widget::speed)
            .field("caption", &Widget::caption)
            .field("offset", &Widget::offset)
            .field("target", &Widget::target)
            .field("peer", &Widget::peer)
            .field("items", &Widget::items)
            .field("onClick", &Widget::onClick)
            .call("poke", &Widget::poke)
            .call("say", &Widget::say)
            .call("aim", &Widget::aim);
    }
};
TW_COMPONENT(Widget);

struct Scenes : ::testing::Test {
    twtest::TestEngine e;
    // Makes the given text the only scene in the build list, at index 0. It does not load it: each
    // test calls loadScene(0) itself, after any template files it needs have been written.
    void build(const std::string& scene) {
        e.dir.write("build.json", R"({"scenes": ["scenes/a.json"]})");
        e.dir.write("scenes/a.json", scene);
        e->scenes().readBuildList();
    }
};

TEST_F(Scenes, LoadsFieldsReferencesAndBindings) {
    // "root" refers to "other", which is declared after it, so references can only be resolved
    // once all objects of the file exist. Children are named by path, as in "root/child".
    build(R"({"objects": [
      {"name": "root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Widget", "count": 7, "caption": "hi", "offset": [1, 0, 0],
                       "target": "root/child", "peer": "other", "items": ["other", "root/child"],
                       "onClick": [{"target": "other", "component": "Widget", "call": "say", "arg": "yes"},
                                   {"target": "other", "component": "Widget", "call": "aim", "arg": "root"}]}],
       "children": [{"name": "child", "active": false}]},
      {"name": "other", "components": [{"type": "Widget"}]}
    ]})");
    ASSERT_TRUE(e->scenes().loadScene(0));
    SceneObject* root = e->world().find("root");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->compareTag("Player"));
    // A turn of 90 degrees about y brings the forward axis onto +x, so this checks both the unit
    // and the direction of "rotation".
    EXPECT_NEAR(root->transform().forward().x, 1.f, 1e-5);
    auto* w = root->getComponent<Widget>();
    EXPECT_EQ(w->count, 7);
    EXPECT_FLOAT_EQ(w->speed, 1.5f);  // untouched fields keep their defaults
    EXPECT_EQ(w->caption, "hi");
    ASSERT_TRUE(w->target);
    EXPECT_EQ(w->target->name(), "child");
    // The child is inactive, yet the handle to it above still resolved.
    EXPECT_FALSE(w->target->activeInHierarchy());
    ASSERT_TRUE(w->peer);
    EXPECT_EQ(w->items.size(), 2u);
    for (const auto& b : w->onClick) EXPECT_TRUE(b.invoke(*e));
    // Bindings run in file order on the peer: say("yes") adds "yes;", then aim(root) adds "root;".
    // The text argument "root" reached aim as an object.
    EXPECT_EQ(w->peer->received, "yes;root;");
}

TEST_F(Scenes, TemplateCopiesRemapInnerReferencesAndKeepOuterOnes) {
    // The target path starts with the template's own root name, "pad". It must still resolve in
    // the copies, although they are renamed p1 and p2.
    e.dir.write("templates/pad.json", R"({"object":
      {"name": "pad", "components": [{"type": "Widget", "target": "pad/point", "count": 9}],
       "children": [{"name": "point", "position": [0, 0, 2]}]}})");
    // p2 lists Widget again, which merges into the template's component instead of adding a second
    // one: count changes to 1 while target stays. "overrides" reaches a child of the template by
    // its name.
    build(R"({"objects": [
      {"name": "world"},
      {"name": "p1", "template": "pad", "position": [10, 0, 0]},
      {"name": "p2", "template": "pad", "components": [{"type": "Widget", "count": 1, "peer": "p1"}],
       "overrides": {"point": {"position": [0, 0, 5]}}}
    ]})");
    ASSERT_TRUE(e->scenes().loadScene(0));
    auto* a = e->world().find("p1")->getComponent<Widget>();
    auto* b = e->world().find("p2")->getComponent<Widget>();
    EXPECT_EQ(a->count, 9);
    EXPECT_EQ(b->count, 1);  // the instance overrides the template's field
    // Each copy must point at its own "point". A handle copied as it stands would leave both
    // aiming at the template's child.
    EXPECT_EQ(a->target.get(), e->world().find("p1")->find("point"));
    EXPECT_EQ(b->target.get(), e->world().find("p2")->find("point"));
    // The parent's x of 10 plus the child's local x of 0 gives 10.
    EXPECT_NEAR(a->target->transform().position().x, 10.f, 1e-5);
    // The override's z of 5 replaces the template's 2; it is not added to it.
    EXPECT_NEAR(b->target->transform().localPosition().z, 5.f, 1e-5);
    EXPECT_EQ(b->peer.get(), a);

    // A run-time copy of a live object remaps the same way; the copy's outside refs stay.
    SceneObject& c = e->world().instantiate(*e->world().find("p2"), Vec3(0, 3, 0), Quat(1, 0, 0, 0));
    auto* cw = c.getComponent<Widget>();
    EXPECT_EQ(cw->target.get(), c.find("point"));
    EXPECT_EQ(cw->peer.get(), a);
    EXPECT_NEAR(c.transform().position().y, 3.f, 1e-5);
}

TEST_F(Scenes, TemplateReferenceFieldPointsAtThePrototype) {
    e.dir.write("templates/fx.json", R"({"object": {"name": "fx", "components": [{"type": "Widget"}]}})");
    build(R"({"objects": [{"name": "a", "components": [{"type": "Widget", "target": {"template": "fx"}}]}]})");
    ASSERT_TRUE(e->scenes().loadScene(0));
    auto* w = e->world().find("a")->getComponent<Widget>();
    ASSERT_TRUE(w->target);
    EXPECT_TRUE(w->target->isPrototype());
    EXPECT_FALSE(w->target->activeInHierarchy());
    SceneObject& copy = e->world().instantiate(*w->target, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    // The copy keeps the template's name, so both are called "fx" and the lookup has to pick the
    // live one.
    EXPECT_EQ(e->world().find("fx"), &copy);  // prototypes are never found
}

TEST_F(Scenes, BadFilesNameFileObjectAndFieldAndLeaveTheGameAsItWas) {
    // The expected text is only a fragment of the message, matched anywhere in it, so the wording
    // around it can change freely.
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [ {"name": "x",)", "bad JSON"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})", "object 'x': unknown component 'Nope'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Widget", "cuont": 1}]}]})",
         "component 'Widget': unknown field 'cuont'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Widget", "count": "three"}]}]})",
         "field 'count': expected integer"},
        {R"({"objects": [{"name": "x", "children": [{"name": "y", "components": [{"type": "Widget", "target": "x/z"}]}]}]})",
         "object 'x/y': component 'Widget': field 'target': no object at path 'x/z'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Widget", "peer": "y"}]}, {"name": "y"}]})",
         "object 'y' has no component"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Widget", "onClick": [{"target": "x", "component": "Widget", "call": "fly"}]}]}]})",
         "has no operation 'fly'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Widget", "onClick": [{"target": "x", "component": "Widget", "call": "say"}]}]}]})",
         "needs a text argument"},
        {R"({"objects": [{"name": "x", "template": "missing"}]})", "template 'missing'"},
        {R"({"objects": [{"name": "x", "colour": 1}]})", "object 'x': unknown field 'colour'"},
        {R"({"objects": [{"name": "x", "position": [1, 2]}]})", "transform"},
    };
    // The build list holds only paths, so it is read once, while bad.json is rewritten for each
    // case and loaded through index 1.
    e.dir.write("build.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json"]})");
    e.dir.write("scenes/good.json", R"({"objects": [{"name": "keep", "components": [{"type": "Widget"}]}]})");
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    std::string lastError;
    // The listener holds a reference to the local lastError, so it must be removed before this
    // test returns. Each new error replaces the one before.
    const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Error) lastError = s;
    });
    for (const auto& c : cases) {
        e.dir.write("scenes/bad.json", c.scene);
        // Without this, the message of the previous case could satisfy the checks of this one.
        lastError.clear();
        EXPECT_FALSE(e->scenes().loadScene(1)) << c.scene;
        EXPECT_NE(lastError.find("bad.json"), std::string::npos) << lastError;
        EXPECT_NE(lastError.find(c.expected), std::string::npos) << "wanted '" << c.expected << "' in: " << lastError;
        // The old scene stays, nothing of the new one is left behind, and the active index does
        // not move.
        EXPECT_NE(e->world().find("keep"), nullptr);
        EXPECT_EQ(e->world().find("x"), nullptr);
        EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
    }
    e->log().removeListener(id);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndAsyncLoadRunsNextFrame) {
    e.dir.write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
    e.dir.write("scenes/a.json", R"({"objects": [{"name": "keeper"}, {"name": "local"}]})");
    e.dir.write("scenes/b.json", R"({"objects": [{"name": "bee"}]})");
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    // The mark has to be set before the next load, since that load removes the unmarked objects of
    // the old scene.
    e->world().dontDestroyOnLoad(*e->world().find("keeper"));
    auto op = e->scenes().loadSceneAsync(1);
    // The request alone changes nothing: the old scene stays whole until a frame runs.
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(e->world().find("local"), nullptr);
    e.frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e->world().find("local"), nullptr);
    EXPECT_NE(e->world().find("keeper"), nullptr);
    EXPECT_NE(e->world().find("bee"), nullptr);
    EXPECT_EQ(e->scenes().activeSceneIndex(), 1);
    // Exactly "keeper" and "bee" remain, which also catches a kept object that was duplicated.
    EXPECT_EQ(e->world().activeObjects().size(), 2u);
}

TEST_F(Scenes, AFailedLoadAfterTheOldSceneWasClearedFallsBackToTheMenu) {
    e.dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/broken.json"]})");
    e.dir.write("scenes/menu.json", R"({"objects": [{"name": "menu marker"}]})");
    e.dir.write("scenes/broken.json", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    e->scenes().readBuildList();
    ASSERT_TRUE(e->scenes().loadScene(0));
    // With scene 0 given up first, the failed load has no old scene to keep, unlike in the
    // bad-file cases above.
    e->scenes().unloadSceneAsync(0);  // what a level exit does before it loads the next scene
    auto op = e->scenes().loadSceneAsync(1);
    e.frames(1);
    EXPECT_TRUE(op->failed);
    // Index 0, the first entry of the build list, is active again and its marker object exists,
    // all within the single frame.
    EXPECT_EQ(e->scenes().activeSceneIndex(), 0);
    EXPECT_NE(e->world().find("menu marker"), nullptr);
}

TEST(BuildList, BadBuildListNamesTheFileAndField) {
    twtest::TestEngine e;
    e.dir.write("build.json", R"({"scenes": "menu"})");
    try {
        e->scenes().readBuildList();
        // Reached only when readBuildList returns normally. Unlike loadScene, which returns false
        // and logs, it reports a bad file by throwing.
        FAIL() << "no error";
    } catch (const AssetError& err) {
        EXPECT_NE(std::string(err.what()).find("build.json: field 'scenes'"), std::string::npos) << err.what();
    }
}

}  // namespace
