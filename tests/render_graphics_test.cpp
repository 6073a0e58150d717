// Engine-side graphics: primitives, mesh and material sharing, assets by name, cameras.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/mesh_triangles.h"
#include "test_support.h"

using namespace tw;

namespace {

// Checks meshes, materials, cameras and named assets, partly on bare Mesh and Material objects and
// partly inside a test engine that each GraphicsTest case gets afresh. Cases that need files write
// them into the engine's directory first and then ask for them by name, either through Graphics or
// by loading a scene. scene() must run before loadScene(0), because it both writes the build list
// and has the engine read it. Much of what is compared is pointer identity: it tells whether two
// users share one mesh or material or whether one of them has its own copy.
struct GraphicsTest : ::testing::Test {
    twtest::TestEngine e;
    Graphics& g() { return Graphics::of(*e); }
    // Makes the given text the single entry of the build list, so index 0 means this scene. A
    // further call overwrites both files and reads the list again, which lets one test loop over
    // several scenes.
    void scene(const std::string& text) {
        e.dir.write("build.json", R"({"scenes": ["scenes/a.json"]})");
        e.dir.write("scenes/a.json", text);
        e->scenes().readBuildList();
    }
    // The last error line logged while running `fn`.
    template <class F>
    std::string errorOf(F&& fn) {
        // Stays empty when nothing is logged at error level; with several error lines the last one
        // wins.
        std::string last;
        // The listener writes to the local `last` by reference, so it has to be removed before
        // this function returns.
        const int id = e->log().addListener([&](LogLevel l, std::string_view s) {
            if (l == LogLevel::Error) last = s;
        });
        fn();
        e->log().removeListener(id);
        return last;
    }
};

// Everything that rewrites cube UVs by index relies on this layout.
TEST(Primitives, CubeKeepsItsVertexOrderByFace) {
    // A caller that rewrites coordinates by number depends on which face a vertex belongs to, so a
    // reordered cube would break it without any error. The counts come first because the loops
    // below index up to 23.
    MeshPtr cube = makePrimitiveMesh("cube");
    ASSERT_EQ(cube->vertexCount(), 24u);
    ASSERT_EQ(cube->uv().size(), 24u);
    // The z and y groups are interleaved: 4 and 5 face along y, 6 and 7 along z again. Only the x
    // group is a single run, 16 to 23.
    const std::vector<int> zFaces{0, 1, 2, 3, 6, 7, 10, 11}, yFaces{4, 5, 8, 9, 12, 13, 14, 15},
        xFaces{16, 17, 18, 19, 20, 21, 22, 23};
    for (const auto& [group, axis] : {std::pair{zFaces, 2}, std::pair{yFaces, 1}, std::pair{xFaces, 0}})
        for (int v : group) {
            // Absolute values let one group hold both opposite faces: along its axis a vertex has
            // a normal of 1 or -1 and lies at 0.5 or -0.5.
            const Vec3 n = cube->normals()[static_cast<std::size_t>(v)];
            EXPECT_FLOAT_EQ(std::abs(n[axis]), 1.f) << "vertex " << v;
            EXPECT_FLOAT_EQ(std::abs(cube->vertices()[static_cast<std::size_t>(v)][axis]), 0.5f) << "vertex " << v;
        }
    // The loop would still pass if two vertices of the same group changed places. These two fixed
    // values pin the order inside a face as well.
    EXPECT_EQ(cube->vertices()[0], Vec3(0.5f, -0.5f, 0.5f));
    EXPECT_EQ(cube->uv()[3], Vec2(1, 1));
    EXPECT_EQ(cube->triangles().size(), 36u);
}

// Compares each triangle's winding with its stored normals, for every name the engine lists, so a
// newly listed primitive is covered without a change here.
TEST(Primitives, EveryTriangleFacesOutwardAndIndicesAreInRange) {
    for (const std::string& name : primitiveMeshNames()) {
        SCOPED_TRACE(name);
        MeshPtr m = makePrimitiveMesh(name);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->normals().size(), m->vertexCount());
        ASSERT_EQ(m->uv().size(), m->vertexCount());
        const auto t = m->triangles();
        ASSERT_FALSE(t.empty());
        // The loop below reads three indices at a time, so a leftover index would make it run past
        // the end.
        ASSERT_EQ(t.size() % 3, 0u);
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // This has to stop the test, not just record a failure, because the same indices are
            // used to read vertices and normals right after.
            for (int k = 0; k < 3; ++k) ASSERT_LT(static_cast<std::size_t>(t[i + k]), m->vertexCount());
            const auto& v = m->vertices();
            const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            // The three corner normals are summed because they may differ on a curved surface;
            // only their common direction matters, so the sum is not normalised.
            const Vec3 n = m->normals()[t[i]] + m->normals()[t[i + 1]] + m->normals()[t[i + 2]];
            // The cross product points to the side from which a, b, c run in the outward order,
            // and its length is twice the triangle's area. A triangle with almost no area has no
            // usable direction and is skipped.
            const Vec3 f = glm::cross(b - a, c - a);
            if (glm::length(f) < 1e-7f) continue;  // pole slivers
            EXPECT_GT(glm::dot(f, n), 0.f) << "triangle " << i / 3;
        }
    }
    // An unknown name gives a null mesh, not an exception, so callers have to test the result.
    EXPECT_EQ(makePrimitiveMesh("teapot"), nullptr);
}

