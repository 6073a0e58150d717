#pragma once
// The market's purchase counter: its own count of stars to spend, shown through a view.
#include "platform/registry.h"

class easyMoneyView;

class moneyCounter : public tw::Component {
public:
    int levelCount = 100;
    int priceObjCount = 100;
    int objectCost = 1;
    tw::Handle<easyMoneyView> uiStarsToShop;
    int totalStars = 0;
    int awailabelStars = 0;
    // The market's selection frame; its purchase logic comes with the skin catalogue.
    tw::Handle<tw::SceneObject> objectSelecterRef;

    void start() override;
    void calculateTotalStars();
    void calculateAvailableStars();
    void setToUIAwailabelStars();

    static void describe(tw::TypeBuilder<moneyCounter>& t);
};
