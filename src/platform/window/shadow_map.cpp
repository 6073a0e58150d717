/*
 * Holds a square depth texture and the matrix that places a directional light's view in it. init()
 * comes first, since fit() divides by its size and both begin() forms bind its framebuffer. fit()
 * touches no GL state; a caller takes its matrix and draws depth after begin(). begin() and read()
 * leave the map's framebuffer bound, so the caller must bind its own target afterwards.
 */
#include "platform/window/shadow_map.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace tw {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::init(int size) {
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing against the stored depth, so linear filtering softens
    // that result.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment; desktop GL can report the framebuffer incomplete unless draw
    // and read buffers are none.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &depth_);
        // Zeroed names make valid() false and leave the destructor nothing to delete.
        fbo_ = depth_ = 0;
    }
    return ok;
}

void ShadowMap::fit(const Vec3& lightDirIn, const Vec3& focus, float radius) {
    const Vec3 dir = glm::length(lightDirIn) > 1e-5f ? glm::normalize(lightDirIn) : Vec3(0.f, -1.f, 0.f);
    // lookAt breaks down when up is parallel to the view, so a nearly vertical light takes z
    // instead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    const float depth = radius * 4.f;
    // The focus lies halfway through the depth range: radius 10 gives depth 40 with the eye 20
    // back.
    Mat4 view = glm::lookAt(focus - dir * depth * 0.5f, focus, up);
    // Snap the box to the texel grid in light space.
    const float texel = 2.f * radius / static_cast<float>(size_ > 0 ? size_ : 1);
    const Vec4 c = view * Vec4(focus, 1.f);
    const Vec2 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel);
    view = glm::translate(Mat4(1.f), Vec3(c.x - snapped.x, c.y - snapped.y, 0.f)) * view;
    viewProj_ = glm::ortho(-radius, radius, -radius, radius, 0.f, depth) * view;
    focus_ = focus;
    radius_ = radius;
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // glClear skips depth while the depth mask is off.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.f);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::begin(int x, int y, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport stays whole so a partial redraw lands on the same texels; only the scissor
    // narrows it.
    glViewport(0, 0, size_, size_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.f);
    glClear(GL_DEPTH_BUFFER_BIT);
}

bool ShadowMap::read(std::vector<std::uint32_t>& out) const {
    out.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    // Drains older errors so the final check reports on this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_, size_, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, out.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace tw
