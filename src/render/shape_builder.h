#pragma once
// Builds a flat-shaded mesh in world units for a box of world size `size`, then hands it over
// in the box's unit space (the object's scale brings it back), so pieces built in code keep
// one world size whatever their box is scaled to.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/mesh.h"

namespace render {

struct ShapeBuilder {
    tw::Vec3 size;
    std::vector<tw::Vec3> v, n;
    std::vector<tw::Vec2> uv;
    std::vector<std::vector<int>> tris;

    explicit ShapeBuilder(const tw::Vec3& s, int parts) : size(s), tris(static_cast<std::size_t>(parts)) {}

    // A flat convex polygon in world units, turned to face `out`.
    void face(std::vector<tw::Vec3> p, const tw::Vec3& out, int part) {
        tw::Vec3 nrm = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
        if (glm::dot(nrm, out) < 0.f) {
            std::reverse(p.begin(), p.end());
            nrm = -nrm;
        }
        const int base = static_cast<int>(v.size());
        for (const tw::Vec3& q : p) {
            v.push_back(q);
            n.push_back(nrm);
            uv.emplace_back(q.x + q.z, q.y + q.z);
        }
        auto& t = tris[static_cast<std::size_t>(part)];
        for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) t.insert(t.end(), {base, base + i, base + i + 1});
    }

    // An axis-aligned box from lo to hi, all six faces.
    void box(const tw::Vec3& lo, const tw::Vec3& hi, int part) {
        const tw::Vec3 c = (lo + hi) * 0.5f;
        for (int a = 0; a < 3; ++a)
            for (float s : {-1.f, 1.f}) {
                const int u = (a + 1) % 3, w = (a + 2) % 3;
                std::vector<tw::Vec3> q(4, c);
                for (int k = 0; k < 4; ++k) {
                    q[static_cast<std::size_t>(k)][a] = s < 0.f ? lo[a] : hi[a];
                    q[static_cast<std::size_t>(k)][u] = (k == 1 || k == 2) ? hi[u] : lo[u];
                    q[static_cast<std::size_t>(k)][w] = (k >= 2) ? hi[w] : lo[w];
                }
                tw::Vec3 out(0.f);
                out[a] = s;
                face(q, out, part);
            }
    }

    // Into the box's unit space: positions divide by the size, normals scale by it (the
    // renderer's inverse transpose brings them back).
    tw::MeshPtr finish(const std::string& name) {
        for (auto& p : v) p /= size;
        for (auto& q : n) q = glm::normalize(q * size);
        auto mesh = std::make_shared<tw::Mesh>(name);
        mesh->setVertices(std::move(v));
        mesh->setNormals(std::move(n));
        mesh->setUv(std::move(uv));
        for (std::size_t i = 0; i < tris.size(); ++i) mesh->setTriangles(std::move(tris[i]), static_cast<int>(i));
        return mesh;
    }
};

}  // namespace render
