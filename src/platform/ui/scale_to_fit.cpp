/*
 * Chooses one scale for x and y as the smallest of a cap, an optional growth for tall screens and
 * the room the parent leaves on each axis.
 */
#include "platform/ui/scale_to_fit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace tw {

void ScaleToFit::describe(TypeBuilder<ScaleToFit>& t) {
    t.field("margin", &ScaleToFit::margin)
        .field("maxScale", &ScaleToFit::maxScale)
        .field("growOnTall", &ScaleToFit::growOnTall);
}
TW_COMPONENT(ScaleToFit);

float ScaleToFit::fitScale(Vec2 size, Vec2 parentSize, Vec2 screen) const {
    const Vec2 room = parentSize - 2.f * margin;
    const float most = maxScale > 0.f ? maxScale : 1.f;
    float s = most;
    if (growOnTall > 0.f && screen.x > 0.f && screen.y > 0.f) {
        const float tallness = (screen.y / screen.x) / (9.f / 16.f);  // 1 at 16:9, 3.16 at 9:16
        // With growOnTall 0.5 at 9:16 this is 1 + 0.5 * 2.16 = 2.08, if maxScale allows it. Wider
        // screens than 16:9 stay at 1 instead of shrinking.
        s = std::min(most, std::max(1.f, 1.f + growOnTall * (tallness - 1.f)));
    }
    // An empty parent (no screen yet) or an empty rectangle leaves the scale alone.
    if (size.x > 0.f && room.x > 0.f) s = std::min(s, room.x / size.x);
    // A 400 x 300 rectangle in a room of 1000 x 240 gets min(2.5, 0.8) = 0.8 when the cap is 1.
    if (size.y > 0.f && room.y > 0.f) s = std::min(s, room.y / size.y);
    return s;
}

void ScaleToFit::fit(Vec2 size, Vec2 parentSize) {
    const float s = fitScale(size, parentSize, engine().screenSize());
    const Vec3 want(s, s, transform().localScale().z);
    if (transform().localScale() != want) transform().setLocalScale(want);
}

}  // namespace tw
