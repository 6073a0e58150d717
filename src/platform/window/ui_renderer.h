#pragma once
// Draws the UI over the 3D scene: every canvas back to front (images with their sprite,
// nine-sliced where the sprite has a border, and labels), the caret of the active input
// field, then the immediate-mode GUI labels. Also passes keyboard input to the UI.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_types.h"
#include "platform/window/font.h"
#include "platform/window/gpu.h"
#include "platform/window/shader.h"

namespace tw {

class Engine;
class Texture;

class UiRenderer {
public:
    UiRenderer(Engine& engine, GpuResources& gpu, bool gles);
    ~UiRenderer();
    bool init();
    void draw(int width, int height);

    // Keyboard: SDL key codes for editing keys, UTF-8 for typed text.
    void keyDown(int sdlKey);
    void textInput(const char* utf8);
    // An input field is taking text (the backend shows the on-screen keyboard then).
    bool wantsText() const;
    // GPU memory of the glyph atlas.
    std::size_t atlasBytes() const { return static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kSize; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void quad(const Rect& r, const Vec4& uv, const Color& c, GLuint texture, bool glyphs);
    void image(const Rect& r, const std::string& sprite, const Color& c, float scale);
    // Draws text; returns the pen position after it (for a caret).
    Vec2 text(const std::string& s, const Rect& r, float pixels, TextAnchor a, const Color& c);
    void flush();

    Engine& engine_;
    GpuResources& gpu_;
    bool gles_;
    std::unique_ptr<ShaderProgram> program_;
    GlyphAtlas atlas_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint sampler_ = 0;  // bilinear without mipmaps: stretched slices must not blur their edges
    std::size_t capacity_ = 0;
    std::vector<Vertex> verts_;
    GLuint batchTexture_ = 0;
    bool batchGlyphs_ = false;
    Vec2 screen_{1.f};
    int drawCalls_ = 0;
};

}  // namespace tw
