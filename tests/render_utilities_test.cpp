// Tiled cube coordinates, mesh combination, planar-shadow height and the frame-rate readout.
#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/graphics/renderer.h"
#include "platform/ui/gui.h"
#include "render/PlanarShadow2.h"
#include "render/fps_test_show.h"
#include "render/meshCombinator3000.h"
#include "render/scale_tile_map.h"
#include "test_support.h"

using namespace tw;

namespace {

// Runs small render scripts on objects in a test engine for a few frames and checks what they
// leave behind on meshes, materials, active flags and screen labels. Scale, material and children
// are set before the first e.frames() call, because the scripts already act in that frame. Several
// cases ask whether a script wrote to a private copy or to something shared: tiling and the shadow
// height go to copies, while the wrap mode is changed on the shared texture. Combiner extends the
// same fixture with a parent and its parts. The readout's number formatting is tested without an
// engine.
struct RenderUtils : ::testing::Test {
    twtest::TestEngine e;
    Graphics& g() { return Graphics::of(*e); }

    // Without a material the cube keeps the one it was created with. The world owns the object, so
    // the reference is good only until it is destroyed.
    SceneObject& cube(const Vec3& scale, const MaterialPtr& m = nullptr) {
        SceneObject& o = createPrimitive(*e, PrimitiveType::Cube);
        o.transform().setLocalScale(scale);
        if (m) o.getComponent<MeshRenderer>()->setSharedMaterial(m);
        return o;
    }
    MaterialPtr texturedMaterial(TextureWrapMode wrap) {
        // The texture object is built directly, so no image file has to exist for it.
        auto tex = std::make_shared<Texture>("tiles", "tiles.png");
        tex->setWrapMode(wrap);
        auto m = std::make_shared<Material>("tiled", "lit");
        m->setMainTexture(tex);
        return m;
    }
    // Returns a reference into the mesh the filter holds at the moment of the call. A script may
    // put another mesh there, so fetch it again after running frames.
    static const std::vector<Vec2>& uvOf(SceneObject& o) { return o.getComponent<MeshFilter>()->sharedMesh()->uv(); }
};

// ---- scale_tile_map ----

TEST_F(RenderUtils, TileMapFillsEveryCoordinateFromTheScale) {
    SceneObject& o = cube({2, 3, 4});
    o.addComponent<scale_tile_map>();
    e.frames(1);
    // With x, y, z = 2, 3, 4 every value names the scale component it came from.
    const Vec2 expected[24] = {{0, 0}, {2, 0}, {0, 3}, {2, 3}, {2, 0}, {0, 0}, {2, 0}, {0, 0},
                               {2, 4}, {0, 4}, {2, 3}, {0, 3}, {2, 4}, {2, 0}, {0, 0}, {0, 4},
                               {0, 0}, {0, 3}, {4, 3}, {4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 0}};
    // The pairs follow the cube's faces: vertex 3 faces along z and gets (x, y) = (2, 3), vertex 8
    // faces along y and gets (x, z) = (2, 4), vertex 18 faces along x and gets (z, y) = (4, 3).
    const auto& uv = uvOf(o);
    ASSERT_EQ(uv.size(), 24u);
    for (int v = 0; v < 24; ++v) EXPECT_EQ(uv[static_cast<std::size_t>(v)], expected[v]) << "vertex " << v;
    EXPECT_EQ(o.getComponent<MeshFilter>()->sharedMesh()->name(), "Cube Instance");
    EXPECT_EQ(o.getComponent<scale_tile_map>()->_currentScale, Vec3(2, 3, 4));
}

// Both cubes have the same scale, so only the script can make them differ. Had it written through
// to the shared mesh, vertex 3 would read (2, 3) there instead of (1, 1).
TEST_F(RenderUtils, TileMapRewritesOnlyItsOwnCopy) {
    SceneObject& tiled = cube({2, 3, 4});
    SceneObject& plain = cube({2, 3, 4});
    const MeshPtr shared = plain.getComponent<MeshFilter>()->sharedMesh();
    tiled.addComponent<scale_tile_map>();
    e.frames(1);
    EXPECT_NE(tiled.getComponent<MeshFilter>()->sharedMesh(), shared);
    EXPECT_EQ(plain.getComponent<MeshFilter>()->sharedMesh(), shared);
    EXPECT_EQ(shared->uv()[3], Vec2(1, 1));
    EXPECT_EQ(shared->name(), "Cube");
}

// Coordinates above 1 tile only when the texture repeats; clamped, they would smear its edge. The
// mode belongs to the texture, so the second cube changes too although it has no script.
TEST_F(RenderUtils, TileMapSwitchesASharedClampedTextureToRepeat) {
    MaterialPtr m = texturedMaterial(TextureWrapMode::Clamp);
    SceneObject& a = cube({3, 1, 1}, m);
    SceneObject& other = cube({1, 1, 1}, m);
    a.addComponent<scale_tile_map>();
    e.frames(1);
    EXPECT_EQ(m->mainTexture()->wrapMode(), TextureWrapMode::Repeat);
    EXPECT_EQ(other.getComponent<MeshRenderer>()->sharedMaterial()->mainTexture()->wrapMode(), TextureWrapMode::Repeat);
}

TEST_F(RenderUtils, TileMapIgnoresChangesBelowTheEqualityTolerance) {
    SceneObject& o = cube({2, 2, 2});
    o.addComponent<scale_tile_map>();
    e.frames(1);
    const MeshPtr mesh = o.getComponent<MeshFilter>()->sharedMesh();
    const auto revision = mesh->revision();
    // The step of 0.000005 is large enough to be a different float from 2, yet must count as
    // equal: neither the coordinates nor the mesh's revision may move.
    o.transform().setLocalScale({2.000005f, 2.f, 2.f});
    e.frames(2);
    EXPECT_EQ(mesh->revision(), revision);
    EXPECT_EQ(mesh->uv()[3], Vec2(2, 2));
    o.transform().setLocalScale({2.5f, 2.f, 2.f});
    e.frames(1);
    EXPECT_EQ(mesh->uv()[3], Vec2(2.5f, 2.f));
    EXPECT_EQ(o.getComponent<MeshFilter>()->sharedMesh(), mesh);  // the same copy, rewritten
}

// At zero scale the script makes no copy at all, so the cube stays on the shared mesh.
TEST_F(RenderUtils, TileMapLeavesAZeroScaleCubeAlone) {
    SceneObject& o = cube({0, 0, 0});
    const MeshPtr shared = o.getComponent<MeshFilter>()->sharedMesh();
    o.addComponent<scale_tile_map>();
    e.frames(2);
    EXPECT_EQ(o.getComponent<MeshFilter>()->sharedMesh(), shared);
}

TEST_F(RenderUtils, TileMapFirstRewrittenAtUnitScaleFallsBackToThePlainCube) {
    MaterialPtr m = texturedMaterial(TextureWrapMode::Clamp);
    SceneObject& o = cube({1, 1, 1}, m);
    auto& tiler = o.addComponent<scale_tile_map>();
    e.frames(1);
    // Vertex 6 tells the two meshes apart at unit scale: the table gives it (x, 0) = (1, 0), the
    // built-in cube has (0, 1).
    EXPECT_EQ(uvOf(o)[6], Vec2(1, 0));  // the table's 0/1 pattern, not the built-in one
    EXPECT_EQ(o.getComponent<MeshFilter>()->sharedMesh()->name(), "Cube Instance");
    // Counted before the rescale, so a helper cube left in the scene would show up as one renderer
    // too many.
    const std::size_t renderers = g().renderers().size();

    o.transform().setLocalScale({3, 1, 2});
    // The stored scale stays at 1, 1, 1 while the object is at 3, 1, 2, so the two still differ in
    // each later frame. Repeating the check shows that the result holds and nothing piles up.
    for (int frame = 0; frame < 3; ++frame) {
        e.frames(1);
        auto* f = o.getComponent<MeshFilter>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->sharedMesh(), g().sharedMesh("cube")) << "frame " << frame;  // plain, untiled
        EXPECT_EQ(tiler._currentScale, Vec3(1, 1, 1));
    }
    EXPECT_EQ(uvOf(o)[6], Vec2(0, 1));
    EXPECT_EQ(g().renderers().size(), renderers);  // the temporary cube came and went
    // A leftover helper could also answer to the name "Cube", so the lookup must still end at this
    // object.
    EXPECT_EQ(e->world().find("Cube"), &o);
}

