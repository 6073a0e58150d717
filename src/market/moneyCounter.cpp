#include "market/moneyCounter.h"

#include "market/easyMoneyView.h"
#include "market/star_totals.h"
#include "platform/engine.h"

void moneyCounter::describe(tw::TypeBuilder<moneyCounter>& t) {
    t.field("levelCount", &moneyCounter::levelCount)
        .field("priceObjCount", &moneyCounter::priceObjCount)
        .field("objectCost", &moneyCounter::objectCost)
        .field("uiStarsToShop", &moneyCounter::uiStarsToShop)
        .field("objectSelecterRef", &moneyCounter::objectSelecterRef);
}
TW_COMPONENT(moneyCounter);

void moneyCounter::start() {
    calculateTotalStars();
    setToUIAwailabelStars();
}

void moneyCounter::calculateTotalStars() {
    totalStars = earnedStars(engine().prefs(), levelCount) + objectCost;
    awailabelStars = totalStars;
    calculateAvailableStars();
}

void moneyCounter::calculateAvailableStars() {
    awailabelStars -= objectCost * boughtSkins(engine().prefs(), priceObjCount);
}

void moneyCounter::setToUIAwailabelStars() {
    if (easyMoneyView* view = uiStarsToShop.get()) view->calculateTotalStars(true);
}
