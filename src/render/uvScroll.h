#pragma once
// Slides the texture of this object's material along, so a surface reads as moving (the speed
// strip's chevrons run the way it throws). The offset is worked out from game time, not added
// up, so several objects sharing the material agree and a pause stops it.
#include "platform/registry.h"

class uvScroll : public tw::Component {
public:
    tw::Vec2 speed{0.f, 1.f};  // texture repeats a second

    void update() override;
    static void describe(tw::TypeBuilder<uvScroll>& t);
};