// Builds the expected result the plain way, as a map of defaults with the set values written over
// it, and holds the material's own merging against that.
TEST(MaterialFloats, TheShaderGetsItsDefaultsOverlaidWithTheValuesSetInNameOrder) {
    // Names before, between and after the defaults, a default overridden, none at all.
    const std::vector<std::pair<const char*, std::map<std::string, float>>> cases = {
        {"lit", {}},
        {"lit", {{"rim", 0.7f}}},
        {"lit", {{"aaa", 1.f}, {"zzz", 2.f}, {"glossiness", 0.f}, {"h", 3.f}}},
        {"planarShadow", {{"shadowAlpha", 0.9f}, {"castShadows", 0.f}}},
        {"unlit", {{"castShadows", 0.f}}},
        {"unlit", {}},
    };
    for (const auto& [shader, set] : cases) {
        Material m("m", shader);
        for (const auto& [k, v] : set) m.setFloat(k, v);
        std::map<std::string, float> want = shaderDefaults(shader);
        for (const auto& [k, v] : set) want[k] = v;
        using Floats = std::vector<std::pair<std::string, float>>;
        // A vector keeps the order of the calls and any name reported twice; collecting into a map
        // would hide both mistakes. The expected map iterates in name order, so "aaa" must come
        // out before "glossiness", and "zzz" after it.
        Floats got;
        m.forEachFloat([&](const std::string& k, float v) { got.emplace_back(k, v); });
        EXPECT_EQ(got, Floats(want.begin(), want.end())) << shader << " with " << set.size() << " set";
        EXPECT_EQ(m.floatProperties(), want);
    }
}

// Merges three copies of one quad: in place, moved and turned. Each copy brings 4 vertices and 6
// indices, which gives the 12 and 18 below.
TEST(MeshCombine, AppliesMatricesAndOffsetsIndices) {
    MeshPtr quad = makePrimitiveMesh("quad");
    Mesh out("merged");
    const Mat4 moved = glm::translate(Mat4(1.f), Vec3(10, 0, 0));
    const Mat4 turned = glm::rotate(Mat4(1.f), glm::radians(90.f), Vec3(0, 1, 0));
    out.combineMeshes({{quad, 0, Mat4(1.f)}, {quad, 0, moved}, {quad, 0, turned}});
    ASSERT_EQ(out.vertexCount(), 12u);
    EXPECT_EQ(out.subMeshCount(), 1);
    // The second copy starts at vertex 4 and index 6, the third at vertex 8 and index 12. Its
    // indices must be raised by the vertices stored before it, by 4 and by 8, or all copies would
    // draw the first quad.
    EXPECT_EQ(out.vertices()[4], quad->vertices()[0] + Vec3(10, 0, 0));
    const auto t = out.getTriangles(0);
    ASSERT_EQ(t.size(), 18u);
    EXPECT_EQ(t[6], quad->triangles()[0] + 4);
    EXPECT_EQ(t[12], quad->triangles()[0] + 8);
    EXPECT_NEAR(out.normals()[8].x, -1.f, 1e-5f);  // -z turned a quarter about y
    EXPECT_EQ(out.name(), "merged");

    Mesh separate;
    // With false each input stays a sub-mesh of its own. The vertices still share one array, so
    // the second part's indices are raised by 4 here too.
    separate.combineMeshes({{quad, 0, Mat4(1.f)}, {quad, 0, moved}}, false);
    EXPECT_EQ(separate.subMeshCount(), 2);
    EXPECT_EQ(separate.getTriangles(1)[0], quad->triangles()[0] + 4);
}

