// Input fields: UTF-8 safe limit and backspace, placeholder, focus and end of editing.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace tw;

namespace {

class UiFieldLog : public Component {
public:
    std::string calls;
    Handle<InputField> field;  // optional: ends the editing again from inside onEndEdit
    void note(std::string s) {
        calls += s + ";";
        if (field) field->deactivateInputField();
    }
    static void describe(TypeBuilder<UiFieldLog>& t) { t.call("note", &UiFieldLog::note); }
};
TW_COMPONENT(UiFieldLog);

// Every byte belongs to a whole character: decoding finds no replacement character.
bool wholeCharacters(const std::string& s) {
    for (std::size_t i = 0; i < s.size();)
        if (utf8Decode(s, i) == 0xFFFD) return false;
    return true;
}

struct Field : ::testing::Test {
    twtest::TestEngine e;
    Canvas* canvas = nullptr;
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    UiFieldLog* log = nullptr;

    UiSystem& ui() { return *e->module<UiSystem>(); }
    SceneObject& box(SceneObject& parent, const std::string& name, Rect r) { return twtest::uiBox(*e, parent, name, r); }
    void SetUp() override {
        canvas = &e->world().createObject("UI", 0).addComponent<Canvas>();
        SceneObject& f = box(canvas->object(), "promo", {100, 100, 400, 60});
        f.addComponent<Image>();
        shown = &box(f, "text", {0, 0, 400, 60}).addComponent<Text>();
        placeholder = &box(f, "placeholder", {0, 0, 400, 60}).addComponent<Text>();
        placeholder->setText("Enter code");
        field = &f.addComponent<InputField>();
        field->textComponent = Handle<Text>(shown);
        field->placeholder = Handle<Graphic>(placeholder);
        log = &e->world().createObject("Logic", 0).addComponent<UiFieldLog>();
        Binding b;
        b.target = Handle<SceneObject>(&log->object());
        b.component = ComponentRegistry::instance().find("UiFieldLog");
        b.call = b.component->call("note");
        b.arg = std::string("endEdit");
        field->onEndEdit.push_back(b);
        SceneObject& other = box(canvas->object(), "redeem", {600, 100, 200, 60});
        other.addComponent<Image>();
        other.addComponent<Button>();
    }
    void tap(Vec2 p) {
        e->input().beginFrame();
        e->input().pointerDown(p);
        e->frame();
        e->input().beginFrame();
        e->input().pointerUp(p);
        e->frame();
    }
};

TEST_F(Field, CharacterLimitCountsCharactersNotBytes) {
    struct Case {
        int limit;
        std::vector<std::string> typed;  // chunks, as a keyboard delivers them
        std::string text;
    } cases[] = {
        {5, {"Привет"}, "Приве"},
        {5, {"При", "вет"}, "Приве"},
        {4, {"Grüße"}, "Grüß"},
        {3, {"ÄÖÜß"}, "ÄÖÜ"},
        {0, {"Tschüß, мир"}, "Tschüß, мир"},
        {2, {"a😀b"}, "a😀"},
        {6, {"ab\x01\ncd\x7f"}, "abcd"},                 // control characters are dropped
        {4, {"a\xff" "b", "\xd0"}, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},  // bad bytes become U+FFFD
    };
    for (const auto& k : cases) {
        field->setText("");
        field->setCharacterLimit(k.limit);
        for (const auto& chunk : k.typed) field->appendText(chunk);
        EXPECT_EQ(field->text(), k.text) << k.typed[0];
        EXPECT_TRUE(k.limit == 0 || utf8Length(field->text()) <= static_cast<std::size_t>(k.limit));
        EXPECT_EQ(shown->text(), field->text());
    }
}

TEST_F(Field, BackspaceRemovesWholeCharacters) {
    struct Case {
        std::string start;
        std::vector<std::string> after;  // after each press
    } cases[] = {
        {"Grüß", {"Grü", "Gr", "G", "", ""}},
        {"Привет", {"Приве", "Прив"}},
        {"x😀", {"x", ""}},
    };
    for (const auto& k : cases) {
        field->setText(k.start);
        for (const auto& want : k.after) {
            field->backspace();
            EXPECT_EQ(field->text(), want) << k.start;
            EXPECT_TRUE(wholeCharacters(field->text())) << k.start;
        }
    }
}

TEST_F(Field, SetTextCutsToTheLimitAndPlaceholderShowsOnlyWhenEmpty) {
    field->setCharacterLimit(4);
    field->setText("Größe");
    EXPECT_EQ(field->text(), "Größ");
    EXPECT_FALSE(placeholder->enabled());
    field->setCharacterLimit(2);  // lowering the limit cuts the text too
    EXPECT_EQ(field->text(), "Gr");
    field->setText("");
    EXPECT_TRUE(placeholder->enabled());
    EXPECT_EQ(shown->text(), "");
}

TEST_F(Field, PressActivatesTypingAndAPressElsewhereEndsTheEditingOnce) {
    ui().typeText("lost");  // no field active yet
    EXPECT_EQ(field->text(), "");

    tap({200, 130});
    EXPECT_TRUE(field->isFocused());
    ui().typeText("orange cloud");
    ui().backspace();
    EXPECT_EQ(field->text(), "orange clou");
    tap({200, 130});  // another press on the same field keeps it active
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(log->calls, "");

    tap({700, 130});  // the redeem button
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log->calls, "endEdit;");
    ui().typeText("x");
    EXPECT_EQ(field->text(), "orange clou");

    // Ending the editing from its own onEndEdit does not run the list again.
    log->field = Handle<InputField>(field);
    field->select();
    ui().submit();
    EXPECT_EQ(log->calls, "endEdit;endEdit;");
    field->deactivateInputField();  // not active: nothing happens
    EXPECT_EQ(log->calls, "endEdit;endEdit;");
}

TEST_F(Field, RefusedCodeSequenceClearsTheFieldAndShowsTheMessage) {
    field->select();
    ui().typeText("WRONG CODE");
    // What the game does with a bad code: select, empty, end editing, new placeholder text.
    field->select();
    field->setText("");
    field->deactivateInputField();
    placeholder->setText("Bad promo code =(");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    EXPECT_EQ(log->calls, "endEdit;");
    const auto list = ui().drawList();
    bool shownMessage = false;
    for (const auto& item : list[0].items) shownMessage = shownMessage || item.text == "Bad promo code =(";
    EXPECT_TRUE(shownMessage);
}

TEST_F(Field, HiddenOrDisabledFieldsTakeNoText) {
    field->select();
    field->object().setActive(false);  // hidden with its screen: loses focus, no end-edit call
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log->calls, "");
    EXPECT_FALSE(ui().typeInto(field->object(), "abc"));
    field->object().setActive(true);

    field->setInteractable(false);
    tap({200, 130});
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(ui().typeInto(field->object(), "abc"));  // it is a field, but it refuses text
    EXPECT_EQ(field->text(), "");

    field->setInteractable(true);
    EXPECT_TRUE(ui().typeInto(field->object(), "abc"));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_FALSE(ui().typeInto(*e->world().find("redeem"), "abc"));
}

}  // namespace
