#include "render/PlanarShadow2.h"

#include "platform/graphics/graphics.h"
#include "platform/graphics/renderer.h"

void PlanarShadow2::start() {
    auto* r = getComponent<tw::Renderer>();
    if (!r) return;
    // The renderer's own copy, so other users of the material keep their height.
    if (tw::MaterialPtr m = r->material()) m->setFloat("planeHeight", planeHeight);
}

void PlanarShadow2::describe(tw::TypeBuilder<PlanarShadow2>& t) {
    t.field("planeHeight", &PlanarShadow2::planeHeight).field("planarMat", &PlanarShadow2::planarMat);
}

TW_COMPONENT(PlanarShadow2);
