#pragma once
// Materials: a shader by name, a colour, a main texture with tiling, and named float
// properties the shader reads as uniforms of the same name. Material assets live in
// assets/materials/<name>.json:
//   { "shader": "lit", "color": [r, g, b, a] or "#rrggbb[aa]", "mainTexture": "checker",
//     "tiling": [x, y], "offset": [x, y], "floats": {"glossiness": 0.4}, "transparent": false }
// Shaders: "lit" (diffuse with soft ambient; floats glossiness, rim, and emission: 0 lit by
// the sun only, 1 the texture's own colour whatever the light, for glowing balls), "unlit", and
// "planarShadow" (flattens the mesh onto the plane y = planeHeight along the light; float
// shadowAlpha).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/texture.h"
#include "platform/math.h"

namespace tw {

class Material {
public:
    Material(std::string name, std::string shader);
    // A copy is a new material (renderers batch by material identity).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string s) { shader_ = std::move(s); }

    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    const TexturePtr& mainTexture() const { return mainTexture_; }
    void setMainTexture(TexturePtr t) { mainTexture_ = std::move(t); }
    const Vec2& mainTextureScale() const { return tiling_; }
    void setMainTextureScale(const Vec2& s) { tiling_ = s; }
    const Vec2& mainTextureOffset() const { return offset_; }
    void setMainTextureOffset(const Vec2& o) { offset_ = o; }
    // Drawn after the opaque ones, blended, back to front.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on) { transparent_ = on; }

    // Named float properties; an unset name reads as the shader's default, else 0.
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name) const;
    bool hasProperty(const std::string& name) const;
    // Every float the shader gets: its defaults overlaid with the values set.
    std::map<std::string, float> floatProperties() const;
    // The same, visited in name order without copying (the renderer sets them per batch).
    template <class F>
    void forEachFloat(F&& visit) const;

    std::uint64_t id() const { return id_; }

private:
    std::string name_, shader_;
    Color color_{1.f};
    TexturePtr mainTexture_;
    Vec2 tiling_{1.f}, offset_{0.f};
    bool transparent_ = false;
    std::map<std::string, float> floats_;
    std::uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Shader names a material may use.
const std::vector<std::string>& shaderNames();
bool isShaderName(const std::string& name);
// Default float properties of a shader.
const std::map<std::string, float>& shaderDefaults(const std::string& shader);

template <class F>
void Material::forEachFloat(F&& visit) const {
    const auto& defaults = shaderDefaults(shader_);
    auto d = defaults.begin();
    auto s = floats_.begin();
    while (d != defaults.end() || s != floats_.end()) {
        if (s == floats_.end() || (d != defaults.end() && d->first < s->first)) {
            visit(d->first, d->second);
            ++d;
        } else {
            if (d != defaults.end() && d->first == s->first) ++d;  // the value set wins
            visit(s->first, s->second);
            ++s;
        }
    }
}

}  // namespace tw
