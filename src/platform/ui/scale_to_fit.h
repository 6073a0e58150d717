#pragma once
// Scales its object uniformly so that its rectangle, with a margin around it, fits inside
// its parent's rectangle: a panel or a button group laid out for one screen shape then fits
// every other, from tall phones to wide monitors. Applied whenever the rectangle is laid out.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace tw {

class ScaleToFit final : public Component {
public:
    static void describe(TypeBuilder<ScaleToFit>& t);

    // Layout units of the parent kept free on each side (x: left and right, y: bottom and top).
    Vec2 margin{0.f};
    // Never larger than this (1: only ever shrinks).
    float maxScale = 1.f;
    // On a screen taller than 16:9 (portrait phones), grow by this share of how much taller it
    // is, up to maxScale: corner buttons laid out for a wide screen stay a thumb's size on a
    // tall one. 0: size only by the parent.
    float growOnTall = 0.f;

    // The scale that fits a rectangle of `size` into `parentSize` on a `screen` of pixels.
    float fitScale(Vec2 size, Vec2 parentSize, Vec2 screen) const;
    // Sets the object's local scale for these sizes (unchanged values are not rewritten).
    void fit(Vec2 size, Vec2 parentSize);
};

}  // namespace tw
