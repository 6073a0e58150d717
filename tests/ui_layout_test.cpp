// UI layout: canvas scaling, anchors, pivot, offsets, nesting, world position in pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui.h"
#include "test_support.h"

using namespace tw;

namespace {

// Compares the four values one by one, to a hundredth of a pixel, since they come out of float
// scaling. y counts upwards from the bottom edge: a bar 80 high at the top of a 720 high screen
// has y 640.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

// Anchors are fractions of the parent's rectangle, and anchoredPosition leads from the anchor
// point to the pivot. sizeDelta is added to the span between the anchors, so it is the whole size
// when they coincide and a margin when they are apart.
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// None of these tests runs a frame. They set values and read rectangles straight away, so the
// getters have to reflect every change to the screen, the canvas or a parent by themselves.
struct Layout : ::testing::Test {
    twtest::TestEngine e;

    // A match of 0 scales by width alone, so a canvas made with the default is 1280 units wide on
    // every screen and only its height in units varies.
    Canvas& canvas(float match = 0.f) {
        SceneObject& o = e->world().createObject("UI", 0);
        Canvas& c = o.addComponent<Canvas>();
        c.setMatchWidthOrHeight(match);
        return c;
    }
    RectTransform& rect(SceneObject& parent, const Placement& p, const std::string& name = "r") {
        SceneObject& o = e->world().createObject(name, 0, &parent);
        RectTransform& r = o.addComponent<RectTransform>();
        r.setAnchorMin(p.anchorMin);
        r.setAnchorMax(p.anchorMax);
        r.setPivot(p.pivot);
        r.setAnchoredPosition(p.anchoredPosition);
        r.setSizeDelta(p.sizeDelta);
        return r;
    }
};

// Fills the parent exactly: the anchors span it and sizeDelta adds nothing.
const Placement kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// The pivot is the rectangle's own upper-right corner, held 10 units inside the parent's. On 1280
// x 720 that puts the left edge at 1280 - 10 - 100 = 1170 and the bottom at 720 - 10 - 40 = 670.
const Placement kTopRight{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}};

TEST_F(Layout, CanvasScaleFollowsTheScreenAndTheWidthHeightMatch) {
    // The scale blends the width ratio and the height ratio to 1280 x 720 as powers: width^(1 -
    // match) * height^match. For 2560 x 1080 the ratios are 2 and 1.5, so a match of 0.5 gives
    // sqrt(3), about 1.73. At 640 x 360 both ratios are 0.5 and the match makes no difference.
    struct Case {
        float w, h, match, scale;
    } cases[] = {
        {1280, 720, 0.f, 1.f},        {1920, 1080, 0.f, 1.5f},      {640, 360, 0.7f, 0.5f},
        {720, 1280, 0.f, 0.5625f},    {720, 1280, 1.f, 1280.f / 720.f},
        {720, 1280, 0.5f, 1.f},       // geometric middle of 0.5625 and 1.777…
        {2560, 1080, 0.5f, std::sqrt(2.f * 1.5f)},
        {2560, 1080, 3.f, 1.5f},      // a match past 1 is taken as 1
    };
    Canvas& c = canvas();
    RectTransform& full = rect(c.object(), kStretch);
    RectTransform& corner = rect(c.object(), kTopRight);
    for (const auto& k : cases) {
        const std::string what = std::to_string(k.w) + "x" + std::to_string(k.h) + " match " + std::to_string(k.match);
        e->setScreenSize({k.w, k.h});
        c.setMatchWidthOrHeight(k.match);
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-4f) << what;
        expectRect(full.screenRect(), {0, 0, k.w, k.h}, what);
        const float s = k.scale;
        // 110 and 50 are the margin of 10 plus the width of 100 or the height of 40, all in layout
        // units, so margin and size scale together.
        expectRect(corner.screenRect(), {k.w - 110 * s, k.h - 50 * s, 100 * s, 40 * s}, what);
    }
}

