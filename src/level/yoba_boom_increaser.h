#pragma once
// The "boom" picture of a game-over hazard: shown at once, then wanders about every frame.
#include "platform/anim/animator.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class yoba_boom_increaser : public tw::Component {
public:
    tw::Handle<tw::Image> yob_image_pref;
    bool yobaAdded = false;
    float bumbRange = 100.f;
    // A screen flash played with the picture (its animator's "flash" trigger); may be empty.
    tw::Handle<tw::Animator> flashRef;

    void update() override;
    // Shows the boom picture; from then on it wanders every frame.
    void addYoba();

    static void describe(tw::TypeBuilder<yoba_boom_increaser>& t);
};
