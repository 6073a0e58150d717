// UI from scene files: widget fields, button bindings run by scripted clicks and typing,
// and bad widget values refused with the file and field named.
#include <gtest/gtest.h>

#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/ui/ui.h"
#include "test_support.h"

using namespace tw;

namespace {

// Loads a menu scene from JSON and checks what its widgets then draw and do. This component is the
// receiver: bindings in the scene name its calls, and each call appends to one string, so a test
// sees both which operations ran and in what order. The fixture loads the menu before each test,
// and run() plays a timed script into the input frame by frame. The last test loads a second,
// broken scene and reads the error log instead.
class UiSceneLog : public Component {
public:
    std::string calls;
    // Filled from the path "UI/Promo" in the scene, although that object stands later in the file
    // than Logic.
    Handle<InputField> code;
    void note(std::string s) { calls += s + ";"; }
    void redeem() { calls += "redeem:" + (code ? code->text() : std::string("?")) + ";"; }
    static void describe(TypeBuilder<UiSceneLog>& t) {
        // These strings are the names the scene JSON uses, so renaming one here breaks the
        // bindings in kMenu.
        t.field("code", &UiSceneLog::code).call("note", &UiSceneLog::note).call("redeem", &UiSceneLog::redeem);
    }
};
TW_COMPONENT(UiSceneLog);

// Each widget sets up one case: Play has two bindings and a stretched label on top of it, Locked
// is visible but not interactable, Promo limits its text to 12 characters, Redeem reads Promo's
// text when clicked, and Buy sits under the inactive Shop. Changing sizes, anchors or the order of
// children moves the rects and draw list slots the tests expect.
const char* kMenu = R"({"objects": [
  {"name": "Logic", "components": [{"type": "UiSceneLog", "code": "UI/Promo"}]},
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 1}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 40], "sizeDelta": [300, 100]},
        {"type": "Image", "sprite": "btn_play", "color": [1, 1, 1, 0.5]},
        {"type": "Button", "onClick": [
           {"target": "Logic", "component": "UiSceneLog", "call": "note", "arg": "first"},
           {"target": "Logic", "component": "UiSceneLog", "call": "note", "arg": "second"}]}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Play", "fontSize": 32, "alignment": "MiddleCenter", "color": [1, 0.5, 0, 1]}]}]},
     {"name": "Locked", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 100]},
        {"type": "Image"},
        {"type": "Button", "interactable": false, "onClick": [
           {"target": "Logic", "component": "UiSceneLog", "call": "note", "arg": "locked"}]}]},
     {"name": "Promo", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 60]},
        {"type": "Image"},
        {"type": "InputField", "characterLimit": 12, "placeholder": "UI/Promo/Hint",
         "onEndEdit": [{"target": "Logic", "component": "UiSceneLog", "call": "note", "arg": "edited"}]}],
      "children": [{"name": "Hint", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Code"}]}]},
     {"name": "Redeem", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [160, 60]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Logic", "component": "UiSceneLog", "call": "redeem"}]}]},
     {"name": "Shop", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Logic", "component": "UiSceneLog", "call": "note", "arg": "buy"}]}]}]}
   ]}
]})";

struct UiScene : ::testing::Test {
    twtest::TestEngine e;
    // The build list has to be on disk before readBuildList, and its order gives the scene
    // indices: 0 is the menu, 1 is bad.json, which only the last test writes and loads.
    void SetUp() override {
        e.dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/bad.json"]})");
        e.dir.write("scenes/menu.json", kMenu);
        e->scenes().readBuildList();
        ASSERT_TRUE(e->scenes().loadScene(0));
        e->events().setRecording(true);
    }
    // Looks the object up afresh on each call and checks nothing, so it needs the menu to be
    // loaded.
    UiSceneLog& log() { return *e->world().find("Logic")->getComponent<UiSceneLog>(); }
    // Each call parses its script into a new player. The feed comes between beginFrame and frame,
    // so that the input it adds belongs to the frame about to run. `frames` must be enough to
    // reach the script's last time, or its later lines never play.
    void run(const std::string& script, int frames) {
        ScriptPlayer player(*e, parseScript(script, "test.script"));
        for (int i = 0; i < frames; ++i) {
            e->input().beginFrame();
            player.feed();
            e->frame();
        }
    }
};