TEST_F(Layout, BrokenScreenOrReferenceFallsBackToScaleOne) {
    Canvas& c = canvas();
    e->setScreenSize({0, 0});  // a minimised window
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.f);
    e->setScreenSize({1280, 720});

    // A bad reference resolution from a scene is replaced when the canvas is created.
    SceneObject& o = e->world().createDetached("Bad", 0);
    // The object is still detached here, so the zero width is already in place when attach creates
    // the canvas, just as a value read from a scene would be.
    Canvas& bad = o.addComponent<Canvas>();
    bad.setReferenceResolution({0, 720});
    std::string warning;
    // The listener writes to a local string by reference, so it has to be removed before that
    // string goes out of scope. It keeps the latest warning only.
    const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Warning) warning = s;
    });
    e->world().attach(o);
    e->log().removeListener(id);
    EXPECT_NE(warning.find("'Bad'"), std::string::npos) << warning;
    EXPECT_NE(warning.find("referenceResolution"), std::string::npos) << warning;
    EXPECT_EQ(bad.referenceResolution(), Vec2(1280, 720));
}

TEST_F(Layout, AnchorsPivotPositionAndSizeGiveTheScreenRect) {
    // In "stretched with margins" the span of 1280 x 720 loses 40 and 20, and the centred pivot
    // splits the loss evenly: 20 at each side, 10 at top and bottom. In "pivot off the anchor" the
    // upper-right corner sits at (300, 200), so the lower-left is at (200, 150). The shifted right
    // half keeps its width of 640 and therefore runs 10 past the screen edge.
    struct Case {
        const char* what;
        Placement p;
        Rect atReference;  // on a 1280 x 720 screen
    } cases[] = {
        {"centred default", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}}, {590, 310, 100, 100}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20, 200, 50}},
        {"top-right corner", kTopRight, {1170, 670, 100, 40}},
        {"pivot off the anchor", {{0, 0}, {0, 0}, {1, 1}, {300, 200}, {100, 50}}, {200, 150, 100, 50}},
        {"stretched with margins", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}}, {20, 10, 1240, 700}},
        {"top bar", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}}, {0, 640, 1280, 80}},
        {"right half, shifted", {{.5f, 0}, {1, 1}, {0, 0}, {10, 0}, {0, 0}}, {650, 0, 640, 720}},
    };
    Canvas& c = canvas();
    for (const auto& k : cases) {
        RectTransform& r = rect(c.object(), k.p);
        // The row before left the screen at 1920 x 1080, so the reference size has to be set
        // again. The rectangles of earlier rows stay on the canvas without influence, as each is
        // laid out against its parent and not its siblings.
        e->setScreenSize({1280, 720});
        expectRect(r.screenRect(), k.atReference, k.what);
        e->setScreenSize({1920, 1080});  // the same layout at 1.5 pixels per unit
        const Rect& a = k.atReference;
        expectRect(r.screenRect(), {a.x * 1.5f, a.y * 1.5f, a.width * 1.5f, a.height * 1.5f}, k.what);
    }
}

TEST_F(Layout, NestedRectsAreLaidOutInTheirParentsRect) {
    Canvas& c = canvas();
    RectTransform& panel = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}}, "panel");
    // Anchored to the panel's lower-right corner, pivot on its own lower-right corner.
    RectTransform& badge = rect(panel.object(), {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}}, "badge");
    // With the panel spanning (100, 100) to (500, 300), the offsets set below put inner's corners
    // at (110, 120) and (470, 260). Its centre is (290, 190), from which deep's 20 x 20 starts at
    // (280, 180).
    RectTransform& inner = rect(panel.object(), kStretch, "inner");
    inner.setOffsetMin({10, 20});
    inner.setOffsetMax({-30, -40});
    RectTransform& deep = rect(inner.object(), {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 20}}, "deep");

    expectRect(badge.screenRect(), {440, 110, 50, 50}, "badge");
    expectRect(inner.screenRect(), {110, 120, 360, 140}, "inner");
    expectRect(deep.screenRect(), {280, 180, 20, 20}, "deep, centred in inner");

    // Growing the panel moves what is anchored to its edges.
    panel.setSizeDelta({600, 200});
    // The panel's right edge went from 500 to 700. The badge hangs on it and moves by 200, whereas
    // inner is anchored to both edges and widens by 200 with its left side in place.
    expectRect(badge.screenRect(), {640, 110, 50, 50}, "badge after growth");
    expectRect(inner.screenRect(), {110, 120, 560, 140}, "inner after growth");

    e->setScreenSize({1920, 1080});
    expectRect(badge.screenRect(), {960, 165, 75, 75}, "badge at 1.5");
}

