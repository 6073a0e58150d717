#pragma once
// The catalogue's selection frame: it sits on the selected entry, pulses its alpha, takes the
// owned or the locked colour, and buys the selected skin. While the market tutorial is
// pending, selecting a skin other than the first raises the tutorial's mask.
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

class priceObject;

class objSelecter : public tw::Component {
public:
    tw::Color positiveColor{0.3f, 0.8f, 0.4f, 1.f};
    tw::Color negativeColor{0.95f, 0.35f, 0.3f, 1.f};
    float duration = 1.f;    // half period of the pulse, seconds
    float alfaTarget = 0.5f;  // the alpha the pulse swings to
    tw::Handle<tw::Image> thisSprite;
    tw::Color currentColor{1.f};
    tw::Color currentColorAlfa{1.f};
    tw::Handle<priceObject> currentPriceObjectRef;
    tw::Handle<tw::SceneObject> maskCanvas;
    tw::Handle<tw::SceneObject> buyButtonClone;
    // The buy button, greyed while the selected skin is owned already (optional).
    tw::Handle<tw::Button> buyButton;

    void awake() override;
    void update() override;

    // Remembers the selected entry; raises the tutorial mask when due.
    void setCurrentObj(priceObject* refer);
    // Buys the selected entry; false when none is selected or it is owned already.
    bool tryBuyCurrentObj();
    void setPositiveColor();
    void setNegativeColor();

    static void describe(tw::TypeBuilder<objSelecter>& t);

private:
    void showBuyable();
};
