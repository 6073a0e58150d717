#include "render/uvScroll.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"

void uvScroll::describe(tw::TypeBuilder<uvScroll>& t) { t.field("speed", &uvScroll::speed); }
TW_COMPONENT(uvScroll);

void uvScroll::update() {
    auto* r = getComponent<tw::MeshRenderer>();
    if (!r || !r->sharedMaterial()) return;
    const double t = engine().time().time();
    // Whole repeats look the same; keeping the fraction keeps the number small.
    const auto wrap = [t](float s) { return static_cast<float>(t * s - std::floor(t * s)); };
    r->sharedMaterial()->setMainTextureOffset(tw::Vec2(-wrap(speed.x), -wrap(speed.y)));
}