TEST_F(Layout, OffsetsAreTheCornersRelativeToTheAnchors) {
    // offsetMin is anchoredPosition - pivot * sizeDelta, and offsetMax is anchoredPosition + (1 -
    // pivot) * sizeDelta. In the last row, x gives -5 + 40 = 35 and -5 + 0 = -5: with the pivot on
    // the right edge, the negative size moves only the left one.
    struct Case {
        Vec2 pivot, anchoredPosition, sizeDelta, offsetMin, offsetMax;
    } cases[] = {
        {{.5f, .5f}, {0, 0}, {100, 50}, {-50, -25}, {50, 25}},
        {{0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {{1, .5f}, {-5, 0}, {-40, -20}, {35, 10}, {-5, -10}},
    };
    Canvas& c = canvas();
    for (const auto& k : cases) {
        RectTransform& r = rect(c.object(), {{0, 0}, {1, 1}, k.pivot, k.anchoredPosition, k.sizeDelta});
        EXPECT_NEAR(r.offsetMin().x, k.offsetMin.x, 1e-4f);
        EXPECT_NEAR(r.offsetMin().y, k.offsetMin.y, 1e-4f);
        EXPECT_NEAR(r.offsetMax().x, k.offsetMax.x, 1e-4f);
        EXPECT_NEAR(r.offsetMax().y, k.offsetMax.y, 1e-4f);
        // Setting an offset moves that corner only.
        r.setOffsetMin({5, 6});
        EXPECT_NEAR(r.offsetMin().x, 5.f, 1e-4f);
        EXPECT_NEAR(r.offsetMax().x, k.offsetMax.x, 1e-4f);
        expectRect(r.screenRect(), Rect::fromMinMax({5, 6}, Vec2(1280, 720) + k.offsetMax), "after setOffsetMin");
        r.setOffsetMax({-7, -8});
        EXPECT_NEAR(r.offsetMin().x, 5.f, 1e-4f);
        EXPECT_NEAR(r.offsetMin().y, 6.f, 1e-4f);
        EXPECT_NEAR(r.offsetMax().y, -8.f, 1e-4f);
        // The corners are now 5 and 6 in from the lower left and 7 and 8 in from the upper right,
        // which takes 12 off the width and 14 off the height.
        expectRect(r.screenRect(), {5, 6, 1280 - 12, 720 - 14}, "after setOffsetMax");
    }
}

TEST_F(Layout, PagesOneReferenceWidthApartLineUpWithScreenWidths) {
    // The level select: pages stretched over the strip, both offsets (1280 * k, 0); the strip
    // is then moved by whole screen widths in pixels.
    Canvas& c = canvas();
    RectTransform& strip = rect(c.object(), kStretch, "strip");
    std::vector<RectTransform*> pages;
    for (int k = 0; k < 3; ++k) {
        RectTransform& p = rect(strip.object(), kStretch, "page" + std::to_string(k));
        // This call alone moves just the left edge, so page 1 has a sizeDelta of -1280 and no
        // width until the next line moves the right edge as well. Only after both is the page full
        // size again and shifted as a whole.
        p.setOffsetMin({1280.f * k, 0});
        p.setOffsetMax({1280.f * k, 0});
        EXPECT_NEAR(p.sizeDelta().x, 0.f, 1e-3f);
        EXPECT_NEAR(p.anchoredPosition().x, 1280.f * k, 1e-3f);
        pages.push_back(&p);
    }
    // The pages fit because the canvas matches the width, so 1280 units are one screen width on
    // each of these screens. Matched to the height, 2400 x 1080 would have scale 1.5 and put page
    // 1 at 1920 pixels instead of 2400.
    for (Vec2 screen : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(2400, 1080), Vec2(720, 1280)}) {
        e->setScreenSize(screen);
        const std::string what = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        const Vec3 rest = strip.position();
        for (int k = 0; k < 3; ++k) expectRect(pages[k]->screenRect(), {screen.x * k, 0, screen.x, screen.y}, what);
        strip.setPosition(rest - Vec3(screen.x, 0, 0));  // one page to the left
        expectRect(pages[1]->screenRect(), {0, 0, screen.x, screen.y}, what + " after one page");
        // Back to rest before the next screen size, otherwise the page shift would be carried into
        // it and the first check would start one page off.
        strip.setPosition(rest);
    }
}

TEST_F(Layout, SwappingTwoButtonLayoutsPutsEachExactlyWhereTheOtherWas) {
    Canvas& c = canvas();
    RectTransform& a = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {160, 60}}, "checkpoint");
    RectTransform& b = rect(c.object(), {{.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -120}, {200, 80}}, "restart");
    struct Saved {
        Vec2 max, min, pivot, pos;
    };
    auto save = [](RectTransform& r) { return Saved{r.anchorMax(), r.anchorMin(), r.pivot(), r.anchoredPosition()}; };
    auto apply = [](RectTransform& r, const Saved& s) {  // in the game's order
        r.setAnchorMax(s.max);
        r.setAnchorMin(s.min);
        r.setPivot(s.pivot);
        r.setAnchoredPosition(s.pos);
    };
    // Both layouts and both rectangles are read before anything is applied; saving b after a had
    // taken its place would still work, but saving a then would lose its own layout.
    const Saved sa = save(a), sb = save(b);
    const Rect ra = a.screenRect(), rb = b.screenRect();
    // Sizes differ, so each takes the other's anchor point, not the other's rectangle.
    apply(a, sb);
    apply(b, sa);
    // The pivot lands at the top centre, 120 down: (640, 600). The button keeps its own 160 x 60,
    // so it reaches 80 to the left of that point and 60 below it.
    expectRect(a.screenRect(), {640 - 80, 720 - 120 - 60, 160, 60}, "checkpoint in restart's place");
    expectRect(b.screenRect(), {40, 40, 200, 80}, "restart in checkpoint's place");
    for (int i = 0; i < 2; ++i) {  // restoring is idempotent
        apply(b, sb);
        apply(a, sa);
        expectRect(a.screenRect(), ra, "checkpoint restored");
        expectRect(b.screenRect(), rb, "restart restored");
    }
}

