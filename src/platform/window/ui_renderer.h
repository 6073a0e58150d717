#pragma once
// Draws the UI over the 3D scene: every canvas back to front (images with their sprite,
// nine-sliced where the sprite has a border, and labels), the caret of the active input
// field, then the immediate-mode GUI labels. Also passes keyboard input to the UI.
//
// What makes it cheap on a software rasteriser, where every pixel costs: a label keeps its
// glyph quads until its text, rectangle, size or alignment changes (its colour is applied as
// it is drawn, so fades still show); plain quads skip the texture; the one-colour fill of a
// nine-sliced sprite (its middle, and the edges' inner parts it reaches into) is drawn plain; and a plain quad over the whole screen drawn first (the
// dim behind the level's screens) is handed to the scene renderer, which blends it into its
// own shading instead of this pass going over every pixel once more; and an opaque plain
// part over that dim (the win screen's panel) is painted by the scene renderer first, so the
// scene is not shaded where it cannot be seen.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "platform/window/font.h"
#include "platform/window/gpu.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/shader.h"

namespace tw {

class Canvas;
class Engine;
class Texture;

class UiRenderer {
public:
    UiRenderer(Engine& engine, GpuResources& gpu, bool gles);
    ~UiRenderer();
    bool init();
    // Gathers this frame's UI (after the game frame, before the scene is drawn).
    void prepare(int width, int height);
    // The plain full-screen quad the UI starts with, for the scene renderer to blend into its
    // shading; alpha 0 when there is none. draw() leaves it out.
    Color screenTint() const { return tint_; }
    // Opaque one-colour parts of the UI, for the scene renderer to paint first and shade
    // nothing under; draw() leaves them out.
    const std::vector<ScreenCover>& screenCovers() const { return covers_; }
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
    // A label laid out: its glyphs' screen rectangles and atlas coordinates, kept while the
    // inputs it was made from stay the same.
    struct GlyphQuad {
        Rect rect;
        Vec4 uv;
    };
    struct LaidOutText {
        std::string text;
        Rect rect;
        int pixels = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        std::uint64_t atlasGeneration = ~std::uint64_t{0};
        std::vector<GlyphQuad> quads;
        std::uint64_t lastUsed = 0;
    };
    void quad(const Rect& r, const Vec4& uv, const Color& c, GLuint texture, bool glyphs);
    // `plainPartShown` false leaves out the one-colour part (the scene renderer painted it).
    void image(const Rect& r, const std::string& sprite, const Color& c, float scale, bool plainPartShown);
    // The one-colour part of an image (all of a plain quad; the fill of a nine-sliced sprite:
    // its middle and the inner parts of its edges, in up to three rectangles) and its colour.
    struct PlainPart {
        Rect rects[3];
        int count = 0;
        Rect bounds;
        Color color;
    };
    bool plainPart(const UiDrawItem& item, float scale, PlainPart& part);
    void findCovers(const UiCanvasDraw& canvas);
    // Draws a label; `key` names where it comes from (a widget, a GUI label's slot) so its
    // layout can be kept for the next frame.
    void text(std::uint64_t key, const std::string& s, const Rect& r, float pixels, TextAnchor a, const Color& c);
    const LaidOutText& laidOut(std::uint64_t key, const std::string& s, const Rect& r, int px, TextAnchor a);
    void caret(const Canvas& canvas);
    // True when `canvas`, holding no items, puts nothing on the screen either.
    bool drawsNothing(const UiCanvasDraw& canvas) const;
    void flush();

    Engine& engine_;
    GpuResources& gpu_;
    bool gles_;
    std::unique_ptr<ShaderProgram> program_, plain_;
    GlyphAtlas atlas_;
    std::unordered_map<std::uint64_t, LaidOutText> texts_;
    TextLayout scratch_;
    std::uint64_t frame_ = 0;
    const std::vector<UiCanvasDraw>* list_ = nullptr;
    Color tint_{0.f};
    const UiDrawItem* tintItem_ = nullptr;  // the item tint_ stands for, not drawn again
    std::vector<ScreenCover> covers_;
    std::vector<const UiDrawItem*> coveredItems_;  // whose plain part covers_ holds
    GLuint vao_ = 0, vbo_ = 0;
    GLuint sampler_ = 0;  // bilinear without mipmaps: stretched slices must not blur their edges
    std::size_t capacity_ = 0;
    std::vector<Vertex> verts_;
    GLuint batchTexture_ = 0;
    bool batchGlyphs_ = false;
    Vec2 screen_{1.f};
    int drawCalls_ = 0;
    bool plainWarm_ = false;  // the plain quads' program was drawn once on no pixel
};

}  // namespace tw
