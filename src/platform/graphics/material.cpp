/*
 * A float property is looked up first among the values set on the material, then among its
 * shader's defaults, and reads as 0 when neither has it. Every material, copies included, draws a
 * fresh id from one counter, so equal contents never make two materials look the same.
 */
#include "platform/graphics/material.h"

#include <algorithm>
#include <atomic>

namespace tw {

namespace {
// Ids start at 1, and the atomic counter keeps them distinct even when materials are made on
// several threads.
std::uint64_t nextMaterialId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

const char* wrapModeName(TextureWrapMode m) { return m == TextureWrapMode::Repeat ? "repeat" : "clamp"; }

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)), id_(nextMaterialId()) {}

// The texture is shared with the source, while the floats are copied. A member added to the class
// must be added here too, or copies will lose it.
Material::Material(const Material& o)
    : name_(o.name_),
      shader_(o.shader_),
      color_(o.color_),
      mainTexture_(o.mainTexture_),
      tiling_(o.tiling_),
      offset_(o.offset_),
      transparent_(o.transparent_),
      floats_(o.floats_),
      id_(nextMaterialId()) {}

float Material::getFloat(const std::string& name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    const auto& d = shaderDefaults(shader_);
    if (auto it = d.find(name); it != d.end()) return it->second;
    return 0.f;
}

bool Material::hasProperty(const std::string& name) const {
    // True for a shader default that was never set, so it agrees with what getFloat can find.
    return floats_.count(name) || shaderDefaults(shader_).count(name);
}

std::map<std::string, float> Material::floatProperties() const {
    std::map<std::string, float> all;
    // Each name is visited once with its final value, so emplace meets no duplicates.
    forEachFloat([&](const std::string& k, float v) { all.emplace(k, v); });
    return all;
}

const std::vector<std::string>& shaderNames() {
    static const std::vector<std::string> names{"lit", "unlit", "planarShadow"};
    return names;
}

bool isShaderName(const std::string& name) {
    const auto& n = shaderNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

const std::map<std::string, float>& shaderDefaults(const std::string& shader) {
    static const std::map<std::string, float> lit{{"glossiness", 0.25f}, {"rim", 0.2f}, {"emission", 0.f}};
    static const std::map<std::string, float> shadow{{"planeHeight", 0.f}, {"shadowAlpha", 0.3f}};
    // "unlit" and unknown names share this empty map. The maps are static, so the returned
    // references stay valid.
    static const std::map<std::string, float> none;
    if (shader == "lit") return lit;
    if (shader == "planarShadow") return shadow;
    return none;
}

}  // namespace tw