TEST_F(Layout, WorldPositionIsThePivotInScreenPixels) {
    e->setScreenSize({1920, 1080});
    Canvas& c = canvas();
    RectTransform& r = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {100, 100}});
    EXPECT_NEAR(r.position().x, 150.f, 1e-3f);
    EXPECT_NEAR(r.position().y, 75.f, 1e-3f);

    // setPosition takes pixels while anchoredPosition is in units, so at scale 1.5 the position
    // goes from (100, 50) to (120, 40).
    r.setPosition(r.position() + Vec3(30, -15, 0));  // pixels, so 20 and -10 layout units
    EXPECT_NEAR(r.anchoredPosition().x, 120.f, 1e-3f);
    EXPECT_NEAR(r.anchoredPosition().y, 40.f, 1e-3f);
    EXPECT_NEAR(r.screenRect().x, 180.f, 1e-3f);

    // A move made through the transform (an animation, a shake) is read back...
    r.transform().setPosition(Vec3(300, 300, 0));
    EXPECT_NEAR(r.anchoredPosition().x, 200.f, 1e-3f);
    EXPECT_NEAR(r.screenRect().y, 300.f, 1e-3f);
    // ...and kept relative to the anchor when the screen changes.
    e->setScreenSize({1280, 720});
    // What survives the resize is the 200 units from the anchor, not the 300 pixels: at scale 1
    // they come to 200 pixels.
    EXPECT_NEAR(r.position().x, 200.f, 1e-3f);
    EXPECT_NEAR(r.position().y, 200.f, 1e-3f);
}