// The table covers exactly 24 coordinates, so meshes with fewer, with more, and without a renderer
// are tried in turn.
TEST_F(RenderUtils, TileMapOnOddMeshes) {
    // Fewer than 24 coordinates: left alone, the scale still stored.
    SceneObject& q = createPrimitive(*e, PrimitiveType::Quad);
    q.transform().setLocalScale({2, 2, 2});
    auto& qt = q.addComponent<scale_tile_map>();
    e.frames(2);
    EXPECT_EQ(uvOf(q)[1], Vec2(1, 0));
    EXPECT_EQ(qt._currentScale, Vec3(2, 2, 2));

    // More than 24: the first 24 follow the table, the rest keep theirs.
    SceneObject& s = createPrimitive(*e, PrimitiveType::Sphere);
    s.transform().setLocalScale({2, 3, 4});
    // A copy on purpose: the values from before the script ran are needed for comparison
    // afterwards.
    const auto before = uvOf(s);
    s.addComponent<scale_tile_map>();
    e.frames(1);
    const auto& after = uvOf(s);
    EXPECT_EQ(after[18], Vec2(4, 3));
    // Stops at the first difference, so that a wrong tail doesn't report a failure for each
    // remaining vertex.
    for (std::size_t i = 24; i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << i;

    // No renderer: the coordinates are still rewritten.
    SceneObject& bare = e->world().createObject("bare", 0);
    bare.addComponent<MeshFilter>().setSharedMesh(g().sharedMesh("cube"));
    bare.transform().setLocalScale({2, 3, 4});
    bare.addComponent<scale_tile_map>();
    e.frames(1);
    EXPECT_EQ(uvOf(bare)[8], Vec2(2, 4));
}

// ---- meshCombinator3000 ----

struct Combiner : RenderUtils {
    // These point to objects owned by the world and stay null until build() has run.
    SceneObject* root = nullptr;
    SceneObject* parts[3] = {};
    SceneObject* off = nullptr;
    // Quat takes w first, so the default rotation is the identity.
    void build(const Vec3& rootPos, const Quat& rootRot = Quat(1, 0, 0, 0)) {
        root = &cube({1, 1, 1});
        root->setName("group");
        root->transform().setPosition(rootPos);
        root->transform().setRotation(rootRot);
        for (int i = 0; i < 3; ++i) {
            parts[i] = &cube({1, 1, 1});
            parts[i]->setParent(root, false);
            // The parts sit at x = 2, 4 and 6 relative to the group, leaving a gap of one unit
            // between unit cubes.
            parts[i]->transform().setLocalPosition(Vec3(2.f * static_cast<float>(i + 1), 0, 0));
        }
        // A fourth child that is already switched off, to show that inactive children are left out
        // of the merge.
        off = &cube({1, 1, 1});
        off->setParent(root, false);
        off->setActive(false);
        // Added last, when the children are in place, since the merge happens in the first frame.
        root->addComponent<meshCombinator3000>();
    }
};

TEST_F(Combiner, MergesOwnAndActiveChildMeshesAndHidesTheParts) {
    build(Vec3(0.f));
    e.frames(1);
    auto* f = root->getComponent<MeshFilter>();
    const Mesh& merged = *f->sharedMesh();
    // The group's own cube and three parts make four; counting the inactive child would give five.
    EXPECT_EQ(merged.vertexCount(), 4u * 24u);
    EXPECT_EQ(merged.subMeshCount(), 1);
    EXPECT_EQ(merged.triangles().size(), 4u * 36u);
    // Each part at its world position: the third child's cube spans x 5.5..6.5.
    EXPECT_FLOAT_EQ(merged.bounds().center.x + merged.bounds().extents.x, 6.5f);
    // The group's own mesh comes first, so the third child starts at vertex 72. Cube vertex 0 is
    // (0.5, -0.5, 0.5), moved by 6 along x.
    EXPECT_EQ(merged.vertices()[3 * 24], Vec3(6.5f, -0.5f, 0.5f));
    EXPECT_TRUE(root->activeInHierarchy());
    for (SceneObject* p : parts) EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(off->activeSelf());  // was off, stays off and is not part of the mesh
    // Only the group draws now.
    ASSERT_EQ(g().renderers().size(), 1u);
    EXPECT_EQ(g().renderers()[0]->drawnMesh(), &merged);
}

TEST_F(Combiner, PartsAreStoredInWorldSpaceAndDrawnThroughTheGroupTransformAgain) {
    build(Vec3(10, 0, 0), eulerDegrees(Vec3(0, 90, 0)));
    // The part's position before the merge is the yardstick for the vertices stored by it.
    const Vec3 childWorld = parts[0]->transform().position();
    e.frames(1);
    const Mesh& merged = *root->getComponent<MeshFilter>()->sharedMesh();
    Vec3 centre(0.f);
    // Vertices 24 to 47 are the first child's, right after the group's own 24. Their average is
    // the centre of that cube.
    for (int i = 0; i < 24; ++i) centre += merged.vertices()[static_cast<std::size_t>(24 + i)];
    centre /= 24.f;
    EXPECT_NEAR(glm::distance(centre, childWorld), 0.f, 1e-4f);
    // The group's own transform is applied on top: the part is drawn displaced.
    const Vec3 drawn = Vec3(root->transform().localToWorldMatrix() * Vec4(centre, 1.f));
    EXPECT_GT(glm::distance(drawn, childWorld), 5.f);
}

TEST_F(Combiner, AGroupWithoutAMeshOfItsOwnDrawsThePartsWithTheFirstPartsMaterial) {
    // This group starts with neither a filter nor a renderer, so both have to be there after the
    // merge for anything to be drawn.
    SceneObject& group = e->world().createObject("group", 0);
    const auto first = std::make_shared<Material>("first part", "lit");
    // The two materials differ, so the last check can tell that the first part's was taken.
    SceneObject* pieces[2] = {&cube({1, 1, 1}, first), &cube({1, 1, 1})};
    for (int i = 0; i < 2; ++i) {
        pieces[i]->setParent(&group, false);
        pieces[i]->transform().setLocalPosition(Vec3(3.f * static_cast<float>(i), 0, 0));
    }
    group.addComponent<meshCombinator3000>();
    e.frames(1);
    for (SceneObject* p : pieces) EXPECT_FALSE(p->activeSelf());
    EXPECT_TRUE(group.activeSelf());
    // The group itself draws both parts now, instead of nothing at all.
    ASSERT_EQ(g().renderers().size(), 1u);
    const Renderer* drawn = g().renderers()[0];
    EXPECT_EQ(&drawn->object(), &group);
    ASSERT_NE(drawn->drawnMesh(), nullptr);
    EXPECT_EQ(drawn->drawnMesh()->vertexCount(), 2u * 24u);
    EXPECT_EQ(drawn->sharedMaterial(), first);
}

// ---- PlanarShadow2 ----

TEST_F(RenderUtils, PlanarShadowSetsTheHeightOnItsOwnInstanceOnce) {
    auto shared = std::make_shared<Material>("shadow", "planarShadow");
    SceneObject& a = cube({1, 1, 1}, shared);
    SceneObject& b = cube({1, 1, 1}, shared);
    auto& ps = a.addComponent<PlanarShadow2>();
    // The height has to be set before the first frame, which is when the script reads it.
    ps.planeHeight = 0.75f;
    e.frames(1);
    auto* r = a.getComponent<MeshRenderer>();
    EXPECT_NE(r->sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->getFloat("planeHeight"), 0.75f);
    EXPECT_FLOAT_EQ(shared->getFloat("planeHeight"), 0.f);
    EXPECT_EQ(b.getComponent<MeshRenderer>()->sharedMaterial(), shared);
    // A later change isn't picked up: the material keeps 0.75 after two more frames.
    ps.planeHeight = 3.f;
    e.frames(2);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->getFloat("planeHeight"), 0.75f);

    SceneObject& bare = e->world().createObject("bare", 0);
    bare.addComponent<PlanarShadow2>().planeHeight = 1.f;
    e.frames(1);  // no renderer: nothing to do, nothing breaks
    EXPECT_EQ(bare.getComponent<Renderer>(), nullptr);
}