TEST_F(UiScene, WidgetFieldsLoadAndAreDrawnWhereTheLayoutSays) {
    e->setScreenSize({1920, 1080});
    const auto list = e->module<UiSystem>()->drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sortingOrder, 1);
    // Parents are drawn before their children, so Play takes slot 0 and its label slot 1.
    const UiDrawItem& play = list[0].items.at(0);
    EXPECT_EQ(play.object->name(), "Play");
    EXPECT_EQ(play.sprite, "btn_play");
    EXPECT_EQ(play.color, Color(1, 1, 1, 0.5f));
    // The scale is 1920 / 1280 = 1.5, so 300 x 100 becomes 450 x 150. The bottom centre pivot puts
    // the left edge at 960 - 225 and the bottom at 40 * 1.5 = 60.
    EXPECT_EQ(play.rect, (Rect{960 - 225, 60, 450, 150}));
    const UiDrawItem& label = list[0].items.at(1);
    EXPECT_EQ(label.text, "Play");
    EXPECT_EQ(label.alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(label.fontSize, 48.f);
    // Anchors from 0 to 1 with a zero sizeDelta stretch the label over its whole parent.
    EXPECT_EQ(label.rect, play.rect);
    EXPECT_EQ(label.color, Color(1, 0.5f, 0, 1));
}

TEST_F(UiScene, ScriptedClicksRunTheBoundOperationsOfVisibleInteractableButtons) {
    int errors = 0;
    const int id = e->log().addListener([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
    run("0.1 click UI/Play\n"
        "0.3 click UI/Play/Label\n"  // the label over the button: the button still gets it
        "0.5 click UI/Locked\n"
        "0.7 click UI/Shop/Buy\n",  // hidden screen: nothing to click
        30);
    // The listener holds the local counter by reference while the log lives on in the fixture, so
    // it must go before the test returns.
    e->log().removeListener(id);
    EXPECT_EQ(log().calls, "first;second;first;second;");
    // The one error comes from the hidden Buy. Clicking Locked is no error, since it is on screen;
    // its binding just does not run.
    EXPECT_EQ(errors, 1);
    const auto clicks = e->events().ofType("click");
    // Only the two clicks that reached Play are recorded; the one on Locked leaves no event.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]["path"], "UI/Play");

    e->world().find("UI")->find("Shop")->setActive(true);
    run("0.1 click UI/Shop/Buy\n", 6);
    EXPECT_EQ(log().calls, "first;second;first;second;buy;");
}

TEST_F(UiScene, ScriptedTypingFillsTheFieldAndTheNextButtonEndsItsEditing) {
    // The script types more than fits: the limit of 12 keeps exactly "orange cloud" (6 + 1 + 5).
    run("0.1 type UI/Promo orange cloud and more\n"
        "0.2 click UI/Redeem\n",
        12);
    // The field's editing ends on the press, before the button's click reads the text.
    EXPECT_EQ(log().calls, "edited;redeem:orange cloud;");
    // Hint is the field's placeholder, so its Text is switched off while the field holds text.
    EXPECT_FALSE(e->world().find("Hint")->getComponent<Text>()->enabled());
}

TEST_F(UiScene, BadWidgetValuesAreRefusedWithFileObjectAndField) {
    // `component` is the JSON of a single component and `expected` a part of the error it must
    // cause.
    struct Case {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"type": "Text", "alignment": "Centre"})", "field 'alignment': expected a text alignment (UpperLeft,"},
        {R"({"type": "Text", "fontSize": "big"})", "field 'fontSize': expected integer"},
        {R"({"type": "Image", "sprite": 7})", "field 'sprite': expected a sprite name"},
        {R"({"type": "Image", "sprite": "../../secrets"})", "must stay inside the sprite folder"},
        {R"({"type": "Image", "color": [1, 1]})", "field 'color': expected vector4"},
        {R"({"type": "RectTransform", "pivot": "middle"})", "field 'pivot': expected vector2"},
        {R"({"type": "Button", "onClick": [{"target": "x", "component": "UiSceneLog", "call": "fly"}]})",
         "has no operation 'fly'"},
        {R"({"type": "Button", "targetGraphic": "x"})", "field 'targetGraphic'"},
        {R"({"type": "InputField", "placeholder": "nowhere"})", "no object at path 'nowhere'"},
        {R"({"type": "Canvas", "referenceResolution": 1280})", "field 'referenceResolution'"},
    };
    std::string lastError;
    const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Error) lastError = s;
    });
    for (const auto& k : cases) {
        // The tail closes the component list, the object, the object list and the root, in that
        // order.
        e.dir.write("scenes/bad.json", std::string(R"({"objects": [{"name": "x", "components": [)") + k.component + "]}]}");
        // Without this, a load that logged nothing could pass on the previous case's message.
        lastError.clear();
        EXPECT_FALSE(e->scenes().loadScene(1)) << k.component;
        EXPECT_NE(lastError.find("bad.json"), std::string::npos) << lastError;
        EXPECT_NE(lastError.find("object 'x'"), std::string::npos) << lastError;
        EXPECT_NE(lastError.find(k.expected), std::string::npos) << "wanted '" << k.expected << "' in: " << lastError;
        // A refused load must not unload the current scene, so the menu's objects can still be
        // found.
        EXPECT_NE(e->world().find("Play"), nullptr);  // the menu stays as it was
    }
    e->log().removeListener(id);
}

}  // namespace