TEST_F(Layout, TransformMoveMadeBeforeAnAnchorChangeIsKept) {
    Canvas& c = canvas();
    RectTransform& r = rect(c.object(), {{0, 0}, {0, 0}, {.5f, .5f}, {100, 100}, {50, 50}});
    r.sync();
    r.transform().setPosition(Vec3(400, 300, 0));
    // Measured after the anchors had gone to the upper-right corner, the move to x 400 would read
    // as 400 - 1280 = -880. Taken before, it stays 400, and the rectangle then jumps along with
    // its anchors.
    r.setAnchorMin({1, 1});  // the pending move is measured against the old anchors first
    r.setAnchorMax({1, 1});
    EXPECT_NEAR(r.anchoredPosition().x, 400.f, 1e-3f);
    EXPECT_NEAR(r.position().x, 1280.f + 400.f, 1e-3f);
}

TEST_F(Layout, ReparentingKeepsTheScreenPlaceUntilTheAnchoredPositionIsSet) {
    Canvas& c = canvas();
    RectTransform& entry = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {700, 200}, {120, 120}}, "entry");
    RectTransform& frame = rect(c.object(), {{1, 1}, {1, 1}, {.5f, .5f}, {-100, -100}, {140, 140}}, "frame");
    const Rect before = frame.screenRect();
    // The true asks for the place on screen to be kept, so anchoredPosition has to change instead.
    // The pivot stays at (1180, 620) while the anchor point becomes the entry's corner at (820,
    // 320), an offset of (360, 300) until it is zeroed below.
    frame.setParent(&entry.object(), true);
    expectRect(frame.screenRect(), before, "kept its place");
    frame.setAnchoredPosition({0, 0});
    // Its anchors are the entry's upper-right corner now.
    expectRect(frame.screenRect(), {820 - 70, 320 - 70, 140, 140}, "centred on the entry's anchor point");
}

TEST_F(Layout, WhatLiesAboveARectIsLookedUpAgainWhenTheHierarchyChanges) {
    Canvas& c = canvas();
    RectTransform& wide = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}}, "wide");
    RectTransform& narrow = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 50}}, "narrow");
    RectTransform& fill = rect(wide.object(), kStretch, "fill");
    SceneObject& plain = e->world().createObject("plain", 0, &c.object());
    // fill is stretched, so its width is that of whichever rectangle is directly above it. Reading
    // it after each step shows at once if an earlier parent is still being used.
    const auto width = [&] { return fill.rect().width; };
    EXPECT_FLOAT_EQ(width(), 400.f);

    fill.object().setParent(&narrow.object(), false);
    EXPECT_FLOAT_EQ(width(), 200.f) << "another parent";
    narrow.setSizeDelta({250, 50});
    EXPECT_FLOAT_EQ(width(), 250.f) << "the parent's own change";
    fill.object().setParent(&plain, false);
    EXPECT_FLOAT_EQ(width(), 0.f) << "a parent outside the layout";
    RectTransform& plainRect = plain.addComponent<RectTransform>();
    plainRect.setSizeDelta({300, 10});
    EXPECT_FLOAT_EQ(width(), 300.f) << "the parent got a rectangle";
    e->world().destroyImmediate(plainRect);
    EXPECT_FLOAT_EQ(width(), 0.f) << "and lost it";

    // A canvas inside another is a plain rectangle until it is a root again.
    SceneObject& inner = e->world().createObject("inner", 0, &wide.object());
    Canvas& nested = inner.addComponent<Canvas>();
    EXPECT_FALSE(nested.isRootCanvas());
    inner.setParent(nullptr, false);
    EXPECT_TRUE(nested.isRootCanvas());
    SceneObject& top = e->world().createObject("top", 0);
    // Having a parent does not end being a root; a canvas somewhere above does. top has none yet,
    // so nested stays a root until one is added to it.
    inner.setParent(&top, false);
    EXPECT_TRUE(nested.isRootCanvas());
    top.addComponent<Canvas>();
    EXPECT_FALSE(nested.isRootCanvas()) << "a canvas added above";
}

