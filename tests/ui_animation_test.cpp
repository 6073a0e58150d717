// Animation clips fade UI graphics through their colour's alpha.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"

using namespace tw;

namespace {

TEST(UiAnimation, TheBoomClipFadesAnImageInAndOutAndStandsStillAtTimeScaleZero) {
    twtest::LevelWorld w;
    w.dir.write("scenes/menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Boom", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 1, 1, 0]},
                                         {"type": "Animator", "controller": "boom"}]}]}]})");
    ASSERT_TRUE(w.engine->scenes().loadScene(0));
    SceneObject* boom = w.at("Canvas/Boom");
    auto* image = boom->getComponent<Image>();
    w.frames(2);
    EXPECT_EQ(image->color().a, 0.f);
    boom->getComponent<Animator>()->setTrigger("boom");
    w.frames(6);  // 0.2 s into the clip: fully shown
    EXPECT_NEAR(image->color().a, 1.f, 1e-4f);
    w.engine->time().setTimeScale(0.f);
    w.frames(60);
    EXPECT_NEAR(image->color().a, 1.f, 1e-4f);
    w.engine->time().setTimeScale(1.f);
    w.frames(25);  // past the end of the clip: faded out again
    EXPECT_NEAR(image->color().a, 0.f, 1e-4f);
    EXPECT_EQ(image->color().r, 1.f);  // only the alpha is animated
}

}  // namespace
