#pragma once
// A horizontal bar showing a value between minValue and maxValue: the fill rectangle
// stretches from the left edge to the value's share, the handle sits at that share.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/registry.h"

namespace tw {

class RectTransform;

class Slider final : public Component {
public:
    static void describe(TypeBuilder<Slider>& t);

    float value() const { return value_; }
    // Clamped to [minValue, maxValue]; moves the fill and the handle at once.
    void setValue(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    // The value's share of the range, 0..1 (0 for an empty range).
    float normalizedValue() const;

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    void awake() override;

private:
    void updateVisuals();
    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    float value_ = 0.f;
};

}  // namespace tw