TEST_F(Layout, ACanvasUnderAMovingParentStaysOnTheScreen) {
    SceneObject& rig = e->world().createObject("rig", 0);
    rig.transform().setLocalPosition({5, 3, 2});
    rig.transform().setLocalEulerAngles({0, 30, 0});
    rig.transform().setLocalScale(Vec3(2.f));
    SceneObject& ui = e->world().createObject("UI", 0, &rig);
    Canvas& c = ui.addComponent<Canvas>();
    RectTransform& corner = rect(ui, kTopRight);
    const auto expectOnScreen = [&](float w, float h, const std::string& what) {
        // apply has to cancel the rig's position, rotation and scale so that the canvas centre
        // lies at half the screen size in world units, which are pixels here. The second call with
        // nothing moved would reveal a correction that adds up from call to call.
        c.apply();
        EXPECT_NEAR(ui.transform().position().x, w / 2, 1e-3f) << what;
        EXPECT_NEAR(ui.transform().position().y, h / 2, 1e-3f) << what;
        const float s = w / 1280.f;
        expectRect(corner.screenRect(), {w - 110 * s, h - 50 * s, 100 * s, 40 * s}, what);
    };
    expectOnScreen(1280, 720, "first");
    expectOnScreen(1280, 720, "again, nothing moved");
    rig.transform().setLocalPosition({-40, 7, 1});
    expectOnScreen(1280, 720, "the parent moved");
    rig.transform().setLocalScale(Vec3(0.5f));
    expectOnScreen(1280, 720, "the parent shrank");
    e->setScreenSize({1920, 1080});
    expectOnScreen(1920, 1080, "a larger screen");
    // A position written by hand does not last: the next apply puts the canvas back in the middle
    // of the screen.
    ui.transform().setLocalPosition({0, 0, 0});
    expectOnScreen(1920, 1080, "moved by hand");
}

TEST_F(Layout, LocalScaleGrowsTheRectAroundItsPivot) {
    Canvas& c = canvas();
    RectTransform& centred = rect(c.object(), {{0, 0}, {0, 0}, {.5f, .5f}, {200, 200}, {100, 40}});
    RectTransform& cornered = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 40}});
    centred.transform().setLocalScale(Vec3(2.f));
    cornered.transform().setLocalScale(Vec3(1.8f));
    // Doubled around the centre at (200, 200), the rectangle grows by 50 to the left and right and
    // by 20 up and down. With the pivot in the lower-left corner, that corner stays at (400, 400)
    // and all growth goes right and up.
    expectRect(centred.screenRect(), {100, 160, 200, 80}, "centred pivot");
    expectRect(cornered.screenRect(), {400, 400, 180, 72}, "corner pivot");
}

TEST_F(Layout, SliderFillAndHandleFollowTheValueShare) {
    // share is (value - min) / (max - min) held between 0 and 1, so 15 in 10 to 20 gives 0.5. NaN
    // and an empty range, where the division has no usable result, count as 0.
    struct Case {
        float min, max, value, share;
    } cases[] = {
        {0, 1, 0.25f, 0.25f}, {0, 1, 1.5f, 1.f}, {0, 1, -2.f, 0.f},
        {10, 20, 15, 0.5f},   {0, 1, NAN, 0.f},  {3, 3, 3, 0.f},  // empty range
    };
    Canvas& c = canvas();
    RectTransform& bar = rect(c.object(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 20}}, "bar");
    RectTransform& fill = rect(bar.object(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}, "fill");
    RectTransform& handle = rect(bar.object(), {{0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {10, 0}}, "handle");
    Slider& s = bar.object().addComponent<Slider>();
    s.fillRect = Handle<RectTransform>(&fill);
    s.handleRect = Handle<RectTransform>(&handle);
    for (const auto& k : cases) {
        const std::string what = "value " + std::to_string(k.value);
        // The range comes before the value, so that 15 meets its own range of 10 to 20 and not the
        // 0 to 1 left by the row before.
        s.setMinValue(k.min);
        s.setMaxValue(k.max);
        s.setValue(k.value);
        EXPECT_NEAR(s.normalizedValue(), k.share, 1e-5f) << what;
        expectRect(fill.screenRect(), {100, 100, 400 * k.share, 20}, what);
        // The handle is checked by its centre because its pivot is in the middle: at a share of
        // 0.25 the centre is at 200 and the left edge of its 10 units at 195.
        EXPECT_NEAR(handle.screenRect().center().x, 100 + 400 * k.share, 1e-3f) << what;
    }
}

}  // namespace
