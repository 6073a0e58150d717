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

void Slider::updateVisuals() {
    const float share = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->setAnchorMin({0.f, fill->anchorMin().y});
        fill->setAnchorMax({share, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->setAnchorMin({share, handle->anchorMin().y});
        handle->setAnchorMax({share, handle->anchorMax().y});
    }
}

}  // namespace tw
