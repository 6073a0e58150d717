#pragma once
// The level behind a screen that dims it (the win panel, the pause menu), drawn at half the
// window's resolution into a texture of its own and stretched back over the window wherever
// the screen's opaque parts leave it in sight. Dimmed by half or more and partly covered, the
// scene there is a backdrop: a quarter of the pixels shaded is what lets a software
// rasteriser keep the screen's own animations smooth at full HD.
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
    bool init(Log& log, const std::string& shaderDir, bool gles);
    // The offscreen size for a window of `width` × `height` pixels.
    static int reduced(int pixels) { return (pixels + 1) / 2; }
    // Binds the offscreen target (colour, depth and stencil), made or resized to `width` ×
    // `height`; false when the context cannot make it (the scene is then drawn at full size).
    bool begin(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Stretches what was drawn over the bound framebuffer of `width` × `height` pixels, bilinear,
    // everywhere but inside `holes`.
    void present(int width, int height, const std::vector<Rect>& holes, int& drawCalls);

private:
    void release();

    std::unique_ptr<ShaderProgram> program_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0, vbo_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;  // the target could not be made: not tried again
    std::vector<float> verts_;
    std::vector<Rect> strips_;
};

}  // namespace tw
