// make_textures: draws the game's own pictures (UI sprites, icons, tiles, ball skins) into
// assets/textures/ as PNG files. Shapes are signed-distance fields, so every edge is
// anti-aliased at any size; one pastel palette and round shapes keep the set coherent.
//
//   make_textures [OUTPUT_DIR]      (default: the asset folder's textures/)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// A point or a vector in pixels, with y growing downwards.
struct V2 {
    float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float len(V2 a) { return std::sqrt(dot(a, a)); }
// Because y points down, a positive angle turns clockwise on screen: (1, 0) turned by pi/2 becomes
// (0, 1), which is straight down.
V2 rot(V2 p, float a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

// Straight colour, not multiplied by its alpha, with 0 to 1 as the normal range. Values may stray
// outside while drawing; Picture::save clamps them.
struct Rgba {
    float r, g, b, a;
};
// Takes 0xRRGGBB, with the alpha given apart. 0xF7A8C4 splits into 247, 168 and 196, which become
// about 0.97, 0.66 and 0.77.
Rgba hex(unsigned v, float a = 1.f) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
// Blends alpha along with the colour. The clamp lets callers pass gradients such as (q.y - 10) /
// 110 without caring about pixels above or below the shape.
Rgba mixc(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Replaces the alpha; it does not scale the one the colour had.
Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// The palette: soft pastels with one deep ink colour for faces and outlines.
const Rgba kWhite = hex(0xFFFFFF), kInk = hex(0x3A4664), kPink = hex(0xF7A8C4), kBlue = hex(0x8EC5F5),
           kMint = hex(0x9EE6C3), kYellow = hex(0xFFE08A), kGold = hex(0xFFC94D), kOrange = hex(0xF2A03D),
           kLilac = hex(0xC9B6F2), kPeach = hex(0xFFC3A0), kCoral = hex(0xFF8C8C), kCream = hex(0xFFF6E5),
           kGrey = hex(0xD5D9E6), kGreen = hex(0x7BCB8E);

// A canvas stored row by row from the top. Layers are composited in the order of the paint calls,
// so shadows and outlines have to be painted before the body that covers them.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // There is no bounds check: x has to be in 0 to width - 1 and y in 0 to height - 1.
    Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y * w_ + x)]; }

    // Paints `color(p)` where the distance field `sd` (pixels, negative inside) covers,
    // with a one-pixel soft edge; `soft` widens the edge (for shadows and glows).
    void paint(const std::function<float(V2)>& sd, const std::function<Rgba(V2)>& color, float soft = 1.f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Sampling at the pixel's centre keeps a shape that is symmetric about the canvas
                // centre symmetric in pixels as well.
                const V2 p{x + 0.5f, y + 0.5f};
                const float d = sd(p);
                // The edge ramp is centred on distance 0. With soft 1, distances of -0.5, 0 and
                // 0.5 give 1, 0.5 and 0. With soft 6 the ramp runs from -3 to 3, so half of it
                // lies outside the shape. `soft` must not be 0.
                const float cover = std::clamp(0.5f - d / soft, 0.f, 1.f);
                // Leaves before the colour function is called, which can be costly, as with the
                // lit ball in drawSkins.
                if (cover <= 0.f) continue;
                Rgba c = color(p);
                // Coverage scales the colour's own alpha, so a half-clear colour stays half clear
                // inside and fades from there at the edge.
                c.a *= cover;
                over(at(x, y), c);
            }
    }
    void paint(const std::function<float(V2)>& sd, Rgba c, float soft = 1.f) {
        paint(sd, [c](V2) { return c; }, soft);
    }
    // Fills every pixel from a colour function (textures without transparency).
    void fill(const std::function<Rgba(V2)>& color) {
        // Overwrites the pixels instead of blending, so a fill has to come before the paint calls
        // of the same picture.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) at(x, y) = color({x + 0.5f, y + 0.5f});
    }

    // Converts a bled copy to 8-bit RGBA and writes it. The picture itself is unchanged and can be
    // painted further. Returns false when the file could not be written.
    bool save(const std::string& path) const {
        const std::vector<Rgba> px = bled();
        std::vector<unsigned char> out(px.size() * 4);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const Rgba& c = px[i];
            // Clamped before scaling because a value outside 0 to 1 would not fit into a byte.
            // lround picks the nearest step: 0.5 gives 127.5 and is stored as 128.
            out[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
            out[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
            out[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
            out[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255));
        }
        return stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4) != 0;
    }

private:
    // Clear pixels take the colour of their visible neighbours (a few pixels out), so
    // bilinear filtering and mipmaps at a shape's edge never blend in black.
    std::vector<Rgba> bled() const {
        std::vector<Rgba> px = px_;
        std::vector<bool> known(px.size());
        // Half of one 8-bit step is the limit: an alpha below it would be stored as 0, so such a
        // pixel counts as clear and its colour may be replaced.
        for (std::size_t i = 0; i < px.size(); ++i) known[i] = px[i].a > 0.5f / 255.f;
        // The known area grows by one pixel in a pass, diagonals included, so eight passes carry
        // the edge colour eight pixels out. Clear pixels farther away keep what they had.
        for (int pass = 0; pass < 8; ++pass) {
            // Pixels filled in this pass are noted in `next` alone. If they counted at once,
            // colour would smear along the scan direction, right and down, within a single pass.
            std::vector<bool> next = known;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const auto i = static_cast<std::size_t>(y * w_ + x);
                    if (known[i]) continue;
                    float r = 0, g = 0, b = 0;
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            // Neighbours beyond the picture's border are skipped; the colours do
                            // not wrap round to the other side.
                            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                            const auto j = static_cast<std::size_t>(ny * w_ + nx);
                            if (!known[j]) continue;
                            r += px[j].r, g += px[j].g, b += px[j].b;
                            ++n;
                        }
                    // Takes the plain average of the known neighbours: reds of 1.0 and 0.5 give
                    // 0.75. Alpha stays 0, so the visible shape does not grow. A pixel with no
                    // known neighbour waits for a later pass.
                    if (n) {
                        px[i] = {r / static_cast<float>(n), g / static_cast<float>(n), b / static_cast<float>(n), 0.f};
                        next[i] = true;
                    }
                }
            known.swap(next);
        }
        return px;
    }

    // Puts `src` on top of `dst`. Since colours are not multiplied by alpha, the weighted sum is
    // divided by the resulting alpha: half-clear white on an empty pixel stays white at alpha 0.5,
    // and on opaque black it becomes mid grey at alpha 1.
    static void over(Rgba& dst, const Rgba& src) {
        const float a = src.a + dst.a * (1.f - src.a);
        // Two fully clear colours would divide by zero below.
        if (a <= 0.f) {
            dst = {src.r, src.g, src.b, 0.f};
            return;
        }
        dst.r = (src.r * src.a + dst.r * dst.a * (1.f - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1.f - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1.f - src.a)) / a;
        dst.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// ---- distance fields (pixels; image y grows downwards) ----

float sdCircle(V2 p, V2 c, float r) { return len(p - c) - r; }

// `half` is half the size, and `r` must not exceed its smaller part or the corners eat into the
// sides. The box is shrunk by r, measured, and r is taken off again. For centre (64, 62), half
// (58, 54) and r 34, the point (122, 62) gives q = (34, -20), so 34 - 34 = 0: exactly on the edge.
float sdRoundRect(V2 p, V2 c, V2 half, float r) {
    const V2 q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
    const V2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return len(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A line with round ends; `thickness` is its full width. The two ends must differ, or the
// projection divides by zero. From (26, 64) to (98, 64) at thickness 16, the point (62, 72) has h
// = 0.5, lies 8 from the line and so is on the edge.
float sdSegment(V2 p, V2 a, V2 b, float thickness) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.f, 1.f);
    return len(pa - ba * h) - thickness * 0.5f;
}

// Convex or concave polygon, rounded by `r`.
float sdPolygon(V2 p, const std::vector<V2>& v, float r = 0.f) {
    // Holds the squared distance to the nearest edge, so a single square root at the end is
    // enough. The list needs at least one corner because v[0] is read here.
    float d = dot(p - v[0], p - v[0]);
    float s = 1.f;
    // j trails i by one and starts at the last corner, which closes the outline without repeating
    // the first point in the list.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        // The clamp stops the projection at the edge's ends, so b runs from the nearest point of
        // the edge itself, not of the endless line through it. Two equal corners in a row would
        // divide by zero.
        const V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.f, 1.f);
        d = std::min(d, dot(b, b));
        // Each edge that passes the point's height on the counted side flips the sign, and an odd
        // number of flips means inside. Using >= at one end and < at the other counts a shared
        // corner once. The corners may be listed in either direction.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Taking r off moves the outline outwards and rounds its tips, so the drawn shape is r larger
    // on all sides than its corner list.
    return s * std::sqrt(d) - r;
}

