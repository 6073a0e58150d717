#pragma once
// The scene drawn into a texture of its own and laid over the window afterwards. Behind a
// screen that dims it (the win panel, the pause menu) the level is drawn at half the window's
// resolution and stretched back wherever the screen's opaque parts leave it in sight: dimmed by
// half or more and partly covered, the scene there is a backdrop, and a quarter of the pixels
// shaded is what lets a software rasteriser keep the screen's own animations smooth at full
// HD. In a window without a depth buffer (see WindowSession) the scene is drawn here at full
// size and copied across pixel for pixel.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"
#include "platform/window/gl.h"
#include "platform/window/shader.h"

namespace tw {

class Log;

// The parts of `screen` outside every rectangle in `holes`, as rectangles that do not overlap,
// into `out` (their edges are the holes' own coordinates, so drawn beside the holes every
// pixel is drawn once).
void outsideOf(const Rect& screen, const std::vector<Rect>& holes, std::vector<Rect>& out);

class Backdrop {
public:
    Backdrop() = default;
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Loads the stretching shader and makes its quad buffer; false when they fail (logged).
    // `stretched`: read bilinear (the target is smaller than the window), else texel for pixel.
    bool init(Log& log, const std::string& shaderDir, bool gles, bool stretched = true);
    // The offscreen size for a window of `width` × `height` pixels.
    static int reduced(int pixels) { return (pixels + 1) / 2; }
    // Binds the offscreen target (colour, depth and stencil), made or resized to `width` ×
    // `height`; false when the context cannot make it (the scene is then drawn at full size).
    bool begin(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Lays what was drawn over the bound framebuffer of `width` × `height` pixels, everywhere
    // but inside `holes`.
    void present(int width, int height, const std::vector<Rect>& holes, int& drawCalls);
    // GPU memory of the target (colour and depth/stencil; 0 before it is made).
    std::size_t bytes() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 8; }

private:
    void release();

    std::unique_ptr<ShaderProgram> program_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0, vbo_ = 0;
    int width_ = 0, height_ = 0;
    bool gles_ = false, stretched_ = true;
    bool failed_ = false;  // the target could not be made: not tried again
    std::vector<float> verts_;
    std::vector<Rect> strips_;
};

}  // namespace tw
