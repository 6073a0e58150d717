// The models made in code: the spike bed stays inside its box and keeps its spikes one size;
// the pass-once box's dress hugs its box and shows what the box will do.
#include <gtest/gtest.h>

#include <cmath>

#include "level_fixture.h"
#include "mechanisms/negativeBoxScript.h"
#include "platform/graphics/mesh.h"
#include "platform/graphics/renderer.h"
#include "render/boxDress.h"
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

TEST(BoxDress, HugsItsBoxWithAFrameOfOneWorldThicknessAndMarksEveryFaceButTheBottom) {
    const float edge = 0.09f;
    for (const Vec3 size : {Vec3(1, 1, 1), Vec3(3.6f, 2, 1.5f), Vec3(8, 0.6f, 2)}) {
        SCOPED_TRACE(testing::Message() << "box " << size.x << " x " << size.y << " x " << size.z);
        const MeshPtr open = boxDress::build(size, edge, false), shut = boxDress::build(size, edge, true);
        for (const MeshPtr& m : {open, shut}) {
            ASSERT_EQ(m->subMeshCount(), 2);
            EXPECT_FALSE(m->getTriangles(1).empty());
            // In world units nothing stands further out than the frame's bars.
            for (const Vec3& p : m->vertices())
                for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(p[a] * size[a]), size[a] * 0.5f + edge * 0.81f);
        }
        // The bottom carries no mark: a mark vertex never lies below the box's floor.
        const auto& v = open->vertices();
        for (int i : open->getTriangles(1)) EXPECT_GT(v[static_cast<std::size_t>(i)].y, -0.5f);
        EXPECT_NE(open->getTriangles(1).size(), shut->getTriangles(1).size()) << "a doorway and a one, or a cross";
    }
}

TEST(BoxDress, TheShippedBoxShowsItsCrossOnceClosedAndItsDoorwayAgainWhenReopened) {
    twtest::LevelWorld w;
    w.load(1);
    SceneObject& box = w.place("pass_once_box", Vec3(0, 1, 5), "Box");
    box.transform().setLocalScale(Vec3(3.6f, 2, 1.5f));
    w.frames(2);
    MeshFilter& dress = *box.find("Dress")->getComponent<MeshFilter>();
    ASSERT_TRUE(dress.sharedMesh());
    EXPECT_EQ(dress.sharedMesh()->name(), "BoxDressOpen");
    box.getComponent<negativeBoxScript>()->enablePlatform();
    w.frames(1);
    EXPECT_EQ(dress.sharedMesh()->name(), "BoxDressClosed");
    box.getComponent<negativeBoxScript>()->disablePlatform();
    w.frames(1);
    EXPECT_EQ(dress.sharedMesh()->name(), "BoxDressOpen");
}

}  // namespace
