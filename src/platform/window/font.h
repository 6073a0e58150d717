#pragma once
// Text through FreeType: glyphs are rendered on demand, per pixel size, into one shared
// single-channel atlas texture. Lines are laid out here for the UI renderer (alignment in a
// rectangle, word wrap at its width, explicit line breaks).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/math.h"
#include "platform/ui/ui_types.h"
#include "platform/window/gl.h"

namespace tw {

class Log;

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;

    struct Glyph {
        Vec4 uv{0.f};    // u0, v0, u1, v1 in the atlas
        Vec2 size{0.f};  // bitmap pixels
        Vec2 bearing{0.f};  // from the pen position to the bitmap's top-left, y up
        float advance = 0.f;
    };

    explicit GlyphAtlas(Log& log) : log_(log) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the font and makes the atlas texture; false (logged) when the font cannot be read.
    bool load(const std::string& fontFile);
    bool valid() const { return face_ != nullptr; }
    // The glyph of `cp` at `pixels`; nullptr when the atlas is full (reset it and ask again).
    const Glyph* glyph(char32_t cp, int pixels);
    float kerning(char32_t left, char32_t right, int pixels);
    float lineHeight(int pixels);
    float ascender(int pixels);
    // Forgets every glyph (the texture is refilled as glyphs are asked for again).
    void reset();
    // Counts the resets: texture coordinates taken before the last one are no longer good.
    std::uint64_t generation() const { return generation_; }
    GLuint texture() const { return texture_; }

private:
    void setSize(int pixels);
    Log& log_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int currentSize_ = 0;
    GLuint texture_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

// A glyph placed on screen (pixels, origin bottom left).
struct PlacedGlyph {
    char32_t cp;
    Vec2 pen;  // baseline position
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 end{0.f};   // pen position after the last glyph (where a caret goes)
    float lineHeight = 0.f;
};

// Lays `utf8` out in `rect` (pixels, origin bottom left) at `pixels` size into `out`, reusing
// its storage. False when the atlas filled up on the way (reset it and lay out again).
bool layoutText(GlyphAtlas& atlas, std::string_view utf8, const Rect& rect, int pixels, TextAnchor alignment,
                TextLayout& out);

}  // namespace tw