// Two cubes start on the same mesh object. Asking one filter for mesh() must give it a private
// copy, so that editing it can't reach the other cube.
TEST_F(GraphicsTest, FilterMeshIsAnOwnCopyMadeOnce) {
    SceneObject& a = createPrimitive(*e, PrimitiveType::Cube);
    SceneObject& b = createPrimitive(*e, PrimitiveType::Cube);
    auto* fa = a.getComponent<MeshFilter>();
    auto* fb = b.getComponent<MeshFilter>();
    ASSERT_EQ(fa->sharedMesh(), fb->sharedMesh());
    const MeshPtr shared = fa->sharedMesh();
    // mesh() also puts the copy in the place of the shared mesh. That is why sharedMesh() returns
    // the copy afterwards and a second mesh() call makes no further one.
    MeshPtr own = fa->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Cube Instance");
    EXPECT_EQ(fa->mesh(), own);
    EXPECT_EQ(fa->sharedMesh(), own);
    // `auto` copies the coordinates, so the edit reaches the mesh only through setUv.
    auto uv = own->uv();
    uv[0] = Vec2(7, 7);
    own->setUv(uv);
    EXPECT_EQ(shared->uv()[0], Vec2(0, 0));
    EXPECT_EQ(fb->sharedMesh()->uv()[0], Vec2(0, 0));
    fa->setSharedMesh(shared);  // back to shared: the next mesh() copies again
    EXPECT_NE(fa->mesh(), own);
}

TEST_F(GraphicsTest, RendererMaterialInstanceLeavesTheSharedOneAlone) {
    SceneObject& a = createPrimitive(*e, PrimitiveType::Sphere);
    SceneObject& b = createPrimitive(*e, PrimitiveType::Sphere);
    auto* ra = a.getComponent<MeshRenderer>();
    auto* rb = b.getComponent<MeshRenderer>();
    const MaterialPtr shared = ra->sharedMaterial();
    ASSERT_EQ(shared, rb->sharedMaterial());
    // The first material() call swaps a copy into the renderer and later calls return that same
    // copy. The other sphere goes on using the shared material.
    MaterialPtr inst = ra->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(ra->material(), inst);
    EXPECT_EQ(inst->name(), shared->name() + " (Instance)");
    inst->setFloat("planeHeight", 2.5f);
    EXPECT_FLOAT_EQ(inst->getFloat("planeHeight"), 2.5f);
    EXPECT_FLOAT_EQ(shared->getFloat("planeHeight"), 0.f);
    EXPECT_EQ(rb->sharedMaterial(), shared);

    auto other = std::make_shared<Material>("other", "unlit");
    // Slots 0 and 2 name the same material on purpose: it tells one copy per slot from one copy
    // per material.
    ra->setSharedMaterials({shared, other, shared});
    EXPECT_EQ(ra->sharedMaterials()[1], other);
    auto all = ra->materials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0], all[2]);  // each slot gets its own copy
    EXPECT_NE(all[1], other);
}

// Whether a slot is shared or already copied is tracked slot by slot. Replacing one slot must not
// discard the copies, and the edits made to them, in the others.
TEST_F(GraphicsTest, OneSlotSetInPlaceMakesOnlyThatSlotSharedAgain) {
    SceneObject& a = createPrimitive(*e, PrimitiveType::Sphere);
    auto* r = a.getComponent<MeshRenderer>();
    const MaterialPtr shared = r->sharedMaterial();
    auto other = std::make_shared<Material>("other", "unlit");
    r->setSharedMaterials({shared, shared});
    auto own = r->materials();  // both slots become this renderer's copies
    EXPECT_TRUE(r->setSharedMaterialAt(1, other));
    // Two slots exist, so index 2 is just past the end: the call reports false and leaves the list
    // at its size.
    EXPECT_FALSE(r->setSharedMaterialAt(2, other)) << "no slot is added";
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[1], other);
    auto again = r->materials();
    EXPECT_EQ(again[0], own[0]) << "slot 0 keeps its copy";
    EXPECT_NE(again[1], other) << "slot 1 is shared again, so it is copied";
    EXPECT_EQ(again[1]->name(), "other (Instance)");
}

