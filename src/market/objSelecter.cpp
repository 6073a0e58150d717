/*
 * Holds the catalogue's current selection and shows its state through the frame's colour and the
 * buy button. priceObject::selectObj passes itself to setCurrentObj and then picks the colour;
 * moneyCounter buys through tryBuyCurrentObj. Both colour setters fill a pair of colours, and
 * update swings between the two.
 */
#include "market/objSelecter.h"

#include "market/priceObject.h"
#include "platform/engine.h"
#include "progress/GM.h"
#include "progress/keys.h"

void objSelecter::describe(tw::TypeBuilder<objSelecter>& t) {
    t.field("positiveColor", &objSelecter::positiveColor)
        .field("negativeColor", &objSelecter::negativeColor)
        .field("duration", &objSelecter::duration)
        .field("alfaTarget", &objSelecter::alfaTarget)
        .field("thisSprite", &objSelecter::thisSprite)
        .field("currentPriceObjectRef", &objSelecter::currentPriceObjectRef)
        .field("maskCanvas", &objSelecter::maskCanvas)
        .field("buyButtonClone", &objSelecter::buyButtonClone)
        .field("buyButton", &objSelecter::buyButton);
}
TW_COMPONENT(objSelecter);

void objSelecter::awake() {
    setPositiveColor();
    auto& prefs = engine().prefs();
    // Stores skin 1 as the worn one when nothing is stored yet, so that the matching priceObject
    // finds its id in start and selects itself.
    if (prefs.getInt(keys::selectedMaterialID, -1) == -1) {
        prefs.setInt(keys::selectedMaterialID, 1);
        prefs.save();
    }
}

void objSelecter::update() {
    tw::Image* sprite = thisSprite.get();
    if (!sprite) return;
    // A zero half period would divide by zero: the frame then rests at its colour.
    float p = 0.f;
    // p runs from 0 to 1 and back. With duration 1 and alfaTarget 0.5, an opaque colour has alpha
    // 0.75 at 0.5 s, 0.5 at 1 s and 1 again at 2 s.
    if (duration > 0.f) p = tw::pingpong(static_cast<float>(engine().time().time()), duration) / duration;
    sprite->setColor(currentColor + (currentColorAlfa - currentColor) * p);
}

void objSelecter::setCurrentObj(priceObject* refer) {
    currentPriceObjectRef = tw::Handle<priceObject>(refer);
    showBuyable();
    // Skin 1 is the free starting skin, so selecting it gives the tutorial nothing to buy.
    if (refer && GM::of(engine()).playMarketTutorial && refer->getPriceId() != 1) {
        tw::setActive(maskCanvas, true);
        tw::setActive(buyButtonClone, true);
    }
}

bool objSelecter::tryBuyCurrentObj() {
    priceObject* entry = currentPriceObjectRef.get();
    // Stars are not checked here; moneyCounter::truBuySelectedObj does that before calling.
    if (!entry || !entry->buyObject()) return false;
    setPositiveColor();
    showBuyable();
    return true;
}

void objSelecter::showBuyable() {
    const priceObject* entry = currentPriceObjectRef.get();
    // With no entry selected the button is off as well, not just for an owned skin.
    if (tw::Button* b = buyButton.get()) b->setInteractable(entry && !entry->isBuyObject());
}

void objSelecter::setPositiveColor() {
    currentColor = positiveColor;
    // Both ends share the same red, green and blue, so the pulse changes the alpha alone.
    currentColorAlfa = tw::Color(positiveColor.r, positiveColor.g, positiveColor.b, alfaTarget);
}

void objSelecter::setNegativeColor() {
    currentColor = negativeColor;
    currentColorAlfa = tw::Color(negativeColor.r, negativeColor.g, negativeColor.b, alfaTarget);
}
