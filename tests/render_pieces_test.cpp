// The models made in code: the spike bed stays inside its box and keeps its spikes one size.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/mesh.h"
#include "render/spikeShape.h"

using namespace tw;

namespace {

TEST(SpikeShape, StaysInsideItsBoxAndKeepsSpikesOneSizeWhateverTheScale) {
    struct Case {
        Vec3 size;
    } cases[] = {{{1, 1, 1}}, {{4, 0.8f, 1.2f}}, {{0.6f, 2.5f, 5}}, {{0.05f, 0.05f, 0.05f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.size.x << " x " << c.size.y << " x " << c.size.z);
        const MeshPtr m = spikeShape::build(c.size, 0.45f, 0.4f);
        ASSERT_EQ(m->subMeshCount(), 2);
        ASSERT_FALSE(m->getTriangles(1).empty());
        // Everything seen lies in the box that kills (unit space), and the tips reach its faces.
        float top = -1.f;
        for (const Vec3& p : m->vertices()) {
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(p[a]), 0.5f + 1e-4f);
            top = std::max(top, p.y);
        }
        EXPECT_NEAR(top, 0.5f, 1e-4f);
        // Front faces look outwards: the (unit-space) normal agrees with the winding.
        const auto& v = m->vertices();
        const auto& n = m->normals();
        for (int s = 0; s < 2; ++s) {
            const auto& t = m->getTriangles(s);
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                const Vec3 w = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
                if (glm::length(w) < 1e-9f) continue;
                EXPECT_GT(glm::dot(w, n[t[i]]), 0.f) << "triangle " << i / 3 << " of part " << s;
            }
        }
    }
    // Twice the box, about twice the spikes per side: their world size holds.
    const auto spikes = [](Vec3 s) { return spikeShape::build(s, 0.45f, 0.4f)->getTriangles(1).size() / 12; };
    const std::size_t small = spikes({2, 1, 2}), large = spikes({4, 1, 4});
    EXPECT_GT(large, small * 3);
    EXPECT_LT(large, small * 5);
}

}  // namespace
