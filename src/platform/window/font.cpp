/*
 * Renders glyphs with FreeType into one texture as they are first asked for, and lays text out
 * with their measurements. glyph() packs the bitmaps in rows and remembers each by code point and
 * size; layoutText() asks it for every advance, so measuring a label also fills the atlas with the
 * label's glyphs. When there is no room, glyph() gives nullptr, layoutText() returns false, and
 * the caller has to call reset() and lay out again. The face holds one pixel size at a time, which
 * the measuring methods switch through setSize().
 */
#include "platform/window/font.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/text.h"

namespace tw {

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool GlyphAtlas::load(const std::string& file) {
    if (FT_Init_FreeType(&library_) != 0) {
        log_.error("text: FreeType cannot start; labels are not drawn");
        library_ = nullptr;
        return false;
    }
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
        log_.error("text: the font " + file + " cannot be read; labels are not drawn");
        face_ = nullptr;
        return false;
    }
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<unsigned char> zero(static_cast<std::size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void GlyphAtlas::setSize(int pixels) {
    if (pixels != currentSize_) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
        currentSize_ = pixels;
    }
}

// The pixels stay in the texture and are overwritten later; pointers from glyph() end here, as the
// map's entries go.
void GlyphAtlas::reset() {
    ++generation_;
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(char32_t cp, int pixels) {
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(pixels & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    setSize(pixels);
    Glyph g;
    // A code point the font cannot load falls back to glyph 0, the font's own missing-glyph sign.
    // If that fails too, an empty glyph is stored, so the attempt is not repeated.
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 &&
        FT_Load_Glyph(face_, 0, FT_LOAD_RENDER) != 0)
        return &glyphs_.emplace(key, g).first->second;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // FreeType counts in 64ths of a pixel: 640 is 10 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.f;
    g.bearing = Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top));
    g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    if (w > 0 && h > 0) {
        // A glyph too big for even an empty atlas is stored as empty; nullptr would have the
        // caller reset and retry without end.
        if (w + 2 > kSize || h + 2 > kSize) return &glyphs_.emplace(key, Glyph{}).first->second;
        // With the pen at x = 1000 and y = 1 and a row 20 high, a glyph 30 wide needs 1031 > 1024,
        // so it starts a new row at y = 22. The spare texel keeps neighbours apart under linear
        // filtering.
        if (penX_ + w + 1 > kSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 > kSize) return nullptr;
        std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch, w, rows.begin() + static_cast<std::ptrdiff_t>(y) * w);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // By default GL expects rows to start at multiples of four bytes; a glyph 7 wide would be
        // read with a skew.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
        const float s = 1.f / kSize;
        g.uv = Vec4(static_cast<float>(penX_) * s, static_cast<float>(penY_) * s, static_cast<float>(penX_ + w) * s,
                    static_cast<float>(penY_ + h) * s);
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
    }
    return &glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::kerning(char32_t left, char32_t right, int pixels) {
    if (!FT_HAS_KERNING(face_)) return 0.f;
    setSize(pixels);
    FT_Vector k{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.f;
}

float GlyphAtlas::lineHeight(int pixels) {
    setSize(pixels);
    return static_cast<float>(face_->size->metrics.height) / 64.f;
}

float GlyphAtlas::ascender(int pixels) {
    setSize(pixels);
    return static_cast<float>(face_->size->metrics.ascender) / 64.f;
}

bool layoutText(GlyphAtlas& atlas, std::string_view utf8, const Rect& rect, int px, TextAnchor alignment,
                TextLayout& out) {
    out.glyphs.clear();
    out.end = Vec2(0.f);
    out.lineHeight = 0.f;
    if (!atlas.valid() || px <= 0) return true;
    // Scratch kept between calls: a label laid out again allocates nothing.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    static thread_local std::vector<char32_t> cps;
    static thread_local std::vector<Line> lines;
    cps.clear();
    lines.clear();
    for (std::size_t i = 0; i < utf8.size();) cps.push_back(utf8Decode(utf8, i));

    // Break into lines: explicit breaks, then words that would cross the right edge.
    auto advanceOf = [&](std::size_t i, bool& ok) {
        const auto* g = atlas.glyph(cps[i], px);
        if (!g) {
            ok = false;
            return 0.f;
        }
        return g->advance + (i + 1 < cps.size() ? atlas.kerning(cps[i], cps[i + 1], px) : 0.f);
    };
    bool ok = true;
    std::size_t lineStart = 0, lastSpace = std::string::npos;
    float width = 0.f, widthAtSpace = 0.f;
    for (std::size_t i = 0; i < cps.size() && ok; ++i) {
        if (cps[i] == U'\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1, width = 0.f, lastSpace = std::string::npos;
            continue;
        }
        const float a = advanceOf(i, ok);
        // The width before the space, so the space a line breaks at does not shift its alignment.
        if (cps[i] == U' ') lastSpace = i, widthAtSpace = width;
        // At 10 pixels a glyph in a rectangle 50 wide, "aaa bbb" breaks at the second b (60 >
        // 50.5): the line is glyphs 0 to 2, 30 wide, and the next begins at glyph 4 with the first
        // b measured again. A word wider than the rectangle has no space to break at and runs past
        // the edge.
        if (width + a > rect.width + 0.5f && lastSpace != std::string::npos && lastSpace > lineStart && cps[i] != U' ') {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            width = 0.f;
            for (std::size_t k = lineStart; k < i; ++k) width += advanceOf(k, ok);
            lastSpace = std::string::npos;
        }
        width += a;
    }
    if (!ok) return false;
    lines.push_back({lineStart, cps.size(), width});

    const float lh = atlas.lineHeight(px), asc = atlas.ascender(px);
    out.lineHeight = lh;
    const float total = lh * static_cast<float>(lines.size());
    // The value counts nine positions row by row from the top left: 5 gives column 2 and row 1,
    // right and middle.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float top = rect.y + rect.height;
    float firstBaseline;
    // In a rectangle at y = 0, 100 high, two lines of 20 with an ascender of 15 get their first
    // baseline at 85, 55 or 25 for top, middle or bottom.
    if (row == 0) firstBaseline = top - asc;
    else if (row == 1) firstBaseline = top - (rect.height - total) * 0.5f - asc;
    else firstBaseline = rect.y + total - asc;
    firstBaseline = std::round(firstBaseline);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = rect.x;
        if (col == 1) x = rect.x + (rect.width - l.width) * 0.5f;
        else if (col == 2) x = rect.x + rect.width - l.width;
        x = std::round(x);
        const float y = firstBaseline - lh * static_cast<float>(li);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            out.glyphs.push_back({cps[i], Vec2(x, y)});
            x += advanceOf(i, ok);
        }
        out.end = Vec2(x, y);
    }
    return ok;
}

}  // namespace tw
