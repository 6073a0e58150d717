/*
 * Draws the scene into an offscreen texture and then lays that texture over another framebuffer,
 * leaving out given rectangles. init() comes first; then for each frame begin() binds the target,
 * the caller draws, binds the destination itself and calls present(), which does not touch the
 * framebuffer binding. present() has outsideOf() cut the window into strips around the holes and
 * draws them all in one call. The target outlives the frame and is remade only when the size
 * changes.
 */
#include "platform/window/backdrop.h"

#include <algorithm>

#include "platform/log.h"

namespace tw {

namespace {
// GL_BGRA: desktop OpenGL's, absent from the GLES 3 headers of the browser build.
constexpr GLenum kBgra = 0x80E1;
}  // namespace

// For a 100 × 100 screen at the origin with one hole at (20, 20), 50 wide and 30 high, xs becomes
// 0, 20, 70, 100 and ys 0, 20, 50, 100. The first row gives one strip of 100 × 20, the second one
// of 20 × 30 and one of 30 × 30 beside the hole, the third one of 100 × 50.
void outsideOf(const Rect& screen, const std::vector<Rect>& holes, std::vector<Rect>& out) {
    // A grid on every hole edge inside the screen; each cell is in a hole or out of all of them.
    // Cells out of all holes are joined along their row.
    const float x0 = screen.x, y0 = screen.y, x1 = screen.x + screen.width, y1 = screen.y + screen.height;
    static thread_local std::vector<float> xs, ys;
    xs.assign({x0, x1});
    ys.assign({y0, y1});
    for (const Rect& h : holes) {
        for (float x : {h.x, h.x + h.width})
            if (x > x0 && x < x1) xs.push_back(x);
        for (float y : {h.y, h.y + h.height})
            if (y > y0 && y < y1) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    // Equal edges must go: a cell of no width has its centre on a hole's edge, can count as
    // outside and would give an empty strip.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // One point per cell is enough because no hole edge runs through a cell.
    auto inHole = [&](float cx, float cy) {
        for (const Rect& h : holes)
            if (cx > h.x && cx < h.x + h.width && cy > h.y && cy < h.y + h.height) return true;
        return false;
    };
    out.clear();
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        const float cy = 0.5f * (ys[j] + ys[j + 1]);
        std::size_t i = 0;
        while (i + 1 < xs.size()) {
            if (inHole(0.5f * (xs[i] + xs[i + 1]), cy)) {
                ++i;
                continue;
            }
            std::size_t k = i + 1;
            while (k + 1 < xs.size() && !inHole(0.5f * (xs[k] + xs[k + 1]), cy)) ++k;
            out.push_back({xs[i], ys[j], xs[k] - xs[i], ys[j + 1] - ys[j]});
            i = k;
        }
    }
}

Backdrop::~Backdrop() {
    release();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Frees only what depends on the size; the shader and the quad buffer stay, so begin() can make a
// new target right after.
void Backdrop::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool Backdrop::init(Log& log, const std::string& shaderDir, bool gles, bool stretched) {
    gles_ = gles;
    stretched_ = stretched;
    program_ = std::make_unique<ShaderProgram>();
    // The UI's vertex shader: the quads are in window pixels, as the covers beside them.
    if (!program_->load(log, shaderDir, "ui.vert", "backdrop.frag", gles)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = 8 * sizeof(float);  // position, texture coordinates, colour
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

bool Backdrop::begin(int width, int height) {
    // A false from here leaves the framebuffer binding as it was.
    if (failed_ || !program_ || !program_->valid() || width <= 0 || height <= 0) return false;
    if (fbo_ && (width != width_ || height != height_)) release();
    if (!fbo_) {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        // Stored blue first where the context allows: llvmpipe copies and stretches only
        // such textures on its fast path (five times faster than through a shader).
        if (gles_)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
        // Stretching blends neighbouring texels; at equal size, nearest copies each one unchanged.
        const GLint filter = stretched_ ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Back to the default framebuffer, since the half-made target is about to be deleted.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            failed_ = true;
            return false;
        }
        // Set only once the target is complete, so bytes() counts nothing for one that failed.
        width_ = width, height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void Backdrop::present(int width, int height, const std::vector<Rect>& holes, int& drawCalls) {
    if (!fbo_) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    verts_.clear();
    outsideOf({0.f, 0.f, w, h}, holes, strips_);
    for (const Rect& r : strips_) {
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        // The offscreen picture spans the window: texture coordinates are window fractions.
        const float a[4] = {x0, y0, x0 / w, y0 / h}, b[4] = {x1, y0, x1 / w, y0 / h}, c[4] = {x1, y1, x1 / w, y1 / h},
                    d[4] = {x0, y1, x0 / w, y1 / h};
        // Two triangles, a-b-c and a-c-d, in the layout set by init(): six vertices of eight
        // floats, 48 floats a strip, the colour plain white.
        for (const float* v : {a, b, c, a, c, d}) verts_.insert(verts_.end(), {v[0], v[1], v[2], v[3], 1.f, 1.f, 1.f, 1.f});
    }
    if (verts_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(), GL_STREAM_DRAW);
    program_->use();
    program_->set("uScreen", Vec2(w, h));
    program_->set("uDepth", 0.f);
    program_->set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The strips replace what lies under them, whatever depth, stencil or blending state the scene
    // left on. Nothing is switched back here, so the next pass has to set the state it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / 8));
    ++drawCalls;
    glBindVertexArray(0);
}

}  // namespace tw
