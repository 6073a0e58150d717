/*
 * Decides whether the selected skin can be paid for and has it bought. The balance is derived from
 * stored progress; the purchase itself runs through objSelecter to the priceObject, which writes
 * the store, and the star view then recounts from that store.
 */
#include "market/moneyCounter.h"

#include <algorithm>

#include "market/easyMoneyView.h"
#include "market/objSelecter.h"
#include "market/priceObject.h"
#include "market/star_totals.h"
#include "platform/engine.h"

void moneyCounter::describe(tw::TypeBuilder<moneyCounter>& t) {
    t.field("levelCount", &moneyCounter::levelCount)
        .field("priceObjCount", &moneyCounter::priceObjCount)
        .field("objectCost", &moneyCounter::objectCost)
        .field("uiStarsToShop", &moneyCounter::uiStarsToShop)
        .field("objectSelecterRef", &moneyCounter::objectSelecterRef)
        .call("truBuySelectedObj", &moneyCounter::truBuySelectedObj);
}
TW_COMPONENT(moneyCounter);

void moneyCounter::start() {
    calculateTotalStars();
    setToUIAwailabelStars();
}

void moneyCounter::calculateTotalStars() {
    totalStars = std::max<std::int64_t>(0, earnedStars(engine().prefs(), levelCount, engine().log()) + objectCost);
    awailabelStars = totalStars;
    calculateAvailableStars();
}

void moneyCounter::calculateAvailableStars() {
    // With 3 stars earned, a price of 1 and skins 1 and 4 bought, the total is 3 + 1 = 4, and the
    // two skins leave 2 to spend.
    awailabelStars -= std::int64_t{objectCost} * boughtSkins(engine().prefs(), priceObjCount);
    // More skins stored as bought than stars earned (a hand-edited store) shows none, not a debt.
    if (awailabelStars < 0) awailabelStars = 0;
}

void moneyCounter::setToUIAwailabelStars() {
    // The view gets no number from here: it counts for itself with its own settings, so the
    // purchase has to be in the store before this call.
    if (easyMoneyView* view = uiStarsToShop.get()) view->calculateTotalStars(true);
}

void moneyCounter::truBuySelectedObj() {
    // Counted afresh: stars got since the market opened (a promo code) are spendable at once.
    calculateTotalStars();
    if (awailabelStars < objectCost) return;
    objSelecter* selecter = objectSelecterRef.get();
    if (!selecter) return;
    // The entry is fetched before buying because the event below needs its id.
    const priceObject* entry = selecter->currentPriceObjectRef.get();
    // A refused purchase, such as a skin already owned, leaves before any star is taken or event
    // sent.
    if (!entry || !selecter->tryBuyCurrentObj()) return;
    awailabelStars -= objectCost;
    engine().events().emit("skin_bought", {{"id", entry->getPriceId()}, {"price", objectCost}});
    setToUIAwailabelStars();
}