// A ring of radius `radius` and width `thickness` from angle a0 to a1 (radians, clockwise on screen).
float sdArc(V2 p, V2 c, float radius, float thickness, float a0, float a1) {
    const V2 q = p - c;
    // atan2 gives -pi to pi, and the next line lifts the angle in whole turns until it reaches a0.
    // For an arc from pi to 2 pi, a point straight up starts at -pi/2 and becomes 3 pi/2, which is
    // inside. Angles are not lowered, so a0 should not be below -pi.
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::abs(len(q) - radius) - thickness * 0.5f;
    // Outside the angle range the nearest part of the arc is one of its two ends, which gives the
    // ring round caps.
    const V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * radius, e1 = c + V2{std::cos(a1), std::sin(a1)} * radius;
    return std::min(len(p - e0), len(p - e1)) - thickness * 0.5f;
}

// Outer and inner corners take turns, starting with an outer one straight up at -pi/2. Five points
// give 10 corners, 36 degrees apart. The list goes to sdPolygon, whose rounding then adds to
// `outer`.
std::vector<V2> starPoints(V2 c, float outer, float inner, int points = 5) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + V2{std::cos(a), std::sin(a)} * r);
    }
    return v;
}

// The nearer of two shapes wins. The edge is exact, but deep inside the overlap the value is no
// true distance, which matters when a wide `soft` is used.
float unite(float a, float b) { return std::min(a, b); }
// Keeps the part of `a` that lies outside `b`. The order of the arguments matters: cut(b, a)
// leaves the other piece.
float cut(float a, float b) { return std::max(a, -b); }

// ---- shared looks ----

// A soft shadow under a shape, a little below it.
void shadow(Picture& pic, const std::function<float(V2)>& sd, float drop = 4.f, float blur = 5.f, float alpha = 0.28f) {
    // Moving the sample point up by `drop` moves the shape down. Adding half the blur pulls the
    // soft band inwards: coverage is 0 at the dropped outline and full at `blur` pixels inside, so
    // the shadow does not spread beyond that outline.
    pic.paint([&](V2 p) { return sd(p - V2{0, drop}) + blur * 0.5f; }, withAlpha(kInk, alpha), blur);
}

// Icons: white glyphs with a soft ink shadow, so they read on any pastel button.
void icon(Picture& pic, const std::function<float(V2)>& sd) {
    // The shadow goes first so that the white glyph covers all of it but the part peeping out
    // below.
    shadow(pic, sd, 3.f, 4.f, 0.30f);
    pic.paint(sd, kWhite);
}

// Raised look: light from the top, a darker lip at the bottom. Drawn near-white so the
// widget colour tints it.
Rgba raised(V2 p, float top, float bottom) {
    // Squaring t keeps the upper part light: halfway down the colour has gone a quarter of the way
    // to the darker tone. The max avoids a division by zero when top and bottom are equal.
    const float t = std::clamp((p.y - top) / std::max(bottom - top, 1.f), 0.f, 1.f);
    return mixc(hex(0xFFFFFF), hex(0xE4E8F2), t * t);
}

// ---- 3D helpers for ball skins ----

