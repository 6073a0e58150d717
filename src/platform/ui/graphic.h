#pragma once
// Drawn widgets: a coloured rectangle with an optional sprite (Image) and a label (Text).
// Both need a RectTransform on their object; an enabled one under an active canvas is drawn
// and, with raycastTarget set, catches the pointer.
#include <string>

#include "platform/anim/animated_float.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ui/ui_types.h"

namespace tw {

class RectTransform;

class Graphic : public Component, public AnimatedFloatTarget {
public:
    // Animation clips fade a graphic through "alpha" (also "color.r", "color.g", "color.b").
    bool setAnimatedFloat(const std::string& property, float value) override;
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    // A button's state tint; drawn colour = color() * tint(). White when no button tints it.
    const Color& tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }
    Color drawnColor() const { return color_ * tint_; }

    RectTransform* rectTransform() const;
    void awake() override;

protected:
    Color color_{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget_ = true;
    Color tint_{1.f, 1.f, 1.f, 1.f};
};

class Image final : public Graphic {
public:
    static void describe(TypeBuilder<Image>& t);
    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite s) { sprite_ = std::move(s); }

private:
    Sprite sprite_;
};

class Text : public Graphic {
public:
    Text() { color_ = Color(0.196f, 0.196f, 0.196f, 1.f); }
    static void describe(TypeBuilder<Text>& t);

    const std::string& text() const { return text_; }
    void setText(std::string s) { text_ = std::move(s); }
    // In layout units; the canvas scale turns it into pixels.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    void awake() override;

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace tw
