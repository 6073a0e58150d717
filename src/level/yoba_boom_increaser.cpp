/*
 * Drives a picture through its alpha and position while its object stays active. start records
 * both values, addYoba makes the picture opaque and sets yobaAdded, and update then adds a random
 * step per frame until hideYoba clears the flag and restores what start recorded.
 */
#include "level/yoba_boom_increaser.h"

#include "level/level_clients.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

void yoba_boom_increaser::describe(tw::TypeBuilder<yoba_boom_increaser>& t) {
    t.field("yob_image_pref", &yoba_boom_increaser::yob_image_pref)
        .field("bumbRange", &yoba_boom_increaser::bumbRange)
        .field("flashRef", &yoba_boom_increaser::flashRef)
        .call("addYoba", &yoba_boom_increaser::addYoba);
}
TW_COMPONENT(yoba_boom_increaser);

void yoba_boom_increaser::start() {
    if (tw::Image* img = yob_image_pref.get()) {
        // Has to be read before the first addYoba, which overwrites the alpha with 1; hideYoba
        // hides the picture by going back to this value.
        startAlpha = img->color().a;
        if (tw::RectTransform* r = img->rectTransform()) startAnchoredPosition = r->anchoredPosition();
    }
    // Not a resettable piece of the level as such, but a boom left up over a new run would lie.
    registerLevelClient(*this, lvlMngrRef);
}

void yoba_boom_increaser::hideYoba() {
    yobaAdded = false;
    tw::Image* img = yob_image_pref.get();
    if (!img) return;
    tw::Color c = img->color();
    c.a = startAlpha;
    img->setColor(c);
    if (tw::RectTransform* r = img->rectTransform()) r->setAnchoredPosition(startAnchoredPosition);
}

void yoba_boom_increaser::addYoba() {
    if (tw::Image* img = yob_image_pref.get()) {
        tw::Color c = img->color();
        c.a = 1.f;
        img->setColor(c);
    }
    yobaAdded = true;
    if (tw::Animator* flash = flashRef.get()) flash->setTrigger("flash");
}

void yoba_boom_increaser::update() {
    if (!yobaAdded) return;
    tw::Image* img = yob_image_pref.get();
    if (!img) return;
    tw::Random& rnd = engine().random();
    const float dt = engine().time().deltaTime();
    // The draws are named first because C++ leaves the evaluation order of constructor arguments
    // open; this way x, y and z take their random numbers in a fixed order.
    const float r1 = rnd.range(-10.f, 10.f), r2 = rnd.range(-10.f, 10.f), r3 = rnd.range(-10.f, 10.f);
    // With bumbRange 100 and a frame of 0.02 s, an axis moves by at most 100 * 0.02 * 10 = 20
    // units. The steps add up, so the picture drifts away from its start.
    const tw::Vec3 step(bumbRange * dt * r1, bumbRange * dt * r2, bumbRange * dt * r3);
    if (tw::RectTransform* r = img->rectTransform())
        r->setPosition(r->position() + step);
    else
        img->transform().setPosition(img->transform().position() + step);
}
