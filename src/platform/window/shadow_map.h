#pragma once
// The sun's shadow map: a depth texture seen from the directional light over a square box
// that follows the camera's view, sampled by the lit shader with hardware depth compare.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/window/gl.h"

namespace tw {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the depth texture and its framebuffer; false where the context cannot.
    bool init(int size);
    bool valid() const { return fbo_ != 0; }
    int size() const { return size_; }
    GLuint texture() const { return depth_; }
    std::size_t bytes() const { return static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_) * 4; }

    // Places the light's box: centred on `focus`, `radius` wide each way, along `lightDir`
    // (the way the light shines). The centre is snapped to whole texels so shadow edges
    // do not crawl as the camera moves.
    void fit(const Vec3& lightDir, const Vec3& focus, float radius);
    const Mat4& lightViewProj() const { return viewProj_; }
    Vec3 focus() const { return focus_; }
    float radius() const { return radius_; }

    // Binds the framebuffer and clears it for the depth pass.
    void begin();
    // Binds the framebuffer and clears only the texels x..x+w, y..y+h, leaving the scissor
    // on them for the draws that follow (the caller turns it off).
    void begin(int x, int y, int w, int h);
    // Reads every texel's depth (desktop GL only; false where the context cannot).
    bool read(std::vector<std::uint32_t>& out) const;

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    Mat4 viewProj_{1.f};
    Vec3 focus_{0.f};
    float radius_ = 1.f;
};

}  // namespace tw