// Covers the three ways a renderer leaves the list: its object is switched off, the component is
// disabled, or the object is destroyed.
TEST_F(GraphicsTest, OnlyActiveEnabledRenderersAreListed) {
    SceneObject& a = createPrimitive(*e, PrimitiveType::Cube);
    SceneObject& b = createPrimitive(*e, PrimitiveType::Cube);
    EXPECT_EQ(g().renderers().size(), 2u);
    a.setActive(false);
    EXPECT_EQ(g().renderers().size(), 1u);
    EXPECT_EQ(g().renderers()[0], b.getComponent<Renderer>());
    b.getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_TRUE(g().renderers().empty());
    // b is still disabled, so a has to be switched on again first; otherwise the list would be
    // empty before the destruction and the last check would prove nothing.
    a.setActive(true);
    e->world().destroyImmediate(a);
    EXPECT_TRUE(g().renderers().empty());
}

// Camera and light sit on one object: switching the object off must drop both, while disabling the
// camera must leave the light listed.
TEST_F(GraphicsTest, CamerasAndLightsAreListedWhileActiveAndEnabledOnly) {
    SceneObject& o = e->world().createObject("Viewer", 0);
    Camera& cam = o.addComponent<Camera>();
    Light& light = o.addComponent<Light>();
    auto listed = [&] { return std::make_pair(g().cameras().size(), g().lights().size()); };
    EXPECT_EQ(listed(), std::make_pair(std::size_t{1}, std::size_t{1}));
    o.setActive(false);
    EXPECT_EQ(listed(), std::make_pair(std::size_t{0}, std::size_t{0}));
    o.setActive(true);
    cam.setEnabled(false);
    EXPECT_EQ(listed(), std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(g().mainLight(), &light);
    cam.setEnabled(true);
    EXPECT_EQ(g().mainCamera(), &cam);
    e->world().destroyImmediate(o);
    EXPECT_EQ(listed(), std::make_pair(std::size_t{0}, std::size_t{0}));
}

TEST_F(GraphicsTest, MaterialAssetsLoadWithTexturesAndTheirWrapMode) {
    // The content is no real image, so looking a texture up by name has to work without decoding
    // its pixels.
    e.dir.write("textures/checker.png", "png");
    e.dir.write("textures/textures.json", R"({"checker": {"wrapMode": "clamp", "filterMode": "point"}})");
    e.dir.write("materials/tile.json", R"({"shader": "lit", "color": "#ff8000", "mainTexture": "checker",
        "tiling": [2, 3], "offset": [0.5, 0], "floats": {"glossiness": 0.9}})");
    MaterialPtr m = g().material("tile");
    // Asking twice gives the same object, so everything that names "tile" shares one material.
    EXPECT_EQ(m, g().material("tile"));
    // Hex 80 is 128, so green is 128/255, about 0.502. The colour has no alpha digits and alpha
    // becomes 1.
    EXPECT_NEAR(m->color().g, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(m->color().a, 1.f);
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture(), g().texture("checker"));
    EXPECT_EQ(m->mainTexture()->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_EQ(m->mainTexture()->filterMode(), FilterMode::Point);
    EXPECT_EQ(m->mainTextureScale(), Vec2(2, 3));
    // A float is looked up in three steps: the value from the file, then the shader's default,
    // then 0 for a name that neither of them knows.
    EXPECT_FLOAT_EQ(m->getFloat("glossiness"), 0.9f);
    EXPECT_FLOAT_EQ(m->getFloat("rim"), shaderDefaults("lit").at("rim"));
    EXPECT_FLOAT_EQ(m->getFloat("nothing"), 0.f);
}

// A bad material is refused with an exception whose text must lead the reader to the file and the
// field.
TEST_F(GraphicsTest, BadMaterialFilesNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A nested value is named by its path, as in floats.planeHeight. The last text is cut off
    // before any value can be read, so only the file name can be expected there.
    const Case cases[] = {
        {R"({"shader": "glass"})", "field 'shader'"},
        {R"({"color": "red"})", "field 'color'"},
        {R"({"color": [1, 0]})", "field 'color'"},
        {R"({"mainTexture": "missing"})", "field 'mainTexture'"},
        {R"({"tiling": 2})", "field 'tiling'"},
        {R"({"floats": {"planeHeight": "low"}})", "field 'floats.planeHeight'"},
        {R"({"shine": 1})", "unknown field 'shine'"},
        {R"([1, 2])", "JSON object"},
        {R"({"color": )", "bad.json"},
    };
    for (const auto& c : cases) {
        e.dir.write("materials/bad.json", c.text);
        Graphics fresh(*e);  // nothing cached between cases
        try {
            fresh.material("bad");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AssetError& err) {
            const std::string what = err.what();
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << "wanted '" << c.field << "' in: " << what;
        }
    }
    // A file that doesn't exist raises the same error type as one with bad content, so callers
    // need a single handler.
    EXPECT_THROW(g().material("absent"), AssetError);
}

// Unlike a bad material file, a bad texture setting doesn't throw: the texture still loads with
// the default wrap mode and a warning names the file and the key.
TEST_F(GraphicsTest, BadTextureSettingsFallBackToDefaults) {
    e.dir.write("textures/a.png", "png");
    e.dir.write("textures/textures.json", R"({"a": {"wrapMode": "mirror"}})");
    std::string warning;
    e->log().addListener([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Warning) warning = s;
    });
    EXPECT_EQ(g().texture("a")->wrapMode(), TextureWrapMode::Repeat);
    EXPECT_NE(warning.find("textures.json"), std::string::npos) << warning;
    EXPECT_NE(warning.find("a.wrapMode"), std::string::npos) << warning;
}

