// ScaleToFit: the scale that fits a box into its parent, and the growth on tall screens.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace tw;

namespace {

// The first test feeds fitScale bare numbers; the second lets layout apply the scale to a panel on
// a canvas. The expected scale is the smaller, over both axes, of (parent - 2 * margin) / size,
// held to maxScale: 440 x 1050 in 1280 x 2025 gives min(1240 / 440, 2005 / 1050) = 1.9095. With
// growOnTall set, the 9:16 row expects 1 + 0.25 * (3.16 - 1) = 1.54, although the box would fit at
// 12.8. An empty parent expects 1, not 0.
TEST(ScaleToFit, FitsTheTighterSideKeepsTheMarginAndGrowsOnlyOnTallScreens) {
    struct Case {
        Vec2 size, parent, margin;
        float maxScale, growOnTall;
        Vec2 screen;
        float scale;
    } cases[] = {
        {{1000, 400}, {1280, 720}, {20, 20}, 1.f, 0.f, {1280, 720}, 1.f},     // fits: never grows
        {{1000, 400}, {1280, 300}, {20, 20}, 1.f, 0.f, {2560, 1080}, 0.65f},  // height bound
        {{1000, 400}, {720, 1280}, {10, 0}, 1.f, 0.f, {720, 1280}, 0.7f},     // width bound
        {{440, 1050}, {1280, 2025}, {20, 10}, 2.5f, 0.f, {720, 1280}, 1.9095f},  // may grow up to maxScale
        {{100, 100}, {1280, 2275}, {0, 0}, 1.6f, 0.25f, {720, 1280}, 1.5403f},  // 9:16: 3.16x as tall
        {{100, 100}, {1280, 2844}, {0, 0}, 1.6f, 0.25f, {1080, 2400}, 1.6f},    // capped
        {{100, 100}, {1280, 540}, {0, 0}, 1.6f, 0.25f, {2560, 1080}, 1.f},      // wide: no growth
        {{100, 100}, {0, 0}, {0, 0}, 1.f, 0.f, {0, 0}, 1.f},                    // no screen yet
    };
    ScaleToFit f;
    for (const auto& c : cases) {
        // One component serves all rows, so each row must set all three fields or it inherits the
        // previous row's.
        f.margin = c.margin;
        f.maxScale = c.maxScale;
        f.growOnTall = c.growOnTall;
        EXPECT_NEAR(f.fitScale(c.size, c.parent, c.screen), c.scale, 1e-3f) << c.size.x << "x" << c.size.y << " in "
                                                                             << c.parent.x << "x" << c.parent.y;
    }
}

TEST(ScaleToFit, AppliesOnEveryLayoutSoAResizeRefitsAndHitsFollow) {
    twtest::TestEngine e;
    SceneObject& canvas = e->world().createObject("UI", 0);
    canvas.addComponent<Canvas>();
    SceneObject& panel = twtest::uiBox(*e, canvas, "Panel", {0, 0, 1000, 600});
    auto& r = *panel.getComponent<RectTransform>();
    r.setAnchorMin({0.5f, 0.5f});
    r.setAnchorMax({0.5f, 0.5f});
    r.setPivot({0.5f, 0.5f});
    r.setAnchoredPosition({0, 0});
    panel.addComponent<ScaleToFit>().margin = {20, 20};
    panel.addComponent<Image>();
    e->setScreenSize({1280, 720});
    // The margin leaves room for 680 / 600 = 1.13, so an unchanged width shows that the default
    // maxScale stops growth at 1.
    EXPECT_FLOAT_EQ(r.screenRect().width, 1000.f);
    e->setScreenSize({2560, 1080});  // 1280 x 540 layout units: 500 / 600 of the height
    const Rect wide = r.screenRect();
    EXPECT_NEAR(wide.height, 1000.f, 0.5f);
    EXPECT_NEAR(wide.center().x, 1280.f, 0.5f);
    EXPECT_EQ(e->module<UiSystem>()->raycast({1280.f - wide.width * 0.49f, 540.f}), panel.getComponent<Image>());
    // Unscaled, the panel would reach 1000 pixels left of centre; scaled, it ends at about 833. A
    // miss at 850 therefore shows that raycast uses the scaled rect.
    EXPECT_EQ(e->module<UiSystem>()->raycast({1280.f - wide.width * 0.51f, 540.f}), nullptr);
}

}  // namespace
