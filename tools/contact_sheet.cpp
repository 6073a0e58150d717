// contact_sheet: lays screenshots out in a grid, each scaled to one tile and numbered in its
// corner, into one PNG (docs/levels.png, made by scripts/level-sheet).
//
//   contact_sheet OUT.png COLUMNS TILE_WIDTH IMAGE...
//
// Tile i (from 1) is labelled i. Tiles keep the first image's aspect ratio.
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
#include <stb/stb_easy_font.h>

namespace {

struct Canvas {
    int w, h;
    std::vector<unsigned char> rgb;
    Canvas(int w_, int h_, unsigned char grey) : w(w_), h(h_), rgb(static_cast<std::size_t>(w_) * h_ * 3, grey) {}
    void fill(int x0, int y0, int x1, int y1, const unsigned char c[3], float alpha = 1.f) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                for (int k = 0; k < 3; ++k) {
                    unsigned char& p = rgb[(static_cast<std::size_t>(y) * w + x) * 3 + k];
                    p = static_cast<unsigned char>(p + (c[k] - p) * alpha);
                }
    }
    // stb_easy_font's glyphs are axis-aligned quads: drawn filled, `scale` pixels a unit.
    void text(int x, int y, const std::string& s, int scale, const unsigned char c[3]) {
        std::vector<char> buf(s.size() * 300 + 64);
        std::string copy = s;
        const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buf.data(), static_cast<int>(buf.size()));
        const float* v = reinterpret_cast<const float*>(buf.data());
        for (int q = 0; q < quads; ++q) {
            const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
            fill(x + static_cast<int>(p[0] * scale), y + static_cast<int>(p[1] * scale), x + static_cast<int>(p[8] * scale),
                 y + static_cast<int>(p[9] * scale), c);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: contact_sheet OUT.png COLUMNS TILE_WIDTH IMAGE...\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    const int columns = std::atoi(argv[2]), tileW = std::atoi(argv[3]);
    if (columns <= 0 || tileW <= 0) {
        std::fputs("contact_sheet: COLUMNS and TILE_WIDTH must be above 0\n", stderr);
        return 2;
    }
    const int count = argc - 4;
    int tileH = 0;
    const int gap = 8;
    std::vector<std::vector<unsigned char>> tiles;
    for (int i = 0; i < count; ++i) {
        int w = 0, h = 0, n = 0;
        unsigned char* img = stbi_load(argv[4 + i], &w, &h, &n, 3);
        if (!img) {
            std::fprintf(stderr, "contact_sheet: %s: %s\n", argv[4 + i], stbi_failure_reason());
            return 1;
        }
        if (tileH == 0) tileH = std::max(1, tileW * h / w);
        std::vector<unsigned char> t(static_cast<std::size_t>(tileW) * tileH * 3);
        stbir_resize_uint8(img, w, h, 0, t.data(), tileW, tileH, 0, 3);
        stbi_image_free(img);
        tiles.push_back(std::move(t));
    }
    const int rows = (count + columns - 1) / columns;
    const int cols = std::min(columns, count);
    Canvas sheet(cols * tileW + (cols + 1) * gap, rows * tileH + (rows + 1) * gap, 38);
    const unsigned char white[3] = {255, 255, 255}, ink[3] = {20, 24, 40};
    for (int i = 0; i < count; ++i) {
        const int x0 = gap + (i % columns) * (tileW + gap), y0 = gap + (i / columns) * (tileH + gap);
        for (int y = 0; y < tileH; ++y)
            std::copy_n(&tiles[i][static_cast<std::size_t>(y) * tileW * 3], tileW * 3,
                        &sheet.rgb[(static_cast<std::size_t>(y0 + y) * sheet.w + x0) * 3]);
        const std::string label = std::to_string(i + 1);
        const int scale = std::max(2, tileW / 110);
        const int lw = stb_easy_font_width(const_cast<char*>(label.c_str())) * scale;
        sheet.fill(x0, y0, x0 + lw + 4 * scale, y0 + 11 * scale, ink, 0.75f);
        sheet.text(x0 + 2 * scale, y0 + 2 * scale, label, scale, white);
    }
    if (!stbi_write_png(out.c_str(), sheet.w, sheet.h, 3, sheet.rgb.data(), sheet.w * 3)) {
        std::fprintf(stderr, "contact_sheet: %s: cannot be written\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d levels, %dx%d\n", out.c_str(), count, sheet.w, sheet.h);
    return 0;
}
