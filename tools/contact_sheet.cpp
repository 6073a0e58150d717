// contact_sheet: lays screenshots out in a grid, each scaled to one tile with a caption under
// it, into one PNG (docs/levels.png, made by scripts/level-sheet).
//
//   contact_sheet OUT.png COLUMNS TILE_WIDTH IMAGE...
//
// Tile i (from 1) is captioned "Level i". Tiles keep the first image's aspect ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Rows lie top first without padding, w * 3 bytes each, which the tile copy and the PNG writer in
// main rely on.
struct Canvas {
    int w, h;
    std::vector<unsigned char> rgb;
    Canvas(int w_, int h_, unsigned char grey) : w(w_), h(h_), rgb(static_cast<std::size_t>(w_) * h_ * 3, grey) {}
    // Paints the half-open box [x0, x1) × [y0, y1), clipped to the canvas, so glyphs from text()
    // may hang over an edge.
    void fill(int x0, int y0, int x1, int y1, const unsigned char c[3], float alpha = 1.f) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                for (int k = 0; k < 3; ++k) {
                    unsigned char& p = rgb[(static_cast<std::size_t>(y) * w + x) * 3 + k];
                    // Alpha 1 gives c, 0 keeps p; grey 38 under 240 at 0.5 becomes 139.
                    p = static_cast<unsigned char>(p + (c[k] - p) * alpha);
                }
    }
    // Anti-aliased text from a FreeType face, its baseline at y; returns the pen's end.
    int text(FT_Face face, int x, int y, const std::string& s, const unsigned char c[3]) {
        // Goes byte by byte, so each byte is taken as one character code; a multi-byte UTF-8
        // character would come out as several glyphs.
        for (const char ch : s) {
            // A glyph that fails to load is skipped without moving the pen.
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    // Rows are pitch bytes apart, which may be more than the glyph's width.
                    const float a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.f;
                    // bitmap_top counts upward from the baseline while canvas rows grow downward,
                    // hence the minus.
                    const int px = x + g->bitmap_left + static_cast<int>(col), py = y - g->bitmap_top + static_cast<int>(row);
                    if (a > 0.f) fill(px, py, px + 1, py + 1, c, a);
                }
            // The advance is in 1/64 pixel: 640 moves the pen by 10.
            x += static_cast<int>(g->advance.x >> 6);
        }
        return x;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: contact_sheet OUT.png COLUMNS TILE_WIDTH IMAGE...\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    // atoi gives 0 for text that is no number, which the check below turns away.
    const int columns = std::atoi(argv[2]), tileW = std::atoi(argv[3]);
    if (columns <= 0 || tileW <= 0) {
        std::fputs("contact_sheet: COLUMNS and TILE_WIDTH must be above 0\n", stderr);
        return 2;
    }
    const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, fontFile, 0, &face) != 0) {
        std::fprintf(stderr, "contact_sheet: %s: cannot be read (Debian package fonts-dejavu-core)\n", fontFile);
        return 1;
    }
    const int count = argc - 4;
    int tileH = 0;
    // A tenth of the tile's width, but at least 16: tiles 320 wide get 32 pixels of caption.
    const int gap = 8, captionH = std::max(16, tileW / 10);
    std::vector<std::vector<unsigned char>> tiles;
    for (int i = 0; i < count; ++i) {
        int w = 0, h = 0, n = 0;
        unsigned char* img = stbi_load(argv[4 + i], &w, &h, &n, 3);
        if (!img) {
            std::fprintf(stderr, "contact_sheet: %s: %s\n", argv[4 + i], stbi_failure_reason());
            return 1;
        }
        // The first image sets the height for all: 1280 × 720 at width 320 gives 180, and later
        // images of another shape are stretched to it. The minimum of 1 keeps a very wide image
        // from giving an empty tile.
        if (tileH == 0) tileH = std::max(1, tileW * h / w);
        std::vector<unsigned char> t(static_cast<std::size_t>(tileW) * tileH * 3);
        // A stride of 0 means rows packed without padding.
        stbir_resize_uint8(img, w, h, 0, t.data(), tileW, tileH, 0, 3);
        stbi_image_free(img);
        tiles.push_back(std::move(t));
    }
    // Rounds up: 11 images in 4 columns take 3 rows.
    const int rows = (count + columns - 1) / columns;
    // With fewer images than columns the sheet is only as wide as the images need.
    const int cols = std::min(columns, count);
    // One gap more than tiles each way, so the outer edges get one too: 4 tiles of 320 make 1280 +
    // 5 * 8 = 1320.
    Canvas sheet(cols * tileW + (cols + 1) * gap, rows * (tileH + captionH) + (rows + 1) * gap, 38);
    const unsigned char white[3] = {240, 242, 248};
    // Width 0 means the same as the height. The size stays with the face, so it must be set before
    // text() loads glyphs.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(captionH * 0.62f));
    for (int i = 0; i < count; ++i) {
        // With 4 columns, i = 5 falls in column 1, row 1; at tile width 320, x0 is 8 + 328 = 336.
        const int x0 = gap + (i % columns) * (tileW + gap), y0 = gap + (i / columns) * (tileH + captionH + gap);
        // Copied row by row, since a sheet row is wider than a tile row.
        for (int y = 0; y < tileH; ++y)
            std::copy_n(&tiles[i][static_cast<std::size_t>(y) * tileW * 3], tileW * 3,
                        &sheet.rgb[(static_cast<std::size_t>(y0 + y) * sheet.w + x0) * 3]);
        // The baseline sits 78 % down the caption strip, leaving room below for descenders.
        sheet.text(face, x0 + 2, y0 + tileH + static_cast<int>(captionH * 0.78f), "Level " + std::to_string(i + 1), white);
    }
    // The face goes first: closing the library also frees the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    if (!stbi_write_png(out.c_str(), sheet.w, sheet.h, 3, sheet.rgb.data(), sheet.w * 3)) {
        std::fprintf(stderr, "contact_sheet: %s: cannot be written\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d levels, %dx%d\n", out.c_str(), count, sheet.w, sheet.h);
    return 0;
}
