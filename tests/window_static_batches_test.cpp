// Pieces standing still that share a material are merged into one mesh in world space; a
// piece that moves leaves the merge and comes back once it has stood still again.
#include <gtest/gtest.h>

#include "platform/graphics/renderer.h"
#include "platform/window/static_batches.h"
#include "test_support.h"

using namespace tw;

namespace {

struct Pieces : ::testing::Test {
    twtest::TestEngine e;
    StaticBatches batches;
    Material stone{"stone", "lit"}, wood{"wood", "lit"};
    MeshPtr cube = makePrimitiveMesh("cube");
    MeshPtr other = makePrimitiveMesh("cube");

    MeshRenderer& piece(const char* name) { return e->world().createObject(name, 0).addComponent<MeshRenderer>(); }

    struct Offer {
        const Renderer* r;
        const Material* m;
        const Mesh* mesh;
        Mat4 model;
    };
    // One frame: every offer made, then the merges worked out. Returns how many joined.
    int frame(const std::vector<Offer>& offers) {
        batches.beginFrame();
        int joined = 0;
        std::uint32_t order = 0;
        for (const Offer& o : offers) joined += batches.offer(*o.r, *o.m, *o.mesh, o.model, order++) ? 1 : 0;
        batches.finish();
        return joined;
    }
};

TEST_F(Pieces, StillPiecesOfOneMaterialDrawAsOneMeshInWorldSpace) {
    MeshRenderer &a = piece("a"), &b = piece("b"), &c = piece("c");
    const Mat4 at2 = glm::translate(Mat4(1.f), Vec3(2, 0, 0)), up = glm::scale(Mat4(1.f), Vec3(1, 3, 1));
    std::vector<Offer> offers = {{&a, &stone, cube.get(), Mat4(1.f)}, {&b, &stone, other.get(), at2}, {&c, &wood, cube.get(), up}};
    for (int f = 0; f < StaticBatches::kSettleFrames; ++f) EXPECT_EQ(frame(offers), 0) << "frame " << f;
    EXPECT_EQ(frame(offers), 3);
    ASSERT_EQ(batches.merged().size(), 1u);  // the stone pair; the lone wood piece draws alone
    ASSERT_EQ(batches.singles().size(), 1u);
    EXPECT_EQ(batches.singles()[0].renderer, &c);
    EXPECT_EQ(batches.singles()[0].model, up);
    const Mesh* merged = batches.merged()[0].mesh;
    EXPECT_EQ(batches.merged()[0].material, &stone);
    EXPECT_EQ(merged->vertexCount(), cube->vertexCount() + other->vertexCount());
    EXPECT_FLOAT_EQ(merged->bounds().center.x, 1.f);  // the two cubes side by side, in world space
    EXPECT_FLOAT_EQ(merged->bounds().extents.x, 1.5f);

    // Nothing moved: the same merge serves again.
    frame(offers);
    EXPECT_EQ(batches.merged().at(0).mesh, merged);

    // One moves: it is drawn no merged way until it has stood still for a while.
    offers[1].model = glm::translate(Mat4(1.f), Vec3(2, 0.5f, 0));
    EXPECT_EQ(frame(offers), 2);
    EXPECT_TRUE(batches.merged().empty());
    EXPECT_EQ(batches.singles().size(), 2u);
    for (int f = 1; f < StaticBatches::kSettleFrames; ++f) frame(offers);
    EXPECT_EQ(frame(offers), 3);
    ASSERT_EQ(batches.merged().size(), 1u);
    EXPECT_FLOAT_EQ(batches.merged()[0].mesh->bounds().extents.y, 0.75f);

    // A piece whose mesh is changed in place leaves the merge too.
    other->setVertices(other->vertices());
    EXPECT_EQ(frame(offers), 2);
    EXPECT_TRUE(batches.merged().empty());
}

}  // namespace
