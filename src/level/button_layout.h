#pragma once
// Where a HUD button's rectangle sits in its parent. The level controller keeps the play
// layouts of two buttons and swaps them on a loss with a checkpoint.
#include "platform/handle.h"
#include "platform/math.h"

namespace tw {
class SceneObject;
}

struct ButtonLayout {
    tw::Vec2 anchorMax{0.f}, anchorMin{0.f}, pivot{0.f}, anchoredPosition{0.f};
};

// Copies the rectangle of `button` into `layout`; an object without one leaves it as it was.
void saveLayout(const tw::Handle<tw::SceneObject>& button, ButtonLayout& layout);
// Puts the rectangle of `button` where `layout` says; passed over without a rectangle.
void restoreLayout(const tw::Handle<tw::SceneObject>& button, const ButtonLayout& layout);
