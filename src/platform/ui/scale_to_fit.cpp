#include "platform/ui/scale_to_fit.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace tw {

void ScaleToFit::describe(TypeBuilder<ScaleToFit>& t) {
    t.field("margin", &ScaleToFit::margin).field("maxScale", &ScaleToFit::maxScale);
}
TW_COMPONENT(ScaleToFit);

float ScaleToFit::fitScale(Vec2 size, Vec2 parentSize) const {
    const Vec2 room = parentSize - 2.f * margin;
    float s = maxScale > 0.f ? maxScale : 1.f;
    // An empty parent (no screen yet) or an empty rectangle leaves the scale alone.
    if (size.x > 0.f && room.x > 0.f) s = std::min(s, room.x / size.x);
    if (size.y > 0.f && room.y > 0.f) s = std::min(s, room.y / size.y);
    return s;
}

void ScaleToFit::fit(Vec2 size, Vec2 parentSize) {
    const float s = fitScale(size, parentSize);
    const Vec3 want(s, s, transform().localScale().z);
    if (transform().localScale() != want) transform().setLocalScale(want);
}

}  // namespace tw
