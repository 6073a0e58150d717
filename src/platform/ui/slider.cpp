#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace tw {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect);
}
TW_COMPONENT(Slider);

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.f;
    return clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::setValue(float v) {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    value_ = std::isnan(v) ? lo : std::clamp(v, lo, hi);  // a 0/0 share must not poison the bar
    updateVisuals();
}

void Slider::setMinValue(float v) {
    minValue_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    setValue(value_);
}

void Slider::awake() { setValue(value_); }

namespace {
// An anchor already where it should be is left alone: a bar moved every frame would otherwise
// lay out its unmoved edges again each time.
void place(RectTransform& r, float minX, float maxX) {
    if (r.anchorMin().x != minX) r.setAnchorMin({minX, r.anchorMin().y});
    if (r.anchorMax().x != maxX) r.setAnchorMax({maxX, r.anchorMax().y});
}
}  // namespace

void Slider::updateVisuals() {
    const float share = normalizedValue();
    if (RectTransform* fill = fillRect.get()) place(*fill, 0.f, share);
    if (RectTransform* handle = handleRect.get()) place(*handle, share, share);
}

}  // namespace tw
