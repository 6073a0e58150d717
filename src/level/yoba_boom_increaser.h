#pragma once
// The "boom" picture of a game-over hazard: shown at once, then wanders about every frame.
// A restart or a checkpoint return hides it again and puts it back where it started.
#include "level/levelInterface.h"
#include "platform/anim/animator.h"
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class levelManager;

class yoba_boom_increaser : public tw::Component, public levelInterface {
public:
    tw::Handle<tw::Image> yob_image_pref;
    bool yobaAdded = false;
    float bumbRange = 100.f;
    // A screen flash played with the picture (its animator's "flash" trigger); may be empty.
    tw::Handle<tw::Animator> flashRef;

    tw::Handle<levelManager> lvlMngrRef;
    // The picture as the level starts, so a reset can put it back.
    tw::Vec2 startAnchoredPosition{0.f};
    float startAlpha = 0.f;

    void start() override;
    void update() override;
    void goToCheckPointHandle() override { hideYoba(); }
    void retryHandle() override { hideYoba(); }
    // Hides the picture and puts it back in its start place; it wanders no more.
    void hideYoba();
    // Shows the boom picture; from then on it wanders every frame.
    void addYoba();

    static void describe(tw::TypeBuilder<yoba_boom_increaser>& t);
};
