#include "platform/ads/ad_card.h"

#include <algorithm>
#include <cmath>

namespace tw::ads {

namespace {
// Laid out on 1280 × 720 and scaled to the screen; the panel is 900 wide, so a portrait
// screen scales it to fit its width, not its height.
float unit(Vec2 screen) { return std::max(0.1f, std::min(screen.x / 960.f, screen.y / 720.f)); }

UiDrawItem image(Rect r, Color c, std::string sprite = {}) {
    UiDrawItem i;
    i.kind = UiDrawItem::Kind::Image;
    i.rect = r;
    i.color = c;
    i.sprite = std::move(sprite);
    return i;
}

UiDrawItem label(Rect r, std::string text, float size, Color c) {
    UiDrawItem i;
    i.kind = UiDrawItem::Kind::Text;
    i.rect = r;
    i.text = std::move(text);
    i.fontSize = size;
    i.color = c;
    i.alignment = TextAnchor::MiddleCenter;
    return i;
}

Rect centred(Vec2 c, Vec2 size) { return {c.x - size.x / 2.f, c.y - size.y / 2.f, size.x, size.y}; }
}  // namespace

AdCard::AdCard(AdKind kind, AdCreative creative, double seconds)
    : kind_(kind), creative_(std::move(creative)), remaining_(seconds) {}

bool AdCard::advance(double dt) {
    remaining_ -= dt;
    // Frames are 1/30 s exactly as doubles are not; a hair left counts as over.
    return remaining_ <= 1e-6;
}

int AdCard::secondsShown() const { return std::max(0, static_cast<int>(std::ceil(remaining_ - 1e-6))); }

Rect AdCard::closeButton(Vec2 screen) const {
    const float u = unit(screen);
    return centred({screen.x - 64.f * u, screen.y - 64.f * u}, {84.f * u, 84.f * u});
}

std::vector<UiDrawItem> AdCard::drawItems(Vec2 screen) const {
    const float u = unit(screen);
    const Vec2 mid = screen * 0.5f;
    const Color bg(creative_.background[0], creative_.background[1], creative_.background[2], creative_.background[3]);
    const Color white(1.f), ink(0.16f, 0.18f, 0.24f, 1.f);
    std::vector<UiDrawItem> items;
    items.push_back(image({0.f, 0.f, screen.x, screen.y}, bg));
    // A light panel with the picture, the title and the line below it.
    items.push_back(image(centred({mid.x, mid.y - 10.f * u}, {900.f * u, 520.f * u}), Color(1.f, 1.f, 1.f, 0.94f), "panel"));
    items.push_back(image(centred({mid.x, mid.y + 90.f * u}, {240.f * u, 240.f * u}), white, creative_.picture));
    items.push_back(label(centred({mid.x, mid.y - 90.f * u}, {860.f * u, 80.f * u}), creative_.title, 54.f * u, ink));
    items.push_back(label(centred({mid.x, mid.y - 170.f * u}, {860.f * u, 60.f * u}), creative_.body, 28.f * u,
                          Color(0.35f, 0.38f, 0.45f, 1.f)));
    // "Ad" in the top left, as every store asks; the countdown and the close button top right.
    items.push_back(image(centred({70.f * u, screen.y - 50.f * u}, {84.f * u, 44.f * u}), Color(1.f, 0.85f, 0.3f, 1.f), "panel"));
    items.push_back(label(centred({70.f * u, screen.y - 50.f * u}, {84.f * u, 44.f * u}), "Ad", 28.f * u, ink));
    const Vec2 count{screen.x - 164.f * u, screen.y - 64.f * u};
    items.push_back(image(centred(count, {84.f * u, 84.f * u}), Color(0.f, 0.f, 0.f, 0.45f), "button_round"));
    items.push_back(label(centred(count, {84.f * u, 84.f * u}), std::to_string(secondsShown()), 38.f * u, white));
    const Rect close = closeButton(screen);
    items.push_back(image(close, Color(0.f, 0.f, 0.f, 0.45f), "button_round"));
    items.push_back(image(centred(close.center(), close.size() * 0.55f), white, "icon_close"));
    return items;
}

}  // namespace tw::ads
