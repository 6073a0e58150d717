/*
 * Builds a spiked box mesh from the object's world scale and sets it on the mesh filter. Each
 * update compares the scale with the one last built for, so an unchanged object costs only that
 * comparison. The build shrinks a core inside the box, then fills five of its faces with
 * four-sided pyramids whose tips lie on the box's surface.
 */
#include "render/spikeShape.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "render/shape_builder.h"

void spikeShape::describe(tw::TypeBuilder<spikeShape>& t) {
    t.field("spacing", &spikeShape::spacing).field("height", &spikeShape::height);
}
TW_COMPONENT(spikeShape);

tw::MeshPtr spikeShape::build(const tw::Vec3& sizeIn, float spacing, float height) {
    // The floor keeps finish() from dividing by zero when the box is flat along an axis.
    const tw::Vec3 size = glm::max(sizeIn, tw::Vec3(1e-3f));
    const float gap = std::max(spacing, 0.05f);
    render::ShapeBuilder b(size, 2);
    const tw::Vec3 half = size * 0.5f;
    // Spikes stand on every face but the bottom; the core shrinks by their height there, but
    // never below a fifth of the box.
    tw::Vec3 coreLo = -half, coreHi = half;
    // For a unit box and height 0.4, h is 0.4: x and z run from -0.1 to 0.1, a fifth of the box,
    // while y runs from -0.5 to 0.1.
    for (int a = 0; a < 3; ++a) {
        const float h = std::min(height, size[a] * 0.4f);
        coreHi[a] -= h;
        if (a != 1) coreLo[a] += h;
    }
    const tw::Vec3 corners[8] = {
        {coreLo.x, coreLo.y, coreLo.z}, {coreHi.x, coreLo.y, coreLo.z}, {coreHi.x, coreHi.y, coreLo.z},
        {coreLo.x, coreHi.y, coreLo.z}, {coreLo.x, coreLo.y, coreHi.z}, {coreHi.x, coreLo.y, coreHi.z},
        {coreHi.x, coreHi.y, coreHi.z}, {coreLo.x, coreHi.y, coreHi.z}};
    const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 5, 6, 2}, {3, 2, 6, 7}, {0, 1, 5, 4}};
    // Paired with quads by index. The bottom must stay last, because the spike loop stops at five
    // to leave it bare.
    const tw::Vec3 outs[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f)
        b.face({corners[quads[f][0]], corners[quads[f][1]], corners[quads[f][2]], corners[quads[f][3]]}, outs[f], 0);

    for (int f = 0; f < 5; ++f) {
        const tw::Vec3 out = outs[f];
        int axis = 0;
        for (int a = 0; a < 3; ++a)
            if (std::abs(out[a]) > 0.5f) axis = a;
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        const float base = out[axis] > 0.f ? coreHi[axis] : coreLo[axis];
        const float tip = out[axis] * half[axis];
        // The face's spiky area: the core's extent along u and w.
        const float u0 = coreLo[u], u1 = coreHi[u], w0 = coreLo[w], w1 = coreHi[w];
        // The count is rounded and the pitch stretched to fit: a 3.2 wide core at spacing 0.45
        // gets 7 spikes, about 0.457 apart.
        const int nu = std::max(1, static_cast<int>(std::lround((u1 - u0) / gap)));
        const int nw = std::max(1, static_cast<int>(std::lround((w1 - w0) / gap)));
        const float du = (u1 - u0) / static_cast<float>(nu), dw = (w1 - w0) / static_cast<float>(nw);
        // Half a base is 0.45 of the smaller pitch, so neighbouring spikes keep a gap of at least
        // a tenth of it.
        const float r = std::min(du, dw) * 0.45f;
        for (int i = 0; i < nu; ++i)
            for (int k = 0; k < nw; ++k) {
                tw::Vec3 c(0.f);
                c[axis] = base;
                c[u] = u0 + du * (static_cast<float>(i) + 0.5f);
                c[w] = w0 + dw * (static_cast<float>(k) + 0.5f);
                tw::Vec3 t = c;
                t[axis] = tip;
                tw::Vec3 p[4];
                for (int q = 0; q < 4; ++q) {
                    p[q] = c;
                    p[q][u] += (q == 0 || q == 3) ? -r : r;
                    p[q][w] += (q < 2) ? -r : r;
                }
                for (int q = 0; q < 4; ++q) {
                    const tw::Vec3& a = p[q];
                    const tw::Vec3& d = p[(q + 1) % 4];
                    // The vector from the base centre to the middle of this edge tells face()
                    // which side is outside. Bases are left open, as they sit on the core.
                    b.face({a, d, t}, (a + d) * 0.5f - c + out * 0.01f, 1);
                }
            }
    }
    return b.finish("Spikes");
}

void spikeShape::rebuild() {
    const tw::Vec3 size = transform().lossyScale();
    // builtFor_ changes only on a rebuild, so tiny scale steps add up until they pass the
    // threshold.
    if (glm::length(size - builtFor_) < 1e-4f) return;
    builtFor_ = size;
    if (auto* filter = getComponent<tw::MeshFilter>()) filter->setMesh(build(size, spacing, height));
}