TEST_F(GraphicsTest, ScenesSetMeshesMaterialsAndCameraData) {
    // The material and mesh files have to exist before the scene loads, since its components refer
    // to them by name.
    e.dir.write("materials/red.json", R"({"color": [1, 0, 0, 1]})");
    e.dir.write("meshes/tri.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]})");
    scene(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": [0.1, 0.2, 0.3, 1]}]},
      {"name": "box", "components": [{"type": "MeshFilter", "mesh": "cube"},
                                     {"type": "MeshRenderer", "materials": ["red", "red"]}]},
      {"name": "bent", "components": [{"type": "SkinnedMeshRenderer", "mesh": "tri", "materials": ["red"]}]}
    ]})");
    ASSERT_TRUE(e->scenes().loadScene(0));
    SceneObject* box = e->world().find("box");
    ASSERT_NE(box, nullptr);
    // A mesh named in a scene is the same object that Graphics hands out, not a copy per
    // component.
    EXPECT_EQ(box->getComponent<MeshFilter>()->sharedMesh(), g().sharedMesh("cube"));
    auto* r = box->getComponent<MeshRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterial(), g().material("red"));
    // A MeshRenderer draws the mesh of the filter on its object, whereas the skinned renderer
    // below holds its mesh itself and needs no filter.
    EXPECT_EQ(r->drawnMesh(), g().sharedMesh("cube").get());
    auto* skinned = e->world().find("bent")->getComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned->sharedMesh());
    EXPECT_EQ(skinned->sharedMesh()->vertexCount(), 3u);
    EXPECT_EQ(skinned->sharedMesh()->normals().size(), 3u);  // worked out when the file has none
    Camera* cam = Camera::main(*e);
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.f);
    // One renderer each from "box" and "bent"; two material slots don't count twice.
    EXPECT_EQ(g().renderers().size(), 2u);
}

// One bad reference fails the whole load: loadScene returns false, and the logged error has to
// name both the scene file and the field.
TEST_F(GraphicsTest, BadMeshAndMaterialReferencesFailTheSceneNamingTheField) {
    // The mesh has one vertex but its triangle also uses indices 1 and 2, so it must be refused
    // when read.
    e.dir.write("meshes/broken.json", R"({"vertices": [[0,0,0]], "triangles": [0, 1, 2]})");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "MeshFilter", "mesh": "teapot"})", "field 'mesh': no mesh named 'teapot'"},
        {R"({"type": "MeshFilter", "mesh": 3})", "field 'mesh': expected a mesh name"},
        {R"({"type": "MeshFilter", "mesh": "broken"})", "broken.json: field 'triangles'"},
        {R"({"type": "MeshRenderer", "materials": ["nope"]})", "field 'materials': item 0: no material named 'nope'"},
    };
    for (const auto& [component, expected] : cases) {
        scene(std::string(R"({"objects": [{"name": "x", "components": [)") + component + "]}]}");
        const std::string err = errorOf([&] { EXPECT_FALSE(e->scenes().loadScene(0)); });
        EXPECT_NE(err.find("a.json"), std::string::npos) << err;
        EXPECT_NE(err.find(expected), std::string::npos) << "wanted '" << expected << "' in: " << err;
    }
}

