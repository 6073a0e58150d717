#pragma once
// Draws the 3D scene of the main camera: the sun's shadow map, opaque meshes in instanced
// batches (one batch per mesh, sub-mesh and material), the sky, planar shadows (only where
// no shadow map could be made), transparent meshes back to front, then particles. Behind a
// screen that dims it by half or more, the scene is drawn at half size and stretched over
// the window; into a window without a depth buffer it is drawn at full size offscreen and
// copied across (see Backdrop).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/ui/ui_types.h"
#include "platform/window/backdrop.h"
#include "platform/window/gpu.h"
#include "platform/window/shader.h"
#include "platform/window/shadow_map.h"
#include "platform/window/static_batches.h"

namespace tw {

class Engine;
class Camera;

// A screen rectangle (pixels, origin bottom left) the UI paints in one colour so opaque that
// the scene behind it cannot be seen: the scene renderer paints it first, over its clear
// colour, at the near plane, and shades nothing under it.
struct ScreenCover {
    Rect rect;
    Color color;
};

class SceneRenderer {
public:
    // `windowDepth`: the window has a depth and stencil buffer to draw the scene in.
    SceneRenderer(Engine& engine, GpuResources& gpu, bool gles, bool windowDepth = true);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    // Loads the shaders; false when one of them fails (logged).
    bool init();
    // Draws into the bound framebuffer of `width` × `height` pixels. `screenTint` is a plain
    // colour laid over the whole picture (alpha its cover), blended into every pixel as it is
    // shaded: the UI's full-screen dim costs no pass of its own.
    // `covers` are painted before the scene, which is then not shaded under them.
    void draw(int width, int height, const Color& screenTint = Color(0.f), const std::vector<ScreenCover>& covers = {});
    // GPU memory of the shadow map (0 without one).
    std::size_t shadowBytes() const { return shadowMap_.valid() ? shadowMap_.bytes() : 0; }
    // GPU memory of the offscreen targets the scene is drawn into (0 until first used).
    std::size_t targetBytes() const { return backdrop_.bytes() + fullSize_.bytes(); }
    bool shadowsOn() const { return shadowMap_.valid(); }

private:
    struct Item {
        const Material* material;
        const Mesh* mesh;
        int subMesh;
        int shader;      // index into programs_
        bool mirrored;   // negative scale: front faces wind the other way
        float depth;     // distance along the view, for transparent sorting
        std::uint32_t order;  // collection order, the tie-break of every sort
        Mat4 model;
    };
    struct Batch {
        std::size_t first, count;  // range of items (and of matrices)
    };
    void collect(const Mat4& viewProj, const Mat4& view, bool castShadows);
    void drawShadowMap(int& drawCalls);
    void drawCasters(const std::vector<Item>& casters, const Mat4& lightViewProj, int& drawCalls);
    void makeSkyDome();
    void setFrameUniforms(ShaderProgram& p);
    void drawBatches(std::vector<Item>& items, bool sortBackToFront, int& drawCalls, int& triangles);
    void setMaterial(ShaderProgram& p, const Material& m);
    void drawParticles(const Mat4& viewProj, const Mat4& view, int& drawCalls);
    // The scene into the bound framebuffer of `width` × `height` pixels, seen at `aspect`.
    void drawView(int width, int height, float aspect, const std::vector<ScreenCover>& covers, const Vec3& clear,
                  int& drawCalls, int& triangles);
    void drawCovers(const std::vector<ScreenCover>& covers, const Vec3& behind, int width, int height, bool writeDepth,
                    int& drawCalls);
    // The passes only a screen over the scene uses, drawn once on no pixel (see draw()).
    void warmScreenPasses(GLuint target, int width, int height);
    bool screenPassesWarm_ = false;

    Engine& engine_;
    GpuResources& gpu_;
    bool gles_;
    bool windowDepth_;
    std::unique_ptr<ShaderProgram> lit_, unlit_, shadow_, particle_, sky_, depth_, cover_;
    ShadowMap shadowMap_;
    ShaderProgram* programs_[3] = {nullptr, nullptr, nullptr};  // by Item::shader
    GLuint skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0, particleVao_ = 0, particleVbo_ = 0, coverVao_ = 0, coverVbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::size_t particleCapacity_ = 0;
    std::vector<Item> opaque_, shadows_, transparent_, casters_;
    std::vector<Mat4> matrices_;
    StaticBatches static_;
    Backdrop backdrop_;
    bool backdropOn_ = true;
    Backdrop fullSize_;  // the scene at the window's size, when the window has no depth buffer
    bool fullSizeOn_ = false;
    std::vector<ScreenCover> smallCovers_;  // the covers in the backdrop's pixels
    std::vector<Rect> holes_;
    // Per-frame light and camera values shared by every program.
    Vec3 lightDir_{0.f, -1.f, 0.f}, lightColor_{1.f}, ambient_{0.5f}, cameraPos_{0.f}, fogColor_{1.f};
    float fogDensity_ = 0.f;
    Vec4 tint_{0.f};
    // What the shadow map was last drawn from.
    struct DrawnCaster {
        std::uint64_t mesh, revision;
        float radius;  // of the mesh's bounds around its origin
        Mat4 model;
    };
    enum class MapRedraw { kNone, kPart, kWhole };
    // What of the map has to be drawn again this frame (a part: `part_`).
    MapRedraw shadowMapRedraw();
    struct TexelRect {
        int x, y, w, h;
    };
    TexelRect part_{0, 0, 0, 0};
    bool partsOn_ = true;  // TAPWORKS_SHADOWS=whole draws the whole map whenever a caster moved
    std::vector<Item> partCasters_;
    bool partLogged_ = false;
    // TAPWORKS_SHADOWS=check: each kept or partly drawn map against a whole redraw of every
    // caster where the map holds it, texel for texel (desktop GL, which can read depth back).
    void checkShadowMap(bool part);
    bool checkOn_ = false;
    ShadowMap checkMap_;
    std::vector<std::uint32_t> checkKept_, checkWhole_;
    long checks_ = 0, checkedParts_ = 0, checkFaults_ = 0;
    bool shadowDrawn_ = false;  // the map holds a picture
    std::vector<DrawnCaster> drawnCasters_;
    Mat4 drawnLightViewProj_{1.f};
    Vec3 drawnLightDir_{0.f}, drawnFocus_{0.f};
    Mat4 viewProj_{1.f};
};

}  // namespace tw
