#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/particle_system.h"
#include "platform/engine.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/renderer.h"
#include "platform/ui/canvas.h"

namespace tw {

namespace {

enum ShaderIndex { kLit = 0, kUnlit = 1, kShadow = 2 };

constexpr int kShadowMapSize = 1024;
// The sun's box: centred this far along the view, this many units each way.
constexpr float kShadowFocusAhead = 13.f;
constexpr float kShadowRadius = 17.f;
// How far the box may have followed the camera before a kept map is drawn again.
constexpr float kShadowBoxSlack = 0.25f;
// A part of the map drawn again reaches this many texels past the moved casters' bounds.
constexpr int kShadowPartMargin = 2;
// A part bigger than this share of the map has the whole map drawn again instead.
constexpr float kShadowPartMost = 0.5f;
// A screen dimming the scene by this much or more has it drawn at half size behind it.
constexpr float kBackdropDim = 0.5f;

int shaderIndex(const std::string& name) {
    if (name == "unlit") return kUnlit;
    if (name == "planarShadow") return kShadow;
    return kLit;
}

// Frustum planes of a view-projection matrix (normalised, pointing inwards).
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(const Vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// How far any point within `radius` of a mesh's origin can have moved between two poses:
// the shift of the origin plus the radius times the Frobenius norm of the change of the
// rotation and scale (which bounds how far it turns or stretches a point).
float driftBound(const Mat4& a, const Mat4& b, float radius) {
    const Vec3 shift = Vec3(a[3]) - Vec3(b[3]);
    float f = 0.f;
    for (int c = 0; c < 3; ++c) {
        const Vec3 d = Vec3(a[c]) - Vec3(b[c]);
        f += glm::dot(d, d);
    }
    return glm::length(shift) + radius * std::sqrt(f);
}

// Grows `lo`..`hi` by the rectangle (x and y of clip space) a mesh's bounds cover under
// `m`, an orthographic projection times its model matrix.
void growFootprint(const Mat4& m, const Bounds& b, Vec2& lo, Vec2& hi) {
    const Vec4 c = m * Vec4(b.center, 1.f);
    const Vec3& e = b.extents;
    const Vec2 reach(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                     std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z);
    lo = glm::min(lo, Vec2(c) - reach);
    hi = glm::max(hi, Vec2(c) + reach);
}

// As the UI renderer's vertices: pixels, texture coordinates (unused), colour.
struct CoverVertex {
    float x, y, u, v, r, g, b, a;
};

struct ParticleVertex {
    float center[3];
    float corner[2];
    float color[4];
    float size;
};

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine, GpuResources& gpu, bool gles, bool windowDepth)
    : engine_(engine), gpu_(gpu), gles_(gles), windowDepth_(windowDepth) {}

bool SceneRenderer::init() {
    const std::string dir = engine_.assets().path("shaders");
    Log& log = engine_.log();
    lit_ = std::make_unique<ShaderProgram>();
    unlit_ = std::make_unique<ShaderProgram>();
    shadow_ = std::make_unique<ShaderProgram>();
    particle_ = std::make_unique<ShaderProgram>();
    sky_ = std::make_unique<ShaderProgram>();
    depth_ = std::make_unique<ShaderProgram>();
    cover_ = std::make_unique<ShaderProgram>();
    bool ok = lit_->load(log, dir, "lit.vert", "lit.frag", gles_);
    ok = unlit_->load(log, dir, "lit.vert", "unlit.frag", gles_) && ok;
    ok = shadow_->load(log, dir, "planar_shadow.vert", "planar_shadow.frag", gles_) && ok;
    ok = particle_->load(log, dir, "particle.vert", "particle.frag", gles_) && ok;
    ok = sky_->load(log, dir, "sky.vert", "sky.frag", gles_) && ok;
    // The UI's own quad shaders, so a cover hits exactly the pixels the UI would have.
    ok = cover_->load(log, dir, "ui.vert", "ui_plain.frag", gles_) && ok;
    // Without the depth pass the planar shadows stand in (TAPWORKS_SHADOWS=0 asks for that);
    // TAPWORKS_SHADOWS=whole draws the whole map again whenever a caster moved.
    // TAPWORKS_SHADOWS=check compares every map kept or drawn in part with one drawn whole.
    const char* shadows = std::getenv("TAPWORKS_SHADOWS");
    partsOn_ = !(shadows && std::string(shadows) == "whole");
    checkOn_ = shadows && std::string(shadows) == "check" && !gles_;
    if (shadows && std::string(shadows) == "0")
        log.info("video: shadow map off (TAPWORKS_SHADOWS=0); planar shadows only");
    else if (depth_->load(log, dir, "shadow_depth.vert", "shadow_depth.frag", gles_) && !shadowMap_.init(kShadowMapSize))
        log.warning("video: no depth-texture framebuffer; only the planar shadows are drawn");
    if (checkOn_ && shadowMap_.valid() && checkMap_.init(kShadowMapSize))
        log.info("video: shadow map checked against a whole redraw every frame (TAPWORKS_SHADOWS=check)");
    else
        checkOn_ = false;
    // TAPWORKS_BACKDROP=full keeps the scene behind a screen at the window's own resolution.
    const char* backdrop = std::getenv("TAPWORKS_BACKDROP");
    backdropOn_ = !(backdrop && std::string(backdrop) == "full");
    if (backdropOn_ && !backdrop_.init(log, dir, gles_)) backdropOn_ = false;
    if (!windowDepth_) {
        fullSizeOn_ = fullSize_.init(log, dir, gles_, false);
        if (!fullSizeOn_) log.warning("video: the window has no depth buffer and no offscreen target could be made; meshes may overlap wrongly");
    }
    programs_[kLit] = lit_.get();
    programs_[kUnlit] = unlit_.get();
    programs_[kShadow] = shadow_.get();
    makeSkyDome();
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, center)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
    glGenVertexArrays(1, &coverVao_);
    glGenBuffers(1, &coverVbo_);
    glBindVertexArray(coverVao_);
    glBindBuffer(GL_ARRAY_BUFFER, coverVbo_);
    const auto coverStride = static_cast<GLsizei>(sizeof(CoverVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, coverStride, reinterpret_cast<void*>(offsetof(CoverVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, coverStride, reinterpret_cast<void*>(offsetof(CoverVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, coverStride, reinterpret_cast<void*>(offsetof(CoverVertex, r)));
    glBindVertexArray(0);
    return ok;
}

SceneRenderer::~SceneRenderer() {
    if (checkOn_)
        engine_.log().info("video: shadow map check: " + std::to_string(checks_) + " maps kept or drawn in part (" +
                           std::to_string(checkedParts_) + " in part) compared with a whole redraw, " + std::to_string(checkFaults_) +
                           " differed");
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyEbo_) glDeleteBuffers(1, &skyEbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (coverVao_) glDeleteVertexArrays(1, &coverVao_);
    if (coverVbo_) glDeleteBuffers(1, &coverVbo_);
}

void SceneRenderer::makeSkyDome() {
    // Rings of latitude, denser near the horizon where the colours change fastest.
    constexpr int kRings = 14, kSegments = 32;
    std::vector<float> pos;
    std::vector<unsigned short> idx;
    for (int r = 0; r <= kRings; ++r) {
        const float t = static_cast<float>(r) / kRings * 2.f - 1.f;  // -1 nadir .. 1 zenith
        const float lat = std::copysign(std::pow(std::abs(t), 1.6f), t) * 1.5707964f;
        for (int s = 0; s <= kSegments; ++s) {
            const float lon = static_cast<float>(s) / kSegments * 6.2831853f;
            pos.insert(pos.end(), {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<unsigned short>(r * (kSegments + 1) + s);
            const auto b = static_cast<unsigned short>(a + kSegments + 1);
            idx.insert(idx.end(), {a, b, static_cast<unsigned short>(a + 1), static_cast<unsigned short>(a + 1), b,
                                   static_cast<unsigned short>(b + 1)});
        }
    skyIndexCount_ = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glGenBuffers(1, &skyEbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pos.size() * sizeof(float)), pos.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned short)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void SceneRenderer::collect(const Mat4& viewProj, const Mat4& view, bool castShadows) {
    opaque_.clear();
    shadows_.clear();
    transparent_.clear();
    casters_.clear();
    static_.beginFrame();
    const Frustum frustum(viewProj);
    const Vec3 box = shadowMap_.focus();
    const float boxRadius = shadowMap_.radius() * 1.5f;
    int drawn = 0;
    std::uint32_t order = 0;
    for (Renderer* r : Graphics::of(engine_).renderers()) {
        const Mesh* mesh = r->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0 || mesh->subMeshCount() == 0) continue;
        const Mat4 model = r->transform().localToWorldMatrix();
        const Bounds& b = mesh->bounds();
        const Vec3 centre = Vec3(model * Vec4(b.center, 1.f));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = glm::length(b.extents) * scale;
        const auto& mats = r->sharedMaterials();
        bool hasShadow = false;
        for (const auto& m : mats) hasShadow = hasShadow || (m && m->shader() == "planarShadow");
        // Shadows fall outside the caster's own bounds: what the sun's box holds casts.
        const bool casts = castShadows && !hasShadow && glm::length(centre - box) < boxRadius + radius;
        const bool seen = frustum.sees(centre, hasShadow ? radius * 4.f + 2.f : radius);
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
        // A piece of one opaque material standing still joins its material's merge, seen or
        // not (so the merge stays the same while the camera moves); it still casts below.
        bool merged = false;
        if (mats.size() == 1 && mats[0] && mesh->subMeshCount() == 1 && !mirrored && !hasShadow) {
            const Material& m = *mats[0];
            const bool see = m.transparent() || m.color().a < 0.999f;
            if (!see && shaderIndex(m.shader()) != kShadow) merged = static_.offer(*r, m, *mesh, model, order++);
        }
        if (!seen && !casts) continue;
        if (seen) ++drawn;
        // Plates lying on the ground throw no shadow worth a draw.
        const float height = b.extents.y * glm::length(Vec3(model[1])) * 2.f;
        const bool flat = height < 0.08f && std::abs(glm::normalize(Vec3(model[1])).y) > 0.95f;
        const float depth = -(view * Vec4(centre, 1.f)).z;
        for (std::size_t i = 0; i < mats.size(); ++i) {
            const Material* m = mats[i].get();
            if (!m) continue;
            // More materials than sub-meshes draw the last sub-mesh again, one pass each.
            const int sub = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
            Item item{m, mesh, sub, shaderIndex(m->shader()), mirrored, depth, order++, model};
            const bool see = m->transparent() || m->color().a < 0.999f;
            // Floors take shadows but need not throw them (their "castShadows" is 0): the big
            // slabs would fill the whole map for nothing but the unseen ground under them.
            if (casts && i == 0 && item.shader != kShadow && !see && !flat && !(m->hasProperty("castShadows") && m->getFloat("castShadows") < 0.5f))
                casters_.push_back(item);
            if (!seen || merged) continue;
            if (item.shader == kShadow) {
                if (!castShadows) shadows_.push_back(item);
            } else if (see) {
                transparent_.push_back(item);
            } else {
                opaque_.push_back(item);
            }
        }
    }
    static_.finish();
    for (const StaticBatches::Merged& g : static_.merged())
        opaque_.push_back({g.material, g.mesh, 0, shaderIndex(g.material->shader()), false, 0.f, g.order, Mat4(1.f)});
    for (const StaticBatches::Piece& p : static_.singles())
        opaque_.push_back({p.material, p.mesh, 0, shaderIndex(p.material->shader()), false, 0.f, p.order, p.model});
    Graphics::of(engine_).stats().renderers = drawn;
}

void SceneRenderer::setMaterial(ShaderProgram& p, const Material& m) {
    p.set("uColor", m.color());
    p.set("uTexST", Vec4(m.mainTextureScale(), m.mainTextureOffset()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.mainTexture() ? gpu_.texture(*m.mainTexture()) : gpu_.white());
    p.set("uMainTex", 0);
    m.forEachFloat([&](const std::string& name, float value) { p.set(name, value); });
}

void SceneRenderer::drawBatches(std::vector<Item>& items, bool backToFront, int& drawCalls, int& triangles) {
    if (items.empty()) return;
    if (backToFront) {
        // Ties keep the order the renderers came in (std::stable_sort would, but it asks the
        // heap for a buffer on every call).
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.order < b.order;
        });
    } else {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.shader != b.shader) return a.shader < b.shader;
            if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
            if (a.mesh->id() != b.mesh->id()) return a.mesh->id() < b.mesh->id();
            if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
            if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
            return a.order < b.order;
        });
    }
    matrices_.clear();
    for (const Item& it : items) matrices_.push_back(it.model);
    gpu_.uploadInstances(matrices_);

    ShaderProgram* current = nullptr;
    const Material* currentMaterial = nullptr;
    for (std::size_t i = 0; i < items.size();) {
        const Item& first = items[i];
        std::size_t n = 1;
        if (!backToFront)
            while (i + n < items.size() && items[i + n].shader == first.shader && items[i + n].material == first.material &&
                   items[i + n].mesh == first.mesh && items[i + n].subMesh == first.subMesh &&
                   items[i + n].mirrored == first.mirrored)
                ++n;
        ShaderProgram* p = programs_[first.shader];
        if (p && p->valid()) {
            if (p != current) {
                current = p;
                currentMaterial = nullptr;
                p->use();
                setFrameUniforms(*p);
            }
            if (first.material != currentMaterial) {
                setMaterial(*p, *first.material);
                currentMaterial = first.material;
            }
            GpuMesh& g = gpu_.mesh(*first.mesh);
            glBindVertexArray(g.vao);
            gpu_.bindInstances(i * sizeof(Mat4));
            glFrontFace(first.mirrored ? GL_CCW : GL_CW);
            const auto& r = g.subMeshes[static_cast<std::size_t>(first.subMesh)];
            if (r.count > 0) {
                glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(static_cast<std::size_t>(r.first) * sizeof(GLuint)),
                                        static_cast<GLsizei>(n));
                ++drawCalls;
                triangles += r.count / 3 * static_cast<int>(n);
            }
        }
        i += n;
    }
    glFrontFace(GL_CW);
}

void SceneRenderer::setFrameUniforms(ShaderProgram& p) {
    p.set("uViewProj", viewProj_);
    p.set("uLightDir", lightDir_);
    p.set("uToLight", -glm::normalize(lightDir_));
    p.set("uLightColor", lightColor_);
    p.set("uAmbient", ambient_);
    p.set("uCameraPos", cameraPos_);
    p.set("uFogColor", fogColor_);
    p.set("uFogDensity", fogDensity_);
    p.set("uScreenTint", tint_);
    const bool shadows = shadowMap_.valid();
    p.set("uShadowOn", shadows ? 1.f : 0.f);
    p.set("uShadowMap", 1);
    if (shadows) {
        p.set("uLightViewProj", drawnLightViewProj_);  // the box the map in use was drawn over
        p.set("uShadowTexel", 1.f / static_cast<float>(shadowMap_.size()));
        p.set("uShadowBias", 2.f * shadowMap_.radius() / static_cast<float>(shadowMap_.size()));
    }
}

SceneRenderer::MapRedraw SceneRenderer::shadowMapRedraw() {
    // The map drawn before serves while the same casters moved less than half a texel since
    // (a shadow that far off cannot be told apart: its edge is a texel wide), the sun did not
    // turn and the box it covers moved by little of its size (it is then still read with the
    // matrix it was drawn with). A level at rest, or a ball rolling out slowly behind the win
    // screen, skips the depth pass on most frames. Where only some casters moved (a rope
    // swinging, a platform going to and fro) just the part of the map they covered then or
    // cover now is drawn again: clearing and filling the whole map costs as much as shading
    // the half-size scene behind the win screen.
    if (!shadowDrawn_ || drawnLightDir_ != lightDir_ || drawnCasters_.size() != casters_.size() ||
        glm::length(shadowMap_.focus() - drawnFocus_) > kShadowBoxSlack)
        return MapRedraw::kWhole;
    const float tolerance = 0.5f * 2.f * shadowMap_.radius() / static_cast<float>(shadowMap_.size());
    Vec2 lo(1e9f), hi(-1e9f);
    bool moved = false;
    for (std::size_t i = 0; i < casters_.size(); ++i) {
        const Item& it = casters_[i];
        const DrawnCaster& d = drawnCasters_[i];
        if (d.mesh != it.mesh->id() || d.revision != it.mesh->revision()) return MapRedraw::kWhole;
        if (driftBound(it.model, d.model, d.radius) <= tolerance) continue;
        moved = true;
        growFootprint(drawnLightViewProj_ * d.model, it.mesh->bounds(), lo, hi);
        growFootprint(drawnLightViewProj_ * it.model, it.mesh->bounds(), lo, hi);
    }
    if (!moved) return MapRedraw::kNone;
    if (!partsOn_) return MapRedraw::kWhole;
    // In texels, with a margin against rounding at the footprints' edges (clamped first: a far
    // caster's footprint would overflow an int).
    const int size = shadowMap_.size();
    const auto texel = [&](float ndc) { return (std::clamp(ndc, -2.f, 2.f) * 0.5f + 0.5f) * static_cast<float>(size); };
    const int x0 = std::max(0, static_cast<int>(std::floor(texel(lo.x))) - kShadowPartMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(texel(lo.y))) - kShadowPartMargin);
    const int x1 = std::min(size, static_cast<int>(std::ceil(texel(hi.x))) + kShadowPartMargin);
    const int y1 = std::min(size, static_cast<int>(std::ceil(texel(hi.y))) + kShadowPartMargin);
    if (x1 <= x0 || y1 <= y0) return MapRedraw::kNone;  // moved outside the map all the time
    // Most of the map: drawn whole, over a box fitted afresh.
    if (static_cast<float>(x1 - x0) * static_cast<float>(y1 - y0) > kShadowPartMost * static_cast<float>(size) * static_cast<float>(size))
        return MapRedraw::kWhole;
    part_ = {x0, y0, x1 - x0, y1 - y0};
    return MapRedraw::kPart;
}

void SceneRenderer::drawCasters(const std::vector<Item>& casters, const Mat4& lightViewProj, int& drawCalls) {
    matrices_.clear();
    for (const Item& it : casters) matrices_.push_back(it.model);
    gpu_.uploadInstances(matrices_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    depth_->use();
    depth_->set("uLightViewProj", lightViewProj);
    for (std::size_t i = 0; i < casters.size();) {
        const Item& first = casters[i];
        std::size_t n = 1;
        while (i + n < casters.size() && casters[i + n].mesh == first.mesh) ++n;
        GpuMesh& g = gpu_.mesh(*first.mesh);
        glBindVertexArray(g.vao);
        gpu_.bindInstances(i * sizeof(Mat4));
        GLsizei count = 0;
        for (const auto& r : g.subMeshes) count += r.count;
        if (count > 0 && !g.subMeshes.empty()) {
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(g.subMeshes.front().first) * sizeof(GLuint)),
                                    static_cast<GLsizei>(n));
            ++drawCalls;
        }
        i += n;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawShadowMap(int& drawCalls) {
    // Depth needs no material: one item per renderer, and each mesh is drawn whole (its
    // sub-meshes lie one after the other in its index buffer), all its instances at once.
    std::sort(casters_.begin(), casters_.end(), [](const Item& a, const Item& b) {
        return a.mesh->id() != b.mesh->id() ? a.mesh->id() < b.mesh->id() : a.order < b.order;
    });
    const MapRedraw redraw = shadowMapRedraw();
    if (redraw == MapRedraw::kNone) {
        if (checkOn_) checkShadowMap(false);
        return;
    }
    RenderStats& stats = Graphics::of(engine_).stats();
    stats.shadowMapDrawn = true;
    if (redraw == MapRedraw::kPart) {
        // With the matrix the rest of the map was drawn with: every caster reaching into the
        // part, the moved ones at their new place. Only those that moved are taken as drawn
        // where they are now; the others are drawn where the rest of the map shows them (a
        // caster that crept by under the tolerance would otherwise step at the part's edge),
        // so the map stays what drawing every caster at its kept place would give.
        const int size = shadowMap_.size();
        const float nx0 = 2.f * static_cast<float>(part_.x) / static_cast<float>(size) - 1.f;
        const float ny0 = 2.f * static_cast<float>(part_.y) / static_cast<float>(size) - 1.f;
        const float nx1 = 2.f * static_cast<float>(part_.x + part_.w) / static_cast<float>(size) - 1.f;
        const float ny1 = 2.f * static_cast<float>(part_.y + part_.h) / static_cast<float>(size) - 1.f;
        const float tolerance = 0.5f * 2.f * shadowMap_.radius() / static_cast<float>(size);
        partCasters_.clear();
        for (std::size_t i = 0; i < casters_.size(); ++i) {
            const Item& it = casters_[i];
            DrawnCaster& d = drawnCasters_[i];
            if (driftBound(it.model, d.model, d.radius) > tolerance) d.model = it.model;
            Vec2 lo(1e9f), hi(-1e9f);
            growFootprint(drawnLightViewProj_ * d.model, it.mesh->bounds(), lo, hi);
            if (hi.x > nx0 && lo.x < nx1 && hi.y > ny0 && lo.y < ny1) {
                partCasters_.push_back(it);
                partCasters_.back().model = d.model;
            }
        }
        stats.shadowMapPart = true;
        if (!partLogged_) {
            partLogged_ = true;
            engine_.log().info("video: shadow map drawn again only where casters moved");
        }
        shadowMap_.begin(part_.x, part_.y, part_.w, part_.h);
        drawCasters(partCasters_, drawnLightViewProj_, drawCalls);
        glDisable(GL_SCISSOR_TEST);
        if (checkOn_) checkShadowMap(true);
        return;
    }
    drawnCasters_.clear();
    for (const Item& it : casters_) {
        const Bounds& b = it.mesh->bounds();
        drawnCasters_.push_back({it.mesh->id(), it.mesh->revision(), glm::length(b.center) + glm::length(b.extents), it.model});
    }
    drawnLightViewProj_ = shadowMap_.lightViewProj();
    drawnLightDir_ = lightDir_;
    drawnFocus_ = shadowMap_.focus();
    shadowDrawn_ = true;
    shadowMap_.begin();
    drawCasters(casters_, drawnLightViewProj_, drawCalls);
}

void SceneRenderer::checkShadowMap(bool part) {
    // Every caster at the place the map holds it at, drawn whole into a map of its own.
    partCasters_.clear();
    for (std::size_t i = 0; i < casters_.size(); ++i) {
        partCasters_.push_back(casters_[i]);
        partCasters_.back().model = drawnCasters_[i].model;
    }
    int calls = 0;
    checkMap_.begin();
    drawCasters(partCasters_, drawnLightViewProj_, calls);
    if (!shadowMap_.read(checkKept_) || !checkMap_.read(checkWhole_)) {
        engine_.log().warning("video: shadow map check: the depth texels cannot be read back; check off");
        checkOn_ = false;
        return;
    }
    ++checks_;
    checkedParts_ += part ? 1 : 0;
    long differ = 0;
    for (std::size_t i = 0; i < checkKept_.size(); ++i) differ += checkKept_[i] != checkWhole_[i] ? 1 : 0;
    if (differ == 0) return;
    if (++checkFaults_ <= 5)
        engine_.log().warning("video: shadow map check: " + std::to_string(differ) + " texels differ from a whole redraw (" +
                              (part ? "drawn in part at " + std::to_string(part_.x) + "," + std::to_string(part_.y) + " " +
                                          std::to_string(part_.w) + "x" + std::to_string(part_.h)
                                    : std::string("kept")) +
                              ")");
}

void SceneRenderer::drawParticles(const Mat4& viewProj, const Mat4& view, int& drawCalls) {
    auto* pm = engine_.module<ParticleModule>();
    if (!pm || !particle_->valid()) return;
    static thread_local std::vector<ParticleVertex> verts;
    verts.clear();
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (ParticleSystem* s : pm->systems()) {
        // Effects inside a UI tree are in screen pixels; the UI renderer draws them.
        if (s->particles().empty() || rootCanvasOf(s->object())) continue;
        const Mat4 toWorld = s->particleToWorld();
        for (const Particle& p : s->particles()) {
            const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.f));
            for (const auto& k : corners)
                verts.push_back({{c.x, c.y, c.z}, {k[0], k[1]}, {p.color.r, p.color.g, p.color.b, p.color.a}, p.size});
        }
    }
    if (verts.empty()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const std::size_t bytes = verts.size() * sizeof(ParticleVertex);
    if (bytes > particleCapacity_) {
        particleCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    particle_->use();
    particle_->set("uViewProj", viewProj);
    // Camera axes in world space: rows of the view's rotation.
    particle_->set("uCameraRight", Vec3(view[0][0], view[1][0], view[2][0]));
    particle_->set("uCameraUp", Vec3(view[0][1], view[1][1], view[2][1]));
    particle_->set("uScreenTint", tint_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawCovers(const std::vector<ScreenCover>& covers, const Vec3& behind, int width, int height,
                               bool writeDepth, int& drawCalls) {
    if (covers.empty() || !cover_->valid()) return;
    // Each is what the UI would have blended over the clear colour; the scene it hides showed
    // through by under 2 %. At the near plane and, with `writeDepth`, written to depth: nothing
    // behind is shaded.
    static thread_local std::vector<CoverVertex> verts;
    verts.clear();
    for (const ScreenCover& c : covers) {
        const float a = std::clamp(c.color.a, 0.f, 1.f);
        const Vec3 rgb = glm::mix(behind, Vec3(c.color), a);
        const float x0 = c.rect.x, y0 = c.rect.y, x1 = c.rect.x + c.rect.width, y1 = c.rect.y + c.rect.height;
        const CoverVertex p{x0, y0, 0, 0, rgb.r, rgb.g, rgb.b, 1}, q{x1, y0, 0, 0, rgb.r, rgb.g, rgb.b, 1},
            r{x1, y1, 0, 0, rgb.r, rgb.g, rgb.b, 1}, t{x0, y1, 0, 0, rgb.r, rgb.g, rgb.b, 1};
        verts.insert(verts.end(), {p, q, r, p, r, t});
    }
    glBindVertexArray(coverVao_);
    glBindBuffer(GL_ARRAY_BUFFER, coverVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(CoverVertex)), verts.data(), GL_STREAM_DRAW);
    cover_->use();
    cover_->set("uScreen", Vec2(static_cast<float>(width), static_cast<float>(height)));
    cover_->set("uDepth", -1.f);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (writeDepth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++drawCalls;
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(0);
}

void SceneRenderer::draw(int width, int height, const Color& screenTint, const std::vector<ScreenCover>& covers) {
    gpu_.beginFrame();
    Graphics& g = Graphics::of(engine_);
    RenderStats& stats = g.stats();
    stats = {};
    Camera* cam = g.mainCamera();
    tint_ = Vec4(Vec3(screenTint), std::clamp(screenTint.a, 0.f, 1.f));
    const Color bg = cam ? cam->backgroundColor : Color(0.69f, 0.85f, 0.96f, 1.f);
    const Vec3 clear = glm::mix(Vec3(bg), Vec3(tint_), tint_.w);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    int drawCalls = 0, triangles = 0;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (!screenPassesWarm_) {
        screenPassesWarm_ = true;
        warmScreenPasses(static_cast<GLuint>(target), width, height);
    }
    if (backdropOn_ && tint_.w >= kBackdropDim && backdrop_.begin(Backdrop::reduced(width), Backdrop::reduced(height))) {
        // Behind a screen: the scene at half size, then stretched round the screen's covers.
        const int bw = backdrop_.width(), bh = backdrop_.height();
        const float sx = static_cast<float>(bw) / static_cast<float>(width), sy = static_cast<float>(bh) / static_cast<float>(height);
        // Under a cover only the texels the stretch cannot reach from outside it (a bilinear
        // tap reaches one texel) go unshaded.
        smallCovers_.clear();
        holes_.clear();
        for (const ScreenCover& c : covers) {
            holes_.push_back(c.rect);
            const float x0 = std::ceil(c.rect.x * sx) + 1.f, y0 = std::ceil(c.rect.y * sy) + 1.f;
            const float x1 = std::floor((c.rect.x + c.rect.width) * sx) - 1.f, y1 = std::floor((c.rect.y + c.rect.height) * sy) - 1.f;
            if (x1 > x0 && y1 > y0) smallCovers_.push_back({{x0, y0, x1 - x0, y1 - y0}, c.color});
        }
        drawView(bw, bh, aspect, smallCovers_, clear, drawCalls, triangles);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        drawCovers(covers, clear, width, height, false, drawCalls);
        backdrop_.present(width, height, holes_, drawCalls);
        stats.reducedBackdrop = true;
    } else if (fullSizeOn_ && fullSize_.begin(width, height)) {
        // The window keeps no depth buffer (so llvmpipe runs its fast paths into it): the
        // scene is drawn beside it and copied across, texel for pixel.
        drawView(width, height, aspect, covers, clear, drawCalls, triangles);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        holes_.clear();
        fullSize_.present(width, height, holes_, drawCalls);
    } else {
        if (fullSizeOn_) {
            fullSizeOn_ = false;
            engine_.log().warning("video: no offscreen target for the scene; drawn in a window without a depth buffer, meshes may overlap wrongly");
        }
        drawView(width, height, aspect, covers, clear, drawCalls, triangles);
    }
    glBindVertexArray(0);
    stats.drawCalls = drawCalls;
    stats.triangles = triangles;
}

void SceneRenderer::warmScreenPasses(GLuint target, int width, int height) {
    // A software rasteriser (llvmpipe) compiles a program's code for each new state it meets,
    // on this thread: the covers and the stretch behind a screen first met as the win screen
    // comes up cost that frame 10-15 ms. Met here instead, on the first frame, where they
    // draw on no pixel: into a tiny target (no power of two, as the real one) and under an
    // empty scissor box.
    if (!backdropOn_ || !cover_->valid()) return;
    if (!backdrop_.begin(3, 3)) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        return;
    }
    int calls = 0;
    const std::vector<ScreenCover> one = {{{1.f, 1.f, 1.f, 1.f}, Color(0.f, 0.f, 0.f, 1.f)}};
    glViewport(0, 0, 3, 3);
    drawCovers(one, Vec3(0.f), 3, 3, true, calls);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    drawCovers(one, Vec3(0.f), width, height, false, calls);
    holes_.assign({one.front().rect});
    backdrop_.present(width, height, holes_, calls);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawView(int width, int height, float aspect, const std::vector<ScreenCover>& covers, const Vec3& clear,
                             int& drawCalls, int& triangles) {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    Graphics& g = Graphics::of(engine_);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    Camera* cam = g.mainCamera();
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glClearDepthf(1.f);
    glClearStencil(0);
    // The sky dome, a closed sphere at the far plane, paints every pixel the meshes leave:
    // clearing the colour under it would be one more pass over the whole screen.
    const bool skyShown = cam && cam->horizonColor.a > 0.f && sky_->valid();
    glClear((skyShown ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawCovers(covers, clear, width, height, true, drawCalls);
    if (!cam) return;

    Mat4 view = cam->viewMatrix();
    const Vec3 shake = g.shakeOffset();
    if (shake != Vec3(0.f)) view = view * glm::translate(Mat4(1.f), -(cam->transform().rotation() * shake));
    viewProj_ = cam->projectionMatrix(aspect) * view;
    cameraPos_ = cam->transform().position();
    if (Light* l = g.mainLight()) {
        lightDir_ = l->direction();
        lightColor_ = Vec3(l->color) * l->intensity;
        ambient_ = Vec3(l->ambientColor) * l->ambientIntensity;
    } else {
        lightDir_ = eulerDegrees(Vec3(50.f, -30.f, 0.f)) * Vec3(0, 0, 1);
        lightColor_ = Vec3(1.f, 0.97f, 0.92f);
        ambient_ = Vec3(0.60f, 0.64f, 0.76f);
    }
    fogColor_ = Vec3(cam->horizonColor.a > 0.f ? cam->horizonColor : cam->backgroundColor);
    fogDensity_ = cam->fogDensity;

    const bool castShadows = shadowMap_.valid() && depth_->valid();
    if (castShadows)
        shadowMap_.fit(lightDir_, cameraPos_ + cam->transform().forward() * kShadowFocusAhead, kShadowRadius);
    collect(viewProj_, view, castShadows);
    if (castShadows) {
        drawShadowMap(drawCalls);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, castShadows ? shadowMap_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    drawBatches(opaque_, false, drawCalls, triangles);

    // The sky after the opaque meshes: it lies at the far plane, so only what they left
    // uncovered gets shaded.
    if (skyShown) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        sky_->use();
        sky_->set("uViewProj", viewProj_);
        sky_->set("uCameraPos", cameraPos_);
        sky_->set("uTop", cam->backgroundColor);
        sky_->set("uBottom", cam->horizonColor);
        sky_->set("uGround", Vec3(cam->groundColor));
        sky_->set("uToLight", -glm::normalize(lightDir_));
        sky_->set("uSunColor", lightColor_);
        sky_->set("uScreenTint", tint_);
        glBindVertexArray(skyVao_);
        glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    if (!shadows_.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        drawBatches(shadows_, false, drawCalls, triangles);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }

    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawBatches(transparent_, true, drawCalls, triangles);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    drawParticles(viewProj_, view, drawCalls);
}

}  // namespace tw