TEST_F(GraphicsTest, MeshTrianglesByName) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    // The error text is optional and left out here. Six faces of two triangles give 12 triangles,
    // so 36 indices.
    ASSERT_TRUE(meshTriangles(*e, "cube", v, idx));
    EXPECT_EQ(v.size(), 24u);
    EXPECT_EQ(idx.size(), 36u);
    std::string err;
    EXPECT_FALSE(meshTriangles(*e, "teapot", v, idx, &err));
    EXPECT_NE(err.find("teapot"), std::string::npos);
}

TEST_F(GraphicsTest, CameraFollowsATargetMadeLaterWithOffsetAxesAndSmoothing) {
    SceneObject& camObj = e->world().createObject("Main Camera", 0);
    camObj.transform().setPosition(Vec3(0, 5, -20));
    auto& cam = camObj.addComponent<Camera>();
    // The target is given by name and doesn't exist yet; the camera has to keep looking for it in
    // later frames.
    cam.followTarget = "ball_base";
    cam.followOffset = Vec3(0, 2, -6);
    cam.followAxes = Vec3(1, 1, 0);  // z stays where the scene put it
    e.frames(2);
    EXPECT_EQ(camObj.transform().position(), Vec3(0, 5, -20));  // nothing to follow yet

    SceneObject& ball = e->world().createObject("ball_base", 0);
    ball.transform().setPosition(Vec3(3, 1, 0));
    e.frames(1);
    // Ball (3, 1, 0) plus offset (0, 2, -6) gives (3, 3, -6). The zero in followAxes keeps z at
    // -20.
    EXPECT_EQ(camObj.transform().position(), Vec3(3, 3, -20));  // snaps on first sight

    cam.followSmoothing = 0.5f;
    ball.transform().setPosition(Vec3(13, 1, 0));
    e.frames(1);
    // Smoothing is a time constant in seconds. One frame of 1/30 s against 0.5 s covers 1 -
    // exp(-1/15), about 6.5 % of the way, so x goes from 3 to about 3.65 instead of 13.
    const float k = 1.f - std::exp(-(1.f / 30.f) / 0.5f);
    EXPECT_NEAR(camObj.transform().position().x, 3.f + 10.f * k, 1e-4f);

    // A new ball after the old one goes is picked up again.
    e->world().destroyImmediate(ball);
    SceneObject& ball2 = e->world().createObject("ball_base", 0);
    ball2.transform().setPosition(Vec3(-4, 1, 0));
    // With smoothing back at 0 a single frame must cover the whole distance to the new ball.
    cam.followSmoothing = 0.f;
    e.frames(1);
    EXPECT_NEAR(camObj.transform().position().x, -4.f, 1e-5f);
}

TEST_F(GraphicsTest, WorldToScreenPutsTheViewCentreMidScreen) {
    e->setScreenSize(Vec2(800, 600));
    SceneObject& camObj = e->world().createObject("Main Camera", 0);
    camObj.transform().setPosition(Vec3(0, 0, -10));
    auto& cam = camObj.addComponent<Camera>();
    // The result mixes units: x and y are pixels, half of 800 and of 600, while z is the distance
    // in front of the camera, from -10 to 0.
    const Vec3 centre = cam.worldToScreenPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(centre.x, 400.f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    // +x is to the right and +y up, as seen from a camera looking along +z.
    EXPECT_GT(cam.worldToScreenPoint(Vec3(1, 0, 0)).x, 400.f);
    EXPECT_GT(cam.worldToScreenPoint(Vec3(0, 1, 0)).y, 300.f);
}

}  // namespace

namespace {

// Collision shapes are looked up by the same names as drawn meshes, both built-in ones and files.
// The index order of a file is kept, and an unknown name gives a null result.
TEST_F(GraphicsTest, MeshCollidersFindDrawnMeshesByName) {
    e.dir.write("meshes/ramp.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0],[1,1,1]], "triangles": [0, 1, 2, 1, 3, 2]})");
    auto sphere = findTriangleMesh(*e, "sphere");
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->vertices.size(), g().sharedMesh("sphere")->vertexCount());
    auto ramp = findTriangleMesh(*e, "ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->indices, (std::vector<int>{0, 1, 2, 1, 3, 2}));
    EXPECT_FALSE(findTriangleMesh(*e, "teapot"));
}

}  // namespace
