#pragma once
// One entry of the skin catalogue: a button with the skin's picture and, while the skin is not
// owned, a lock over it. A tap selects it; the buy button buys the selected one.
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class objSelecter;

class priceObject : public tw::Component {
public:
    tw::Handle<objSelecter> selecterRef;
    bool isBuy = false;  // owned; a scene may give skin 1 away, no other
    int objId = 1;
    tw::Handle<tw::Image> lockImageRef;
    // The entry's picture: a skin whose picture is missing shows skin 1's.
    tw::Handle<tw::Image> pictureRef;

    void awake() override;
    void start() override;

    // Moves the frame onto this entry; an owned skin becomes the one the ball wears.
    void selectObj();
    // Marks the skin owned and worn; false when it was owned already.
    bool buyObject();
    bool isBuyObject() const { return isBuy; }
    int getPriceId() const { return objId; }

    static void describe(tw::TypeBuilder<priceObject>& t);

private:
    // Loads the owned state from the store.
    void imIsBuy();
    // Hides the lock (and the price on it).
    void unlockImage();
    void checkPicture();
};
