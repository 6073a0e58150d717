#pragma once
// The "boom" picture of a game-over hazard: shown at once, then wanders about every frame.
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class yoba_boom_increaser : public tw::Component {
public:
    tw::Handle<tw::Image> yob_image_pref;
    bool yobaAdded = false;
    float bumbRange = 100.f;

    void update() override;
    // Shows the boom picture; from then on it wanders every frame.
    void addYoba();

    static void describe(tw::TypeBuilder<yoba_boom_increaser>& t);
};
