#pragma once
// The market's purchase counter: its own count of stars to spend, shown through a view.
#include <cstdint>

#include "platform/registry.h"

class easyMoneyView;
class objSelecter;

class moneyCounter : public tw::Component {
public:
    int levelCount = 100;
    int priceObjCount = 100;
    int objectCost = 1;
    tw::Handle<easyMoneyView> uiStarsToShop;
    std::int64_t totalStars = 0;  // 64-bit: the sum of a store can pass a 32-bit int
    std::int64_t awailabelStars = 0;
    tw::Handle<objSelecter> objectSelecterRef;  // the catalogue's selection frame

    void start() override;
    // Recounts the stars earned (the starting skin's price included) and those left to spend.
    void calculateTotalStars();
    // Takes the price of every bought skin off the stars earned.
    void calculateAvailableStars();
    // Has the star counter view recount and show the change.
    void setToUIAwailabelStars();
    // The buy button: buys the selected skin when the stars suffice.
    void truBuySelectedObj();

    static void describe(tw::TypeBuilder<moneyCounter>& t);
};
