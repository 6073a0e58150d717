// Pointer routing: topmost target, hidden screens, clicks, buttons, drags, the GUI pass.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace tw;

namespace {

// Receives a bound button operation.
class UiPointerLog : public Component {
public:
    std::string calls;
    void note(std::string s) { calls += s + ";"; }
    static void describe(TypeBuilder<UiPointerLog>& t) { t.call("note", &UiPointerLog::note); }
};
TW_COMPONENT(UiPointerLog);

// Records every pointer notification it gets.
class Probe : public Component,
              public PointerDownHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
public:
    std::string seen;
    std::vector<PointerEvent> drags;
    PointerEvent last;
    void onPointerDown(const PointerEvent& e) override { seen += "down;", last = e; }
    void onPointerClick(const PointerEvent& e) override { seen += "click;", last = e; }
    void onBeginDrag(const PointerEvent& e) override { seen += "begin;", last = e; }
    void onDrag(const PointerEvent& e) override {
        seen += "drag;";
        drags.push_back(e);
    }
    void onEndDrag(const PointerEvent& e) override { seen += "end;", last = e; }
};

// Counts presses the game's tap test would see.
class TapCounter : public Component {
public:
    int taps = 0;
    void update() override {
        if (engine().input().getMouseButtonDown(0)) ++taps;
    }
};

struct Pointer : ::testing::Test {
    twtest::TestEngine e;
    UiSystem& ui() { return *e->module<UiSystem>(); }

    Canvas& canvas(const std::string& name, int order) {
        Canvas& c = e->world().createObject(name, 0).addComponent<Canvas>();
        c.setSortingOrder(order);
        return c;
    }
    // A box anchored bottom left at `r` (pixels on the 1280 x 720 reference screen).
    SceneObject& box(SceneObject& parent, const std::string& name, Rect r, bool image = true) {
        SceneObject& o = twtest::uiBox(*e, parent, name, r);
        if (image) o.addComponent<Image>();
        return o;
    }
    Button& button(SceneObject& parent, const std::string& name, Rect r, UiPointerLog& log, const char* arg) {
        SceneObject& o = box(parent, name, r);
        Button& b = o.addComponent<Button>();
        Binding bind;
        bind.target = Handle<SceneObject>(&log.object());
        bind.component = ComponentRegistry::instance().find("UiPointerLog");
        bind.call = bind.component->call("note");
        bind.arg = std::string(arg);
        b.onClick.push_back(bind);
        return b;
    }
    std::string hitName(Vec2 p) {
        Graphic* g = ui().raycast(p);
        return g ? g->object().name() : "none";
    }
    void frame(void (Input::*act)(Vec2), Vec2 p) {
        e->input().beginFrame();
        (e->input().*act)(p);
        e->frame();
    }
    void press(Vec2 p) { frame(&Input::pointerDown, p); }
    void move(Vec2 p) { frame(&Input::pointerMove, p); }
    void release(Vec2 p) { frame(&Input::pointerUp, p); }
};

TEST_F(Pointer, TopmostTargetByCanvasOrderThenLaterSibling) {
    // The higher canvas is made first: its sorting order, not creation, puts it on top.
    Canvas& high = canvas("High", 5);
    box(high.object(), "popup", {350, 350, 100, 100});
    Canvas& low = canvas("Low", 0);
    box(low.object(), "under", {100, 100, 200, 200});
    SceneObject& over = box(low.object(), "over", {200, 200, 200, 200});
    box(low.object(), "glass", {0, 0, 1280, 720}).getComponent<Image>()->setRaycastTarget(false);
    SceneObject& group = box(low.object(), "group", {0, 0, 1280, 720}, false);
    box(group, "cover", {0, 0, 640, 720});
    group.setActive(false);

    struct Case {
        Vec2 at;
        const char* hit;
    } shown[] = {{{150, 150}, "under"}, {{250, 250}, "over"}, {{380, 380}, "popup"},
                 {{50, 50}, "none"},    {{300, 300}, "over"}, {{1000, 100}, "none"}};
    for (const auto& k : shown) EXPECT_EQ(hitName(k.at), k.hit) << k.at.x << "," << k.at.y;

    group.setActive(true);  // a shown screen covers what is below it on its canvas...
    EXPECT_EQ(hitName({150, 150}), "cover");
    EXPECT_EQ(hitName({380, 380}), "popup");  // ...but not a higher canvas
    group.setActive(false);

    over.getComponent<Image>()->setEnabled(false);  // a switched-off image is not hit
    EXPECT_EQ(hitName({250, 250}), "under");
    over.getComponent<Image>()->setEnabled(true);
    high.setSortingOrder(-1);  // now under the low canvas
    EXPECT_EQ(hitName({380, 380}), "over");
    EXPECT_EQ(hitName({420, 420}), "popup");
    high.object().setActive(false);
    EXPECT_EQ(hitName({420, 420}), "none");
}

