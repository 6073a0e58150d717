#pragma once
// Value types of the UI toolkit: screen rectangles, sprite references and text alignment,
// with the codecs that load them from scene files.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/registry.h"

namespace tw {

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates. Widget
// rectangles are in screen pixels with the origin bottom left; GUI rectangles (Gui::label)
// are given with the origin top left, as the immediate-mode GUI has always had them.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    static Rect fromMinMax(Vec2 a, Vec2 b) {
        const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a press exactly on a border still hits.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// A picture by name; the renderer finds it as `sprites/<name>.png` in the asset folder and
// draws a plain quad in the widget's colour when it has none. Empty: no picture.
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

const char* textAnchorName(TextAnchor a);
std::optional<TextAnchor> parseTextAnchor(std::string_view name);

// Sprites are written as their name: "ball_gold"; null or "" for none.
template <>
struct FieldCodec<Sprite> {
    static const char* typeName() { return "sprite"; }
    static void load(Sprite& s, const Json& j, LoadContext& ctx);
    static void copy(const Sprite& s, Sprite& d, const CloneMap&) { d = s; }
};

// Alignments are written by name: "MiddleCenter".
template <>
struct FieldCodec<TextAnchor> {
    static const char* typeName() { return "text alignment"; }
    static void load(TextAnchor& a, const Json& j, LoadContext& ctx);
    static void copy(const TextAnchor& s, TextAnchor& d, const CloneMap&) { d = s; }
};

}  // namespace tw
