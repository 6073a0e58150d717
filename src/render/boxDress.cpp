#include "render/boxDress.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/collider.h"
#include "render/shape_builder.h"

void boxDress::describe(tw::TypeBuilder<boxDress>& t) { t.field("edge", &boxDress::edge); }
TW_COMPONENT(boxDress);

namespace {

// A bar on a face from a to b (2D, in the face's u/w plane), `width` wide, lifted off it.
void bar(render::ShapeBuilder& s, int axis, float side, const tw::Vec3& half, tw::Vec2 a, tw::Vec2 b, float width) {
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    const tw::Vec2 d = glm::normalize(b - a);
    const tw::Vec2 n(-d.y * width * 0.5f, d.x * width * 0.5f);
    const tw::Vec2 q[4] = {a - n, b - n, b + n, a + n};
    std::vector<tw::Vec3> p(4, tw::Vec3(0.f));
    for (int k = 0; k < 4; ++k) {
        p[static_cast<std::size_t>(k)][axis] = side * (half[axis] + 0.006f);
        p[static_cast<std::size_t>(k)][u] = q[k].x;
        p[static_cast<std::size_t>(k)][w] = q[k].y;
    }
    tw::Vec3 out(0.f);
    out[axis] = side;
    s.face(p, out, 1);
}

}  // namespace

tw::MeshPtr boxDress::build(const tw::Vec3& sizeIn, float edgeIn, bool closed) {
    const tw::Vec3 size = glm::max(sizeIn, tw::Vec3(1e-3f));
    const tw::Vec3 half = size * 0.5f;
    const float e = std::clamp(edgeIn, 0.01f, std::min({size.x, size.y, size.z}) * 0.25f);
    render::ShapeBuilder s(size, 2);
    // The twelve edges, a little proud of the faces so the glass shows inside them.
    const tw::Vec3 out = half + tw::Vec3(e * 0.3f);
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, w = (a + 2) % 3;
        for (float su : {-1.f, 1.f})
            for (float sw : {-1.f, 1.f}) {
                tw::Vec3 lo(0.f), hi(0.f);
                lo[a] = -out[a];
                hi[a] = out[a];
                lo[u] = su * out[u] - e * 0.5f;
                hi[u] = su * out[u] + e * 0.5f;
                lo[w] = sw * out[w] - e * 0.5f;
                hi[w] = sw * out[w] + e * 0.5f;
                s.box(lo, hi, 0);
            }
    }
    // The marks on the five faces a player sees (not the bottom).
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            if (axis == 1 && side < 0.f) continue;
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const float hu = half[u], hw = half[w];
            const float m = std::min(hu, hw);
            const float line = std::clamp(m * 0.09f, 0.035f, 0.09f);
            if (closed) {
                // A cross from corner to corner of the face's middle square.
                const float k = m * 0.6f;
                bar(s, axis, side, half, {-k, -k}, {k, k}, line * 1.6f);
                bar(s, axis, side, half, {-k, k}, {k, -k}, line * 1.6f);
                continue;
            }
            // The doorway: an outline inset from the face's edges.
            const float iu = hu - std::max(e * 1.5f, m * 0.18f), iw = hw - std::max(e * 1.5f, m * 0.18f);
            if (iu <= line || iw <= line) continue;
            bar(s, axis, side, half, {-iu, -iw}, {iu, -iw}, line);
            bar(s, axis, side, half, {iu, -iw}, {iu, iw}, line);
            bar(s, axis, side, half, {iu, iw}, {-iu, iw}, line);
            bar(s, axis, side, half, {-iu, iw}, {-iu, -iw}, line);
            // The "1", upright on the side faces (y is up), on the top along z, the way the
            // camera behind the course sees it; `flip` keeps its flag on its left seen from outside.
            const float flip = axis == 2 ? -side : side;
            auto at = [&](float x, float y) { return axis == 2 ? tw::Vec2(x * flip, y) : tw::Vec2(y, x * flip); };
            const float h = std::min(iu, iw) * 0.55f;
            bar(s, axis, side, half, at(0, -h), at(0, h), line * 1.4f);
            bar(s, axis, side, half, at(0, h), at(-h * 0.4f, h * 0.62f), line * 1.2f);
            bar(s, axis, side, half, at(-h * 0.35f, -h), at(h * 0.35f, -h), line * 1.2f);
        }
    return s.finish(closed ? "BoxDressClosed" : "BoxDressOpen");
}

void boxDress::refresh() {
    tw::SceneObject* box = object().parent();
    if (!box) return;
    const tw::Collider* c = box->getComponent<tw::Collider>();
    const int closed = c && !c->isTrigger() ? 1 : 0;
    const tw::Vec3 size = box->transform().lossyScale();
    const bool resized = !looks_[0] || glm::length(size - builtFor_) >= 1e-4f;
    if (closed == shownClosed_ && !resized) return;
    if (resized) {
        builtFor_ = size;
        looks_[0] = build(size, edge, false);
        looks_[1] = build(size, edge, true);
    }
    shownClosed_ = closed;
    if (auto* filter = getComponent<tw::MeshFilter>()) filter->setMesh(looks_[closed]);
}