TEST_F(Pointer, ClickRunsBindingsInOrderOnlyForPressAndReleaseOnTheSameButton) {
    Canvas& c = canvas("UI", 0);
    UiPointerLog& log = e->world().createObject("Logic", 0).addComponent<UiPointerLog>();
    TapCounter& taps = log.object().addComponent<TapCounter>();
    Button& play = button(c.object(), "Play", {100, 100, 200, 100}, log, "first");
    Binding again = play.onClick.front();
    again.arg = std::string("second");
    play.onClick.push_back(again);
    button(c.object(), "Quit", {400, 100, 200, 100}, log, "quit");
    e->events().setRecording(true);

    press({150, 150});
    EXPECT_EQ(log.calls, "");  // nothing until the release
    release({160, 140});
    EXPECT_EQ(log.calls, "first;second;");
    EXPECT_EQ(taps.taps, 1);  // the press was still a tap for the game

    press({150, 150});  // slides off onto another button
    release({450, 150});
    EXPECT_EQ(log.calls, "first;second;");

    press({700, 500});  // empty space
    release({150, 150});
    EXPECT_EQ(log.calls, "first;second;");
    EXPECT_EQ(taps.taps, 3);

    const auto clicks = e->events().ofType("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["path"], "UI/Play");
}

TEST_F(Pointer, DisabledButtonsShowTheirTintAndNeverFire) {
    Canvas& c = canvas("UI", 0);
    UiPointerLog& log = e->world().createObject("Logic", 0).addComponent<UiPointerLog>();
    Button& b = button(c.object(), "Skip", {100, 100, 200, 100}, log, "skip");
    SceneObject& parent = box(c.object(), "Panel", {0, 0, 1280, 720}, false);
    parent.addComponent<Probe>();
    b.object().setParent(&parent, true);
    auto drawnColor = [&] {
        for (const auto& canvasDraw : ui().drawList())
            for (const auto& item : canvasDraw.items)
                if (item.object.get() == &b.object()) return item.color;
        return Color(-1);
    };
    b.object().getComponent<Image>()->setColor({1, 0, 0, 1});

    EXPECT_EQ(drawnColor(), Color(1, 0, 0, 1));
    press({150, 150});
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(drawnColor(), b.pressedColor * Color(1, 0, 0, 1));
    release({150, 150});
    EXPECT_EQ(log.calls, "skip;");
    EXPECT_EQ(drawnColor(), Color(1, 0, 0, 1));

    b.setInteractable(false);
    EXPECT_EQ(drawnColor(), b.disabledColor * Color(1, 0, 0, 1));
    press({150, 150});
    release({150, 150});
    EXPECT_EQ(log.calls, "skip;");
    EXPECT_FALSE(b.isPressed());
    // The disabled button still takes the press: it does not fall through to its parent.
    EXPECT_EQ(parent.getComponent<Probe>()->seen, "");
}

TEST_F(Pointer, HandlersAreFoundOnTheHitObjectsParents) {
    Canvas& c = canvas("UI", 0);
    SceneObject& card = box(c.object(), "card", {100, 100, 300, 300}, false);
    Probe& probe = card.addComponent<Probe>();
    SceneObject& label = box(card, "label", {0, 0, 300, 300}, false);
    label.addComponent<Text>().setText("Level 3");  // a label over the card catches the press

    press({200, 200});
    release({200, 200});
    EXPECT_EQ(probe.seen, "down;click;");
    ASSERT_TRUE(probe.last.pressObject);
    EXPECT_EQ(probe.last.pressObject->name(), "label");
}

TEST_F(Pointer, DragReportsPressAndCurrentPositionsAndCancelsTheButtonUnderIt) {
    Canvas& c = canvas("UI", 0);
    UiPointerLog& log = e->world().createObject("Logic", 0).addComponent<UiPointerLog>();
    SceneObject& strip = box(c.object(), "strip", {0, 0, 1280, 720});
    Probe& swiper = strip.addComponent<Probe>();
    Button& level = button(strip, "level", {540, 260, 200, 200}, log, "go");

    press({640, 360});
    move({636, 360});  // inside the threshold: still a tap on the button
    EXPECT_EQ(swiper.seen, "");
    move({600, 360});
    move({600, 360});  // no movement, no drag notification
    move({500, 365});
    release({480, 370});
    EXPECT_EQ(swiper.seen, "begin;drag;drag;drag;end;");
    ASSERT_EQ(swiper.drags.size(), 3u);
    EXPECT_EQ(swiper.drags[0].pressPosition, Vec2(640, 360));
    EXPECT_EQ(swiper.drags[0].position, Vec2(600, 360));
    EXPECT_EQ(swiper.drags[1].position, Vec2(500, 365));
    EXPECT_EQ(swiper.drags[1].delta, Vec2(-100, 5));
    EXPECT_TRUE(swiper.drags[1].dragging);
    EXPECT_EQ(swiper.drags[2].position, Vec2(480, 370));  // the release frame's move comes first
    EXPECT_EQ(swiper.last.pressPosition, Vec2(640, 360));
    EXPECT_EQ(swiper.last.position, Vec2(480, 370));  // the end comes with the release position
    EXPECT_EQ(log.calls, "");                           // the strip took the gesture
    EXPECT_FALSE(level.isPressed());

    // A jump straight to the release (a scripted drag of no length) is a drag too.
    swiper.seen.clear();
    press({640, 360});
    release({100, 360});
    EXPECT_EQ(swiper.seen, "begin;drag;end;");

    // A small wobble stays a click.
    press({640, 360});
    move({645, 362});
    release({645, 362});
    EXPECT_EQ(log.calls, "go;");
}

TEST_F(Pointer, AScreenHiddenDuringADragGetsNothingMore) {
    Canvas& c = canvas("UI", 0);
    SceneObject& screen = box(c.object(), "screen", {0, 0, 1280, 720}, false);
    SceneObject& strip = box(screen, "strip", {0, 0, 1280, 720});
    Probe& swiper = strip.addComponent<Probe>();
    press({600, 300});
    move({500, 300});
    EXPECT_EQ(swiper.seen, "down;begin;drag;");
    screen.setActive(false);
    move({400, 300});
    release({400, 300});
    EXPECT_EQ(swiper.seen, "down;begin;drag;");
    EXPECT_FALSE(ui().isDragging());
}

TEST_F(Pointer, ScriptClickTargetsTheVisibleCentreOnly) {
    Canvas& c = canvas("UI", 0);
    SceneObject& b = box(c.object(), "b", {100, 200, 100, 50});
    SceneObject& off = box(c.object(), "off", {1400, 200, 100, 50});  // beyond the right edge
    const auto centre = ui().screenCenterOf(b);
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, Vec2(150, 225));
    EXPECT_FALSE(ui().screenCenterOf(off));
    b.setActive(false);
    EXPECT_FALSE(ui().screenCenterOf(b));
    SceneObject& plain = e->world().createObject("plain", 0);
    EXPECT_FALSE(ui().screenCenterOf(plain));
}