struct V3 {
    float x, y, z;
};
float dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not be zero, as its length is the divisor.
V3 norm3(V3 a) {
    const float l = std::sqrt(dot3(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// Maps a lattice point to a fixed value from 0 to 1, so the pictures come out the same in each
// run. Negative coordinates are fine: they become unsigned, where overflow wraps in a defined way.
float hash3(int x, int y, int z) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(z) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits because a float holds integers of that size exactly.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth noise from 0 to 1: the eight corners of the cell around `p` get their values from hash3
// and are blended by the position inside the cell.
float noise3(V3 p) {
    // floor, not a plain cast, because ball directions have negative coordinates. -0.3 belongs to
    // cell -1 with fraction 0.7; a cast would give cell 0 and a negative fraction.
    const int xi = static_cast<int>(std::floor(p.x)), yi = static_cast<int>(std::floor(p.y)),
              zi = static_cast<int>(std::floor(p.z));
    const float fx = p.x - static_cast<float>(xi), fy = p.y - static_cast<float>(yi), fz = p.z - static_cast<float>(zi);
    // This curve is flat at 0 and at 1, so neighbouring cells meet without a visible crease.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    const float u = s(fx), v = s(fy), w = s(fz);
    auto l = [](float a, float b, float t) { return a + (b - a) * t; };
    float c[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) c[i][j][k] = hash3(xi + i, yi + j, zi + k);
    // Blends along x first, then y, then z; c is indexed in the same order.
    return l(l(l(c[0][0][0], c[1][0][0], u), l(c[0][1][0], c[1][1][0], u), v),
             l(l(c[0][0][1], c[1][0][1], u), l(c[0][1][1], c[1][1][1], u), v), w);
}

// Adds five layers of noise, each about twice as fine and half as strong as the one before. The
// weights 0.5, 0.25 and so on sum to 0.96875, so the result stays below 1 without dividing.
float fbm(V3 p) {
    float sum = 0.f, amp = 0.5f;
    for (int i = 0; i < 5; ++i) {
        sum += amp * noise3(p);
        // With a factor of exactly 2, lattice points of one layer would fall on those of the next
        // and the grid would show; 2.03 moves them apart.
        p = {p.x * 2.03f, p.y * 2.03f, p.z * 2.03f};
        amp *= 0.5f;
    }
    return sum;
}

// Points spread evenly over the sphere (for polka dots and stars).
std::vector<V3> spherePoints(int n) {
    std::vector<V3> v;
    // The golden angle, about 2.4 radians. Turning by it from point to point keeps neighbours in
    // height far apart around the ball.
    const float golden = kPi * (3.f - std::sqrt(5.f));
    for (int i = 0; i < n; ++i) {
        // Equal steps in height cut the sphere into rings of equal area, which spreads the points
        // evenly. The half step keeps them off the poles: with 14 points the first lies at y =
        // 0.93, not at 1.
        const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float r = std::sqrt(1.f - y * y), a = golden * static_cast<float>(i);
        v.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    return v;
}

// The angle in radians from `d` to the closest point; both sides must be unit vectors. It goes
// through the whole list for each pixel, so long lists make a skin slow to draw.
float nearestAngle(V3 d, const std::vector<V3>& pts) {
    float best = 1e9f;
    // Rounding can push the product of two equal directions slightly past 1, where acos would
    // return NaN.
    for (const V3& q : pts) best = std::min(best, std::acos(std::clamp(dot3(d, q), -1.f, 1.f)));
    return best;
}

// The surface is a function of direction, not of texture position, so the same pattern can be
// unrolled into the map and wrapped round the lit market picture without the two drifting apart.
struct Skin {
    const char* name;
    std::function<Rgba(V3)> surface;  // colour at a direction from the ball's centre
    float shine = 0.8f;               // the market picture's highlight: metal shines more
    Rgba glow{0, 0, 0, 0};            // a halo round the market picture (alpha 0: none)
};

// The place in this list decides the number in the file names: drawSkins counts from 1, so the
// first entry becomes ball_tex_1 and ball_skin_1. New skins belong at the end, since inserting one
// earlier renumbers those after it.
std::vector<Skin> skins() {
    // Static so that the lambdas can use the points without capturing them and still find them
    // after this function has returned.
    static const auto dots = spherePoints(14);
    static const auto sparkles = spherePoints(60);
    // A soft step: 1 while x is below `edge`, 0 above it, with a ramp of width w between. For edge
    // 0.28 and w 0.02, x of 0.27, 0.28 and 0.29 give 1, 0.5 and 0.
    auto aa = [](float edge, float x, float w = 0.02f) { return std::clamp((edge - x) / w + 0.5f, 0.f, 1.f); };
    return {
        {"sunny", [](V3 d) { return mixc(kYellow, hex(0xFFD45C), 0.5f - d.y * 0.5f); }},
        {"beach",
         [aa](V3 d) {
             const float lon = std::atan2(d.z, d.x) / (2 * kPi) + 0.5f;
             // At the very end of the range lon is 1 and the floor gives 6; the remainder brings
             // that back to the first segment instead of reading past the array.
             const int seg = static_cast<int>(std::floor(lon * 6.f)) % 6;
             const Rgba cols[6] = {kCoral, kWhite, kBlue, kWhite, kYellow, kWhite};
             const Rgba c = cols[seg];
             // White caps hide the poles, where the segments shrink to points. The blend is 0 up
             // to a height of 0.92, a half at 0.93 and full from 0.94.
             return mixc(c, kWhite, aa(std::abs(d.y), 0.93f) == 0.f ? 0.f : 1.f - aa(0.93f, std::abs(d.y)));
         }},
        {"polka",
         [aa](V3 d) {
             // The dots have a radius of 0.28 radians, about 16 degrees, measured on the ball, so
             // they stay round there even where the flat map stretches them.
             return mixc(kBlue, kWhite, aa(0.28f, nearestAngle(d, dots)));
         }},
        {"checker",
         [](V3 d) {
             const float lon = std::atan2(d.z, d.x) / (2 * kPi) + 0.5f, lat = std::asin(std::clamp(d.y, -1.f, 1.f)) / kPi + 0.5f;
             // Eight columns by four rows. The number of columns has to be even, or two squares of
             // the same colour would meet where longitude wraps round.
             const int a = static_cast<int>(std::floor(lon * 8.f)), b = static_cast<int>(std::floor(lat * 4.f));
             return (a + b) % 2 ? kInk : kCream;
         }},
        {"marble",
         [](V3 d) {
             const float n = fbm({d.x * 2.5f + 3.f, d.y * 2.5f, d.z * 2.5f});
             // The sine crosses zero along bands that the noise bends out of shape, and those
             // crossings become the veins. The fourth power below keeps them thin: at 0 the blend
             // is full, at 0.5 it is down to about 0.08.
             const float vein = std::abs(std::sin((d.x + d.y * 0.6f) * 6.f + n * 9.f));
             return mixc(hex(0xF4EEFF), kLilac, std::pow(1.f - vein, 4.f) * 1.2f);
         }},
        {"tennis",
         [aa](V3 d) {
             // The seam: a curve winding around the ball.
             const float lon = std::atan2(d.z, d.x);
             // Height distance to a wave that goes up and down twice round the ball. The factor of
             // lon has to be whole, or the seam would break where longitude wraps.
             const float seam = std::abs(d.y - 0.55f * std::sin(2.f * lon));
             return mixc(hex(0xD9F27A), kWhite, aa(0.05f, seam));
         }},
        {"melon",
         [](V3 d) {
             const float lon = std::atan2(d.z, d.x);
             // Nine stripes round the ball, made wavy by height. The factor 3 in the blend below
             // steepens the sine, giving clear stripes with a short soft edge.
             const float wave = std::sin(lon * 9.f + 0.6f * std::sin(d.y * 7.f));
             return mixc(hex(0x6FBF73), hex(0x3E8E52), std::clamp(wave * 3.f, 0.f, 1.f));
         }},
        {"galaxy",
         [aa](V3 d) {
             const float n = fbm({d.x * 3.f, d.y * 3.f + 7.f, d.z * 3.f});
             // Stretches the noise about its middle, so more of both colours shows: 0.5 stays 0.5,
             // while 0.3 becomes 0.22 and 0.7 becomes 0.78.
             Rgba c = mixc(hex(0x2C2F6B), hex(0x7A5BC7), n * 1.4f - 0.2f);
             return mixc(c, kWhite, aa(0.035f, nearestAngle(d, sparkles), 0.03f));
         }},
        {"candy",
         [](V3 d) {
             const float lon = std::atan2(d.z, d.x);
             // The height term shifts the four stripes as they climb, which twists them into a
             // spiral. Four is whole, so they close round the ball.
             const float s = std::sin(lon * 4.f + d.y * 6.f);
             return mixc(kPink, kWhite, std::clamp(s * 4.f + 0.5f, 0.f, 1.f));
         }},
        {"mint",
         [](V3 d) {
             // Depends on latitude alone, so the bands are level rings with no seam. asin turns
             // height into an angle, which keeps their width even towards the poles.
             const float band = std::sin(std::asin(std::clamp(d.y, -1.f, 1.f)) * 7.f);
             return mixc(kMint, hex(0xE9FFF4), std::clamp(band * 4.f, 0.f, 1.f));
         }},
        // Metals: a mirrored sky and ground, so the ball reads as polished whichever way it rolls.
        {"chrome",
         [](V3 d) {
             const float wob = 0.08f * std::sin(std::atan2(d.z, d.x) * 3.f);
             // The slightly wavy line where y is 0 is the horizon. Colours jump there on purpose
             // of the pattern: palest just above it, darkest just below, each easing off with
             // distance.
             const float y = d.y + wob;
             if (y > 0.f) return mixc(hex(0xF4F8FF), hex(0x9FB4D6), std::pow(y, 0.6f));
             return mixc(hex(0x5B6170), hex(0xC9CED8), std::clamp(-y * 3.f, 0.f, 1.f) * 0.6f);
         },
         1.f},
        {"gold",
         [](V3 d) {
             // Built like chrome, but the height term also tilts the waves of the horizon.
             const float wob = 0.1f * std::sin(std::atan2(d.z, d.x) * 2.f + d.y * 3.f);
             const float y = d.y + wob;
             if (y > 0.f) return mixc(hex(0xFFF1B8), hex(0xE0A526), std::pow(y, 0.7f));
             return mixc(hex(0x8A5A12), hex(0xD9A03A), std::clamp(-y * 2.5f, 0.f, 1.f) * 0.7f);
         },
         1.f},
        // Glowing ones: their bright parts stay lit in the shade (the material's emission).
        {"lava",
         [](V3 d) {
             const float n = fbm({d.x * 3.5f + 11.f, d.y * 3.5f, d.z * 3.5f});
             // The cracks follow the line where the noise passes 0.5; this is the distance from it
             // in noise units. Up to 0.035 the surface is all hot, from about 0.068 it is all
             // rock, and the hot colour turns from yellow to orange on the way out.
             const float crack = std::abs(n - 0.5f);
             const Rgba rock = mixc(hex(0x2A1E22), hex(0x4A3434), fbm({d.x * 9.f, d.y * 9.f, d.z * 9.f + 4.f}));
             const Rgba hot = mixc(hex(0xFFE27A), hex(0xFF5A1F), crack * 18.f);
             return mixc(hot, rock, std::clamp((crack - 0.035f) * 30.f, 0.f, 1.f));
         },
         0.3f, hex(0xFF7A2E, 0.55f)},
        {"neon",
         [](V3 d) {
             const float lon = std::atan2(d.z, d.x) / (2 * kPi) + 0.5f, lat = std::asin(std::clamp(d.y, -1.f, 1.f)) / kPi + 0.5f;
             // Distance from the middle of a grid cell: 0 in the middle, 0.5 on its border. The
             // larger of the two makes a line along either border, starting to glow at 0.42 and at
             // full strength from 0.47.
             const float gx = std::abs(std::fmod(lon * 12.f, 1.f) - 0.5f), gy = std::abs(std::fmod(lat * 6.f, 1.f) - 0.5f);
             const float line = std::max(gx, gy);
             const Rgba base = mixc(hex(0x14163A), hex(0x241F5C), lat);
             return mixc(base, hex(0x5CF6FF), std::clamp((line - 0.42f) * 20.f, 0.f, 1.f));
         },
         0.5f, hex(0x5CF6FF, 0.6f)},
        {"rainbow",
         [](V3 d) {
             const Rgba bands[6] = {kCoral, kOrange, kYellow, kMint, kBlue, kLilac};
             const float t = (std::asin(std::clamp(d.y + 0.15f * std::sin(std::atan2(d.z, d.x) * 2.f), -1.f, 1.f)) / kPi + 0.5f) * 6.f;
             // At the top pole t can reach 6, one past the last band, hence the clamp. The last
             // band has no successor and blends with itself.
             const int i = std::clamp(static_cast<int>(t), 0, 5), j = std::min(i + 1, 5);
             // A band stays plain for 85 percent of its height and then runs into the next. t =
             // 2.9 is yellow with 0.05 * 7 = 0.35 of mint; at t = 3 the blend is complete, so
             // there is no step.
             return mixc(bands[i], bands[j], std::clamp((t - static_cast<float>(i) - 0.85f) * 7.f, 0.f, 1.f));
         }},
    };
}

// ---- the pictures ----

struct Writer {
    // The folder has to exist already; main creates it before the first save.
    std::string dir;
    int written = 0;
    bool ok = true;
    void save(const Picture& p, const std::string& name) {
        const std::string path = dir + "/" + name + ".png";
        if (p.save(path)) ++written;
        else {
            // A failed file does not stop the others. `ok` stays false from here on, and main
            // turns it into the exit status.
            std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
};

// Widgets drawn near white for tinting. In the nine-sliced ones the rounded corners must fit
// inside the border, or stretching distorts them: the button's body starts at x = 6 and its radius
// is 34, which ends at exactly 40.
void drawButtons(Writer& out) {
    {  // rounded button, nine-sliced (border 40)
        Picture p(128, 128);
        auto body = [](V2 q) { return sdRoundRect(q, {64, 62}, {58, 54}, 34); };
        shadow(p, body, 5.f, 6.f, 0.25f);
        // The same shape four pixels lower. The body painted next covers the rest, leaving a dark
        // strip along the bottom.
        p.paint([](V2 q) { return sdRoundRect(q, {64, 66}, {58, 54}, 34); }, hex(0xD3D8E6));  // lip
        // 8 and 116 are the top and bottom of the body, 62 minus and plus 54; they have to move
        // along when its size changes.
        p.paint(body, [](V2 q) { return raised(q, 8, 116); });
        p.paint([](V2 q) { return sdRoundRect(q, {64, 34}, {44, 14}, 14); }, withAlpha(kWhite, 0.55f), 6.f);  // gloss
        out.save(p, "button");
    }
    {  // round button
        Picture p(128, 128);
        auto body = [](V2 q) { return sdCircle(q, {64, 61}, 56); };
        shadow(p, body, 5.f, 6.f, 0.25f);
        p.paint([](V2 q) { return sdCircle(q, {64, 65}, 56); }, hex(0xD3D8E6));
        p.paint(body, [](V2 q) { return raised(q, 5, 117); });
        p.paint([](V2 q) { return sdRoundRect(q, {64, 30}, {30, 12}, 12); }, withAlpha(kWhite, 0.55f), 6.f);
        out.save(p, "button_round");
    }
    {  // panel, nine-sliced (border 40)
        Picture p(128, 128);
        auto body = [](V2 q) { return sdRoundRect(q, {64, 62}, {56, 54}, 30); };
        shadow(p, body, 5.f, 8.f, 0.22f);
        p.paint(body, kWhite);
        // The outline is the body minus a copy four pixels smaller on all sides. Its radius is
        // also four less, 26 against 30, which keeps the line equally wide round the corners.
        p.paint([](V2 q) { return cut(sdRoundRect(q, {64, 62}, {56, 54}, 30), sdRoundRect(q, {64, 62}, {52, 50}, 26)); },
                hex(0xE8ECF6));
        out.save(p, "panel");
    }
    {  // progress bar pill, nine-sliced (border 16)
        Picture p(64, 32);
        p.paint([](V2 q) { return sdRoundRect(q, {32, 16}, {30, 14}, 14); }, kWhite);
        p.paint([](V2 q) { return sdRoundRect(q, {32, 10}, {24, 4}, 4); }, withAlpha(kWhite, 0.5f), 3.f);
        out.save(p, "bar");
    }
    {  // the market's selection frame: a rounded ring, nine-sliced (border 40)
        Picture p(128, 128);
        p.paint([](V2 q) { return cut(sdRoundRect(q, {64, 64}, {60, 60}, 34), sdRoundRect(q, {64, 64}, {50, 50}, 26)); }, kWhite);
        out.save(p, "frame");
    }
    {  // pager dot and soft glow
        Picture d(64, 64);
        d.paint([](V2 q) { return sdCircle(q, {32, 32}, 26); }, kWhite);
        out.save(d, "dot");
        Picture g(128, 128);
        // The tiny disc is nearly all edge. With a softness of 90 the coverage is about 0.61 at
        // the centre and reaches 0 at 55 pixels from it, inside the 64 available, so the glow is
        // not cut off by the picture's border.
        g.paint([](V2 q) { return sdCircle(q, {64, 64}, 10); }, withAlpha(kWhite, 0.9f), 90.f);
        out.save(g, "glow");
    }
}

void drawStars(Writer& out) {
    // The three stars share these corners, so a full star can replace an empty one without
    // shifting.
    const auto pts = starPoints({64, 68}, 58, 27);
    {
        Picture p(128, 128);
        auto star = [&](V2 q) { return sdPolygon(q, pts, 6.f); };
        shadow(p, star, 4.f, 5.f, 0.25f);
        p.paint(star, kOrange);
        // Adding 5 shrinks the star by five pixels, and the orange below remains visible as a rim.
        p.paint([&](V2 q) { return star(q) + 5.f; }, [](V2 q) { return mixc(hex(0xFFE27A), kGold, (q.y - 10) / 110); });
        // The max of two fields is their overlap. The shine is the part of a circle that lies in
        // the star shrunk by 12, so it cannot spill over the rim.
        p.paint([&](V2 q) { return std::max(star(q) + 12.f, sdCircle(q, {50, 48}, 22)); }, withAlpha(kWhite, 0.6f), 4.f);
        out.save(p, "star_full");
    }
    {
        // The same star in greys, for tinting: gold, silver and bronze come from the colour.
        Picture p(128, 128);
        auto star = [&](V2 q) { return sdPolygon(q, pts, 6.f); };
        shadow(p, star, 4.f, 5.f, 0.25f);
        p.paint(star, hex(0xA8A8A8));
        p.paint([&](V2 q) { return star(q) + 5.f; }, [](V2 q) { return mixc(hex(0xFFFFFF), hex(0xD0D0D0), (q.y - 10) / 110); });
        p.paint([&](V2 q) { return std::max(star(q) + 12.f, sdCircle(q, {50, 48}, 22)); }, withAlpha(kWhite, 0.7f), 4.f);
        out.save(p, "star_tint");
    }
    {
        Picture p(128, 128);
        auto star = [&](V2 q) { return sdPolygon(q, pts, 6.f); };
        p.paint(star, withAlpha(hex(0x9AA3BF), 0.55f));
        p.paint([&](V2 q) { return star(q) + 6.f; }, withAlpha(hex(0xE5E8F2), 0.9f));
        out.save(p, "star_empty");
    }
}

void drawIcons(Writer& out) {
    const V2 c{64, 64};
    // Gives a glyph a canvas of its own and the common icon look. The glyph fields work in a 128
    // by 128 box, which the buttons further down rely on when they shrink one.
    auto save = [&](const char* name, const std::function<float(V2)>& sd) {
        Picture p(128, 128);
        icon(p, sd);
        out.save(p, name);
    };
    save("icon_pause", [](V2 q) {
        return unite(sdRoundRect(q, {46, 64}, {11, 36}, 8), sdRoundRect(q, {82, 64}, {11, 36}, 8));
    });
    // Built once outside the lambda, because the field is evaluated for each pixel, and again for
    // the shadow.
    const std::vector<V2> play{{44, 26}, {100, 64}, {44, 102}};
    save("icon_play", [&](V2 q) { return sdPolygon(q, play, 8.f); });
    save("icon_next", [](V2 q) {
        // The shaft and the two arms end in the same point, and the round ends of the segments
        // merge there into a smooth tip.
        return unite(sdSegment(q, {26, 64}, {98, 64}, 16), unite(sdSegment(q, {98, 64}, {70, 36}, 16), sdSegment(q, {98, 64}, {70, 92}, 16)));
    });
    save("icon_back", [](V2 q) {
        return unite(sdSegment(q, {30, 64}, {102, 64}, 16), unite(sdSegment(q, {30, 64}, {58, 36}, 16), sdSegment(q, {30, 64}, {58, 92}, 16)));
    });
    save("icon_restart", [&](V2 q) {
        // The arc opens at the top; the head sits at its end and points the way it turns.
        const std::vector<V2> head{{52, 8}, {80, 28}, {52, 48}};
        // The arc leaves 0.35 + 0.25 = 0.6 radians open around the top, about 34 degrees, and the
        // arrow head is placed over that gap.
        return unite(sdArc(q, c, 36, 15, -kPi / 2 + 0.35f, 1.5f * kPi - 0.25f), sdPolygon(q, head, 3.f));
    });
    save("icon_home", [](V2 q) {
        const std::vector<V2> roof{{64, 14}, {112, 58}, {16, 58}};
        const float house = unite(sdPolygon(q, roof, 5.f), sdRoundRect(q, {64, 80}, {32, 30}, 8));
        return cut(house, sdRoundRect(q, {64, 94}, {10, 18}, 6));
    });
    save("icon_settings", [&](V2 q) {
        float gear = sdCircle(q, c, 34);
        for (int i = 0; i < 8; ++i) {
            // Turns the sample point instead of the tooth, so a single tooth above the centre
            // serves for all eight. `r` is relative to the centre, so c is added back before
            // measuring.
            const V2 r = rot(q - c, static_cast<float>(i) * kPi / 4.f);
            gear = unite(gear, sdRoundRect(r + c, {64, 22}, {10, 14}, 4));
        }
        return cut(gear, sdCircle(q, c, 14));
    });
    save("icon_market", [](V2 q) {
        const float bag = sdRoundRect(q, {64, 76}, {38, 34}, 10);
        // From pi to 2 pi is the upper half of the circle, since y grows downwards.
        const float handle = sdArc(q, {64, 44}, 18, 9, kPi, 2 * kPi);
        // Stars are what the market takes, so the bag shows one.
        return cut(unite(bag, handle), sdPolygon(q, starPoints({64, 80}, 20, 9), 2.f));
    });
    // Kept by name because it is drawn twice: as a plain icon and, shrunk, on the green round
    // button.
    auto skipGlyph = [](V2 q) {
        const std::vector<V2> a{{28, 30}, {70, 64}, {28, 98}};
        const std::vector<V2> b{{62, 30}, {100, 64}, {62, 98}};
        return unite(unite(sdPolygon(q, a, 5.f), sdPolygon(q, b, 5.f)), sdRoundRect(q, {104, 64}, {6, 32}, 5));
    };
    save("icon_skip", skipGlyph);
    auto camera = [](V2 q) {
        const std::vector<V2> lens{{82, 64}, {112, 44}, {112, 84}};
        return unite(sdRoundRect(q, {52, 64}, {36, 26}, 10), sdPolygon(q, lens, 4.f));
    };
    save("icon_video", camera);
    // Finished round buttons with a white glyph: the video offer (lilac) and, once a video
    // has been watched, the skip (green).
    auto roundButton = [&](const char* name, auto glyph, auto rim, auto light, auto dark) {
        Picture p(128, 128);
        auto body = [](V2 q) { return sdCircle(q, {64, 61}, 56); };
        shadow(p, body, 5.f, 6.f, 0.25f);
        p.paint([](V2 q) { return sdCircle(q, {64, 65}, 56); }, rim);
        p.paint(body, [&](V2 q) { return mixc(light, dark, (q.y - 5) / 112); });
        // To shrink the glyph, the sample point is enlarged about the centre, and the distance is
        // then multiplied by 0.62. Without that last step the field would count in glyph units and
        // the soft edges and the shadow would come out too narrow.
        const auto small = [&](V2 q) { return glyph((q - V2{64, 62}) * (1 / 0.62f) + V2{64, 64}) * 0.62f; };
        shadow(p, small, 2.f, 3.f, 0.3f);
        p.paint(small, kWhite);
        out.save(p, name);
    };
    roundButton("button_video", camera, hex(0xA48FD8), hex(0xDCCFFB), kLilac);
    roundButton("button_skip", skipGlyph, hex(0x3FA66A), hex(0xA8EBC0), kGreen);
    {
        // The camera at full icon size, with the badge and its tick painted over the lower right
        // corner afterwards.
        Picture p(128, 128);
        icon(p, camera);
        auto badge = [](V2 q) { return sdCircle(q, {96, 96}, 24); };
        shadow(p, badge, 2.f, 3.f, 0.3f);
        p.paint(badge, kGreen);
        p.paint([](V2 q) { return unite(sdSegment(q, {85, 96}, {93, 104}, 7), sdSegment(q, {93, 104}, {108, 88}, 7)); }, kWhite);
        out.save(p, "icon_video_on");
    }
    auto note = [](V2 q) {
        const float heads = unite(sdCircle(q, {42, 92}, 15), sdCircle(q, {90, 82}, 15));
        const float stems = unite(sdRoundRect(q, {53, 60}, {5, 32}, 3), sdRoundRect(q, {101, 50}, {5, 32}, 3));
        const std::vector<V2> beam{{48, 26}, {106, 14}, {106, 32}, {48, 44}};
        return unite(unite(heads, stems), sdPolygon(q, beam, 2.f));
    };
    save("icon_music_on", note);
    save("icon_music_off", [&](V2 q) {
        // First a band 22 wide is cut out of the note, then a stroke 11 wide is laid in its
        // middle. The clear gap of about 5.5 on both sides keeps the stroke readable against a
        // glyph of the same white.
        return unite(cut(note(q), sdSegment(q, {20, 20}, {108, 108}, 22)), sdSegment(q, {22, 22}, {106, 106}, 11));
    });
    save("icon_close", [](V2 q) { return unite(sdSegment(q, {34, 34}, {94, 94}, 18), sdSegment(q, {94, 34}, {34, 94}, 18)); });
    save("icon_check", [](V2 q) { return unite(sdSegment(q, {28, 66}, {54, 92}, 18), sdSegment(q, {54, 92}, {102, 38}, 18)); });
    save("lock", [](V2 q) {
        const float body = sdRoundRect(q, {64, 80}, {38, 32}, 10);
        const float shackle = sdArc(q, {64, 48}, 24, 12, kPi, 2 * kPi);
        // The shackle's half ring ends at x = 40 and 88 with a width of 12. These legs have the
        // same positions and width and carry it down into the body.
        const float legs = unite(sdRoundRect(q, {40, 56}, {6, 10}, 0), sdRoundRect(q, {88, 56}, {6, 10}, 0));
        const float hole = unite(sdCircle(q, {64, 74}, 8), sdRoundRect(q, {64, 88}, {4, 10}, 3));
        return cut(unite(unite(body, shackle), legs), hole);
    });
    {  // the sad ball of a lost level: a coloured face, not a white glyph
        Picture p(128, 128);
        auto face = [](V2 q) { return sdCircle(q, {64, 62}, 52); };
        shadow(p, face, 4.f, 6.f, 0.25f);
        p.paint(face, [](V2 q) { return mixc(hex(0xFFE9A8), kGold, (q.y - 10) / 104); });
        p.paint([](V2 q) { return unite(sdCircle(q, {46, 54}, 7), sdCircle(q, {82, 54}, 7)); }, kInk);
        // The centre lies below the mouth and the angles are negative, so the arc is the top of a
        // circle, with its highest point at y = 78: corners down, a frown.
        p.paint([](V2 q) { return sdArc(q, {64, 100}, 22, 7, -kPi * 0.82f, -kPi * 0.18f); }, kInk);
        p.paint([](V2 q) { return sdCircle(q, {88, 70}, 5); }, hex(0x8EC5F5));  // a tear
        p.paint([](V2 q) { return sdRoundRect(q, {48, 30}, {14, 6}, 6); }, withAlpha(kWhite, 0.6f), 4.f);
        out.save(p, "icon_ball_sad");
    }
    {  // boom: a burst for the loss picture
        Picture p(128, 128);
        const auto burst = starPoints(c, 60, 34, 10);
        auto b = [&](V2 q) { return sdPolygon(q, burst, 4.f); };
        shadow(p, b, 3.f, 5.f, 0.25f);
        p.paint(b, kCoral);
        p.paint([&](V2 q) { return sdPolygon(q, starPoints(c, 42, 24, 10), 4.f); }, kYellow);
        p.paint([](V2 q) { return sdCircle(q, {64, 64}, 14); }, kWhite);
        out.save(p, "icon_boom");
    }
}

// Opaque tiles are filled edge to edge first, and details are painted on top. Where noise is used,
// its third coordinate is a fixed number that picks a different slice for each material, so their
// patterns differ.
void drawTiles(Writer& out) {
    {  // two-tone checker: 2 × 2 squares per repeat, for tiled cubes
        Picture p(128, 128);
        p.fill([](V2 q) {
            // True when both halves agree, which is the upper left and the lower right square.
            const bool a = (q.x < 64) == (q.y < 64);
            Rgba c = a ? hex(0xFFFFFF) : hex(0xDCE6F7);
            // A soft bevel at the square edges keeps large floors from looking flat.
            const float ex = std::fmod(q.x, 64.f), ey = std::fmod(q.y, 64.f);
            // Distance to the nearest side of the 64-pixel square. The blend below goes from the
            // darker edge colour to the plain one within three pixels.
            const float e = std::min({ex, ey, 64.f - ex, 64.f - ey});
            return mixc(hex(0xC4CFE4), c, std::clamp(e / 3.f, 0.f, 1.f));
        });
        out.save(p, "checker");
    }
    {  // grass
        Picture p(128, 128);
        p.fill([](V2 q) {
            const float n = fbm({q.x / 18.f, q.y / 18.f, 1.f});
            return mixc(hex(0x8FD694), hex(0x6DBF7A), n);
        });
        out.save(p, "tile_grass");
    }
    {  // wooden planks
        Picture p(128, 128);
        p.fill([](V2 q) {
            // Four planks of 32 pixels. The plank number also moves the noise slice in the next
            // line, so the grain does not run on from one plank to the next. Dividing x by 40 but
            // y by 4 stretches the grain along the plank.
            const int plank = static_cast<int>(q.y / 32.f);
            const float grain = fbm({q.x / 40.f, q.y / 4.f, static_cast<float>(plank) * 5.f});
            Rgba c = mixc(hex(0xF1C68E), hex(0xD9A465), grain);
            const float ey = std::fmod(q.y, 32.f);
            return mixc(hex(0xB98650), c, std::clamp(std::min(ey, 32.f - ey) / 2.f, 0.f, 1.f));
        });
        out.save(p, "tile_wood");
    }
    {  // soft stone bricks
        Picture p(128, 128);
        // The fill is the mortar. A brick is 58 by 26 in a cell of 64 by 32, which leaves joints
        // of 6 pixels.
        p.fill([](V2) { return hex(0xC3C7D6); });
        for (int row = 0; row < 4; ++row)
            for (int col = -1; col < 3; ++col) {
                const float x = static_cast<float>(col) * 64.f + (row % 2 ? 32.f : 0.f) + 32.f, y = static_cast<float>(row) * 32.f + 16.f;
                // Bricks in the shifted rows cross the picture's border. Copies one tile width to
                // the left and right supply the half that is cut off, so the rows join when the
                // tile repeats.
                for (float dx : {-128.f, 0.f, 128.f})
                    p.paint([=](V2 q) { return sdRoundRect(q, {x + dx, y}, {29, 13}, 6); },
                            [=](V2 q) { return mixc(hex(0xE9EBF3), hex(0xD6D9E5), (q.y - y + 13) / 26); });
            }
        out.save(p, "tile_stone");
    }
    {  // ice
        Picture p(128, 128);
        p.fill([](V2 q) {
            const float n = fbm({q.x / 30.f, q.y / 30.f, 9.f});
            return mixc(hex(0xE6F6FF), hex(0xB8E1FF), n);
        });
        out.save(p, "tile_ice");
    }
    {  // speed strip: a teal tile with a bright chevron pointing up the texture (+v), one a unit
        Picture p(128, 128);
        p.fill([](V2 q) {
            const float n = fbm({q.x / 26.f, q.y / 26.f, 4.f});
            return mixc(hex(0x3FC9BE), hex(0x2FB3AA), n);
        });
        auto arms = [](V2 q) { return unite(sdSegment(q, {22, 92}, {64, 40}, 24), sdSegment(q, {106, 92}, {64, 40}, 24)); };
        // Subtracting 5 from y moves the chevron five pixels down. Painted first in a dark tone,
        // it is left as an edge below the bright one.
        p.paint([&](V2 q) { return arms(q + V2{0, -5}); }, withAlpha(hex(0x1E7F79), 0.6f), 3.f);
        p.paint(arms, [](V2 q) { return mixc(hex(0xFFF3A6), kGold, (q.y - 30) / 70); });
        out.save(p, "tile_speed");
    }
    {  // warning stripes for what kills: yellow and ink diagonals, two pairs a repeat
        Picture p(128, 128);
        p.fill([](V2 q) {
            // Lines where x + y is constant are diagonals. The period of 64 goes into 128 exactly
            // twice, so the stripes meet across the tile's borders.
            const float d = std::fmod(q.x + q.y, 64.f);
            const float edge = std::min({d, std::fabs(d - 32.f), 64.f - d});
            const bool yellow = d < 32.f;
            const Rgba a = yellow ? hex(0xFFC83D) : hex(0x2B2F3A), b = yellow ? hex(0x2B2F3A) : hex(0xFFC83D);
            // Right on a border both colours are mixed half and half, whichever side the pixel is
            // on, and 1.5 steps of d away the stripe is pure: d = 32 is the mix, d = 33.5 plain
            // ink.
            return mixc(mixc(a, b, 0.5f), a, std::clamp(edge / 1.5f, 0.f, 1.f));
        });
        out.save(p, "tile_hazard");
    }
    {  // a glow's fade: opaque at the bottom of the texture (v 0), clear at its top
        Picture p(8, 64);
        p.fill([](V2 q) {
            // Image rows run downwards while v runs upwards, hence the flip. Alpha falls faster
            // than a straight line: nearly 1 in the bottom row, about 0.33 halfway up, close to 0
            // at the top.
            const float v = 1.f - q.y / 64.f;
            return withAlpha(kWhite, std::pow(1.f - v, 1.6f));
        });
        out.save(p, "glow_fade");
    }
}

void drawSkins(Writer& out) {
    int id = 1;
    for (const Skin& s : skins()) {
        // The surface map: u around the ball, v from the bottom pole to the top one.
        Picture map(256, 128);
        map.fill([&](V2 q) {
            // Image row 0 is the top pole. 256 by 128 covers 360 by 180 degrees, so a pixel spans
            // about 1.4 degrees both ways.
            const float lon = q.x / 256.f * 2 * kPi, lat = (0.5f - q.y / 128.f) * kPi;
            // The y axis runs through the poles, and the result has length 1, as the surface
            // functions expect.
            const V3 d{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            return s.surface(d);
        });
        out.save(map, "ball_tex_" + std::to_string(id));

        // The market picture: the same ball, lit, with a soft shadow.
        Picture icon(128, 128);
        icon.paint([](V2 q) { return sdRoundRect(q, {64, 116}, {40, 6}, 6); }, withAlpha(kInk, 0.18f), 6.f);
        // The halo's edge is 22 wide, so it fades out 11 pixels beyond its radius of 54. It has to
        // be painted before the ball, which covers its middle.
        if (s.glow.a > 0.f) icon.paint([](V2 q) { return sdCircle(q, {64, 60}, 54); }, s.glow, 22.f);
        icon.paint([](V2 q) { return sdCircle(q, {64, 60}, 52); }, [&](V2 q) {
            // Brings the disc to the range -1 to 1 and turns y upwards, as in the surface
            // functions.
            const float x = (q.x - 64) / 52, y = -(q.y - 60) / 52;
            // Pixels on the soft rim lie slightly outside the unit circle, where the root would be
            // taken of a negative number. With z at 0, norm3 pulls them back onto the ball.
            const float z = std::sqrt(std::max(0.f, 1.f - x * x - y * y));
            const V3 n = norm3({x, y, z});
            // Turned a little so the pattern shows from an angle.
            const V3 d{n.x * 0.94f + n.z * 0.34f, n.y, -n.x * 0.34f + n.z * 0.94f};
            // A second turn tips the pattern forward. The factors of both turns are rounded, 0.95
            // and 0.3 for example, so the length is no longer exactly 1 and is restored here.
            // Lighting keeps using the unturned `n`, so the light stays put.
            Rgba c = s.surface(norm3({d.x, d.y * 0.95f + d.z * 0.3f, d.z * 0.95f - d.y * 0.3f}));
            // Maps the cosine from -1..1 to 0..1, so the side facing away still gets some shading
            // instead of going flat black.
            const float light = std::clamp(dot3(n, norm3({-0.4f, 0.6f, 0.7f})) * 0.5f + 0.5f, 0.f, 1.f);
            // Even at light 0 a fifth of the way back from the darkened colour remains. From about
            // 0.9 upwards the sum passes 1 and mixc clamps it to the plain colour.
            c = mixc(mixc(c, kInk, 0.35f), c, light * light + 0.2f);
            // The high power makes a small spot: a cosine of 0.95 already drops to about 0.13. The
            // skin's `shine` then sets how white it gets.
            const float shine = std::pow(std::max(0.f, dot3(n, norm3({-0.35f, 0.55f, 0.76f}))), 40.f);
            return mixc(c, kWhite, shine * s.shine);
        });
        out.save(icon, "ball_skin_" + std::to_string(id));
        ++id;
    }
}


// The checkpoint button, drawn at its size on the loss screen (400 × 90 layout units, so no
// nine-slicing): blue with a lilac video badge while an interstitial has to unlock it, green
// with a white flag once it is unlocked.
void drawCheckpointButtons(Writer& out) {
    auto camera = [](V2 q) {
        const std::vector<V2> lens{{82, 64}, {112, 44}, {112, 84}};
        return unite(sdRoundRect(q, {52, 64}, {36, 26}, 10), sdPolygon(q, lens, 4.f));
    };
    auto flag = [](V2 q) {
        const std::vector<V2> cloth{{50, 24}, {104, 42}, {50, 62}};
        return unite(sdRoundRect(q, {44, 66}, {6, 44}, 4), sdPolygon(q, cloth, 4.f));
    };
    // Both states share this layout, so they can be swapped without anything moving. The glyph is
    // scaled by 0.36 as in roundButton: its 128 box becomes about 46 pixels, inside a badge 62
    // wide.
    auto draw = [&](const char* name, Rgba light, Rgba dark, Rgba badgeRim, Rgba badge, auto glyph) {
        Picture p(400, 96);
        auto body = [](V2 q) { return sdRoundRect(q, {200, 45}, {194, 40}, 38); };
        shadow(p, body, 4.f, 6.f, 0.25f);
        // The lip takes its tone from the button's own dark colour with a quarter of ink, so a new
        // colour pair needs no third value for it.
        p.paint([](V2 q) { return sdRoundRect(q, {200, 50}, {194, 40}, 38); }, mixc(dark, kInk, 0.25f));  // lip
        p.paint(body, [&](V2 q) { return mixc(light, dark, (q.y - 6) / 80); });
        p.paint([](V2 q) { return sdRoundRect(q, {200, 22}, {170, 9}, 9); }, withAlpha(kWhite, 0.4f), 6.f);  // gloss
        auto disc = [](V2 q) { return sdCircle(q, {48, 45}, 31); };
        p.paint([](V2 q) { return sdCircle(q, {48, 47}, 33); }, badgeRim);
        p.paint(disc, badge);
        // The glyph, drawn for a 128 box, shrunk into the badge.
        const auto small = [&](V2 q) { return glyph((q - V2{48, 45}) * (1 / 0.36f) + V2{64, 64}) * 0.36f; };
        shadow(p, small, 1.5f, 2.f, 0.3f);
        p.paint(small, kWhite);
        out.save(p, name);
    };
    // Rim and badge colours come after the two body colours, all of type Rgba, so a swapped order
    // would compile without a word.
    draw("button_checkpoint", hex(0x9CCBF7), hex(0x5B9BE8), hex(0x8E78CC), kLilac, camera);
    draw("button_checkpoint_on", hex(0xA8EBC0), hex(0x3FA66A), hex(0x2F8A55), hex(0x56B877), flag);
}

// The tap hint: a white hand pointing up with its finger, and the ring that spreads under it.
void drawHint(Writer& out) {
    {
        Picture p(256, 256);
        // The parts overlap and are united into one field, so the outline and the shadow follow
        // the whole hand and no lines appear between finger, palm and thumb.
        auto hand = [](V2 q) {
            const float finger = sdRoundRect(q, {112, 84}, {19, 62}, 19);
            const float palm = sdRoundRect(q, {136, 176}, {58, 52}, 34);
            const float knuckles = unite(unite(sdCircle(q, {150, 132}, 19), sdCircle(q, {182, 140}, 18)), sdCircle(q, {204, 156}, 15));
            const float thumb = sdSegment(q, {92, 178}, {64, 138}, 34);
            const float wrist = sdRoundRect(q, {148, 232}, {44, 18}, 10);
            return unite(unite(unite(finger, palm), unite(knuckles, thumb)), wrist);
        };
        shadow(p, hand, 6.f, 8.f, 0.35f);
        // Taking 5 off grows the hand by five pixels on all sides. The white hand painted next
        // covers the inside and leaves the ink as an outline around it.
        p.paint([&](V2 q) { return hand(q) - 5.f; }, kInk);  // outline
        p.paint(hand, [](V2 q) { return mixc(kWhite, hex(0xE3E8F4), (q.y - 20) / 220); });
        p.paint([](V2 q) { return sdRoundRect(q, {112, 36}, {11, 9}, 8); }, hex(0xF7D9E2));  // the nail
        // Fold lines between the bent fingers and the cuff.
        p.paint([](V2 q) { return unite(sdSegment(q, {166, 120}, {166, 148}, 4), sdSegment(q, {194, 132}, {194, 156}, 4)); },
                withAlpha(kInk, 0.5f));
        // Painted after the hand, so the blue cuff covers the wrist and the lower end of the
        // outline.
        p.paint([](V2 q) { return sdRoundRect(q, {148, 236}, {46, 14}, 8); }, kBlue);
        out.save(p, "hint_hand");
    }
    {
        Picture p(256, 256);
        // The absolute value turns the disc's edge into the centre of a ring, and 9 is half its
        // width: it covers radii 95 to 113. The fainter ring below covers 74 to 82.
        p.paint([](V2 q) { return std::abs(sdCircle(q, {128, 128}, 104)) - 9.f; }, kWhite, 2.f);
        p.paint([](V2 q) { return std::abs(sdCircle(q, {128, 128}, 78)) - 4.f; }, withAlpha(kWhite, 0.6f), 2.f);
        out.save(p, "hint_ring");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Writer out;
    out.dir = argc > 1 ? argv[1] : std::string(TAPWORKS_ASSET_DIR) + "/textures";
    // An error here is not checked on its own: if the folder cannot be made, the first save fails
    // and Writer reports it.
    std::error_code ec;
    std::filesystem::create_directories(out.dir, ec);
    // The calls share nothing but `out`, and each picture has its own canvas, so their order has
    // no effect on the files.
    drawButtons(out);
    drawStars(out);
    drawIcons(out);
    drawCheckpointButtons(out);
    drawHint(out);
    drawTiles(out);
    drawSkins(out);
    std::printf("make_textures: %d pictures in %s\n", out.written, out.dir.c_str());
    return out.ok ? 0 : 1;
}
