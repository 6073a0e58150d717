#pragma once
// The graphics module: meshes, materials and textures by name (loaded once per engine),
// the active renderers, cameras and lights, camera following and camera shake. It has no
// GL in it; the windowed backend reads it to draw, and the headless one never draws.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine_module.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/registry.h"

namespace tw {

class Engine;
class Renderer;
class Camera;
class Light;

// What the last drawn frame cost (filled by the windowed renderer).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderers = 0;  // renderers drawn (after culling)
    bool shadowMapDrawn = false;  // the sun's shadow map was drawn again (not kept from before)
    bool shadowMapPart = false;   // ... only where casters moved
    bool reducedBackdrop = false;  // the scene behind a dimming screen was drawn at half size
};

class Graphics : public EngineModule {
public:
    explicit Graphics(Engine& engine);
    ~Graphics() override;
    // The engine's graphics module (always built in).
    static Graphics& of(Engine& engine);

    // A shared mesh by name: a built-in primitive (see mesh.h) or assets/meshes/<name>.json
    // ({"vertices": [[x,y,z]...], "normals": [...], "uv": [[u,v]...], "triangles": [...] or
    // "submeshes": [[...], ...]}). Throws AssetError naming the file and field.
    MeshPtr sharedMesh(const std::string& name);
    // A shared material asset, assets/materials/<name>.json. Throws AssetError.
    MaterialPtr material(const std::string& name);
    // The plain white lit material primitives get.
    MaterialPtr defaultMaterial();
    // A texture, assets/textures/<name>.png; its wrap and filter modes come from
    // assets/textures/textures.json ({"name": {"wrapMode": "clamp", "filterMode": "point"}})
    // and default to repeat and bilinear. Throws AssetError when the picture is missing.
    TexturePtr texture(const std::string& name);
    // A UI sprite: assets/sprites/<name>.png, else assets/textures/<name>.png; clamped, with
    // the nine-slice border from textures.json ({"name": {"border": [l, b, r, t]}}).
    // nullptr (logged once) when neither file exists.
    TexturePtr sprite(const std::string& name);
    // Textures loaded so far.
    const std::map<std::string, TexturePtr>& textures() const { return textures_; }

    // Active, enabled renderers, cameras and lights (components add themselves).
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    void add(Renderer& r);
    void remove(Renderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    // The camera on the object named "Main Camera", else the first active camera.
    Camera* mainCamera() const;
    Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

    // A short shake of the drawn view (never of the camera object), in world units.
    void shakeCamera(float seconds, float strength = 0.08f);
    // This frame's view offset of the shake (zero when none).
    Vec3 shakeOffset() const { return shakeOffset_; }

    RenderStats& stats() { return stats_; }

    void afterUpdate() override;

private:
    Engine& engine_;
    std::map<std::string, MeshPtr> meshes_;
    std::map<std::string, MaterialPtr> materials_;
    std::map<std::string, TexturePtr> textures_;
    MaterialPtr default_;
    bool textureSettingsRead_ = false;
    struct TextureSettings {
        TextureWrapMode wrap = TextureWrapMode::Repeat;
        FilterMode filter = FilterMode::Bilinear;
        glm::vec4 border{0.f};
        bool hasWrap = false;
    };
    std::map<std::string, TextureSettings> textureSettings_;
    std::map<std::string, TexturePtr> sprites_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    float shakeLeft_ = 0.f, shakeLength_ = 0.f, shakeStrength_ = 0.f;
    Vec3 shakeOffset_{0.f};
    RenderStats stats_;
    void readTextureSettings();
};

// Triangles of a mesh by name, for mesh colliders: positions and three indices a triangle.
// False (with `error` set, naming the mesh) when there is no such mesh.
bool meshTriangles(Engine& engine, const std::string& meshName, std::vector<Vec3>& vertices,
                   std::vector<int>& indices, std::string* error = nullptr);

// Scene fields: meshes, materials and textures are given by name.
template <>
struct FieldCodec<MeshPtr> {
    static const char* typeName() { return "mesh name"; }
    static void load(MeshPtr& v, const Json& j, LoadContext& ctx);
    static void copy(const MeshPtr& s, MeshPtr& d, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<MaterialPtr> {
    static const char* typeName() { return "material name"; }
    static void load(MaterialPtr& v, const Json& j, LoadContext& ctx);
    static void copy(const MaterialPtr& s, MaterialPtr& d, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<TexturePtr> {
    static const char* typeName() { return "texture name"; }
    static void load(TexturePtr& v, const Json& j, LoadContext& ctx);
    static void copy(const TexturePtr& s, TexturePtr& d, const CloneMap&) { d = s; }
};

// A colour from [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"; false on bad input.
bool parseColor(const Json& j, Color& out);

}  // namespace tw