// An overlay label made on every GUI pass while enabled.
class Overlay : public Component {
public:
    std::string text = "20.0 ms (50 fps)";
    void onGUI() override {
        const Vec2 s = engine().screenSize();
        const int h = static_cast<int>(s.y), w = static_cast<int>(s.x);
        GuiStyle style;
        style.fontSize = (2 * h) / 50;
        style.textColor = Color(0, 0, 0, 1);
        Gui::of(engine()).label({static_cast<float>(w / 2), 40, s.x, static_cast<float>(style.fontSize)}, text, style);
    }
};

TEST_F(Pointer, GuiLabelsHoldOnlyTheLastPass) {
    e->setScreenSize({1920, 1080});
    Overlay& overlay = e->world().createObject("fps", 0).addComponent<Overlay>();
    e.frames(3);
    auto labels = ui().gui().labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].rect, (Rect{960, 40, 1920, 43}));
    EXPECT_EQ(labels[0].screenRect, (Rect{960, 1080 - 40 - 43, 1920, 43}));
    EXPECT_EQ(labels[0].style.fontSize, 43);
    EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
    overlay.setEnabled(false);
    e.frames(1);
    EXPECT_TRUE(ui().gui().labels().empty());
}

TEST_F(Pointer, DrawListGivesCanvasesBackToFrontWithPixelRectsAndFonts) {
    e->setScreenSize({1920, 1080});
    Canvas& top = canvas("Top", 2);
    Canvas& base = canvas("Base", 0);
    SceneObject& bg = box(base.object(), "bg", {0, 0, 100, 100});
    bg.getComponent<Image>()->setSprite({"panel"});
    SceneObject& caption = box(bg, "caption", {10, 10, 80, 20}, false);
    Text& t = caption.addComponent<Text>();
    t.setText("Level 5");
    t.setFontSize(20);
    t.setAlignment(TextAnchor::MiddleCenter);
    box(bg, "empty label", {0, 0, 10, 10}, false).addComponent<Text>();  // nothing to draw
    box(top.object(), "faded", {0, 0, 10, 10}).getComponent<Image>()->setColor({1, 1, 1, 0});
    box(top.object(), "lock", {0, 0, 10, 10});

    const auto list = ui().drawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].canvas.get(), &base.object());
    EXPECT_EQ(list[1].canvas.get(), &top.object());
    EXPECT_FLOAT_EQ(list[0].scaleFactor, 1.5f);
    ASSERT_EQ(list[0].items.size(), 2u);
    EXPECT_EQ(list[0].items[0].sprite, "panel");
    EXPECT_EQ(list[0].items[0].rect, (Rect{0, 0, 150, 150}));
    const UiDrawItem& label = list[0].items[1];
    EXPECT_EQ(label.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(label.text, "Level 5");
    EXPECT_FLOAT_EQ(label.fontSize, 30.f);
    EXPECT_EQ(label.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(label.rect, (Rect{15, 15, 120, 30}));
    ASSERT_EQ(list[1].items.size(), 1u);  // a fully transparent image is not drawn
    EXPECT_EQ(list[1].items[0].object->name(), "lock");
}

}  // namespace

