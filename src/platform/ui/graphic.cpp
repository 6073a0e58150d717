/*
 * Start-up checks, field registration and animation access for drawn widgets. A graphic that wakes
 * without a RectTransform only logs a warning and carries on, and a Text then also repairs its
 * font size. Image and Text each register the colour and raycast flag they inherit from Graphic.
 */
#include "platform/ui/graphic.h"

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace tw {

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

void Graphic::awake() {
    if (!rectTransform())
        engine().log().warning((type() ? type()->name : std::string("graphic")) + " on '" + object().path() +
                               "' has no RectTransform; it is neither drawn nor hit");
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite_)
        .field<Color>("color", &Image::color_)
        .field<bool>("raycastTarget", &Image::raycastTarget_);
}
TW_COMPONENT(Image);

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field<Color>("color", &Text::color_)
        .field<bool>("raycastTarget", &Text::raycastTarget_);
}
TW_COMPONENT(Text);

void Text::awake() {
    Graphic::awake();
    // Checks only the value present at awake: -3 becomes 14, the same size a new Text starts with.
    if (fontSize_ <= 0) {
        engine().log().warning("Text on '" + object().path() + "': field 'fontSize' must be positive, got " +
                               std::to_string(fontSize_) + "; using 14");
        fontSize_ = 14;
    }
}

bool Graphic::setAnimatedFloat(const std::string& property, float value) {
    // Writes one channel of color_ and leaves tint_ alone, so a fade still multiplies with a
    // button's tint. An unknown name returns false and changes nothing.
    if (property == "alpha" || property == "color.a") color_.a = value;
    else if (property == "color.r") color_.r = value;
    else if (property == "color.g") color_.g = value;
    else if (property == "color.b") color_.b = value;
    else return false;
    return true;
}

}  // namespace tw