// ---- fps_test_show ----

TEST(FpsReadout, FormatsLikeTheNumberFormats) {
    // Milliseconds are the frame time times 1000 with one decimal, and the rate is its inverse
    // without decimals: 1/60 s gives 16.7 and 60. A frame time of zero must give a text, not a
    // failure.
    const std::pair<float, const char*> readouts[] = {
        {0.02f, "20.0 ms (50 fps)"},
        {1.f / 60.f, "16.7 ms (60 fps)"},
        {1.f / 30.f, "33.3 ms (30 fps)"},
        {0.1f, "100.0 ms (10 fps)"},
        {0.004f, "4.0 ms (250 fps)"},
        {0.f, "0.0 ms (Infinity fps)"},
    };
    for (const auto& [dt, text] : readouts) EXPECT_EQ(fpsReadout(dt), text) << dt;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding happens once: 0.45
    // gives 0 and doesn't go through 0.5 to 1. A negative number that rounds to zero loses its
    // sign.
    const std::tuple<float, int, const char*> numbers[] = {
        {0.25f, 1, "0.3"}, {2.5f, 0, "3"},   {0.45f, 0, "0"},   {0.04f, 1, "0.0"},
        {0.06f, 1, "0.1"}, {9.96f, 1, "10.0"}, {1234.5f, 0, "1235"}, {-2.5f, 0, "-3"},
        {-0.01f, 1, "0.0"}, {20.05f, 1, "20.1"},  // 20.05f is 20.049999...; seven digits read 20.05000
    };
    for (const auto& [v, d, text] : numbers) EXPECT_EQ(formatFixed(v, d), text) << v;
}