namespace {

// Canvases draw by sorting order, and those of one order in hierarchy order: roots as they
// were made, a canvas held by a plain object where that object stands, a later sibling
// after an earlier one.
TEST_F(Pointer, CanvasesOfOneSortingOrderDrawInHierarchyOrder) {
    Canvas& first = canvas("First", 0);
    SceneObject& holder = e->world().createObject("Holder", 0);
    SceneObject& shelf = e->world().createObject("Shelf", 0, &holder);
    Canvas& deep = e->world().createObject("Deep", 0, &shelf).addComponent<Canvas>();
    Canvas& beside = e->world().createObject("Beside", 0, &holder).addComponent<Canvas>();
    Canvas& back = canvas("Back", -1);
    Canvas& last = canvas("Last", 0);
    for (Canvas* c : {&first, &deep, &beside, &back, &last}) box(c->object(), c->object().name() + "/box", {0, 0, 10, 10});

    auto order = [&] {
        std::string names;
        for (const UiCanvasDraw& d : ui().drawList()) names += d.canvas->name() + ";";
        return names;
    };
    EXPECT_EQ(order(), "Back;First;Deep;Beside;Last;");
    // The shelf taken out and put back comes after the other canvas among the holder's children.
    shelf.setParent(nullptr);
    shelf.setParent(&holder);
    EXPECT_EQ(order(), "Back;First;Beside;Deep;Last;");
    back.setSortingOrder(1);
    EXPECT_EQ(order(), "First;Beside;Deep;Last;Back;");
}

// The draw list is made again in place every frame: nothing of an earlier frame's items may
// show through when widgets come, go, change kind at a slot or change text and colour.
TEST_F(Pointer, DrawListMadeAgainInPlaceShowsEveryChange) {
    Canvas& base = canvas("Base", 0);
    SceneObject& bg = box(base.object(), "bg", {0, 0, 100, 100});
    bg.getComponent<Image>()->setSprite({"panel"});
    Text& label = box(base.object(), "label", {10, 10, 80, 20}, false).addComponent<Text>();
    label.setText("Level 5");

    ASSERT_EQ(ui().drawList().at(0).items.size(), 2u);

    // The label moves into the slot the panel had.
    bg.setActive(false);
    {
        const auto& items = ui().drawList().at(0).items;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Text);
        EXPECT_EQ(items[0].text, "Level 5");
        EXPECT_EQ(items[0].sprite, "");
    }

    // Back again, with a new text and half faded.
    bg.setActive(true);
    label.setText("Level 6");
    label.setColor({1, 0, 0, 0.5f});
    {
        const auto& items = ui().drawList().at(0).items;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
        EXPECT_EQ(items[0].sprite, "panel");
        EXPECT_EQ(items[0].text, "");
        EXPECT_EQ(items[1].text, "Level 6");
        EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    }

    // No canvas left: nothing to draw.
    base.object().setActive(false);
    EXPECT_TRUE(ui().drawList().empty());
}

}  // namespace