TEST_F(RenderUtils, FpsSmoothsUnscaledFrameTimeAndLabelsTheTopOfTheScreen) {
    e->setScreenSize({1920, 1080});
    SceneObject& o = e->world().createObject("fps", 0);
    auto& fps = o.addComponent<fps_test_show>();
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.f);
    e->time().setTimeScale(0.f);  // a frozen game still shows its frame rate
    e.frames(22);  // the first frame runs start and then the first update
    const float frame = static_cast<float>(e->time().frameLength());
    // Each update moves the value a tenth of the way to the frame time. Starting from 0, 22
    // updates reach 1 - 0.9^22, about 90 % of it.
    EXPECT_NEAR(fps.deltaTime / frame, 1.f - std::pow(0.9f, 22.f), 1e-4f);

    const auto& labels = Gui::of(*e).labels();
    // One label after 22 frames: each frame's label takes the place of the last instead of being
    // added to it.
    ASSERT_EQ(labels.size(), 1u);
    const GuiLabel& l = labels[0];
    EXPECT_EQ(l.style.fontSize, 43);
    // The label starts at the middle of the 1920 wide screen, and its height equals the font size.
    EXPECT_EQ(l.rect, (Rect{960, 40, 1920, 43}));
    EXPECT_EQ(l.style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(l.style.textColor, Color(0, 0, 0, 1));
    EXPECT_EQ(l.text, fpsReadout(fps.deltaTime));
}

}  // namespace
