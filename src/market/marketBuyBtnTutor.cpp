/*
 * Closes the market tutorial on a click, guarded by GM's playMarketTutorial. The first click
 * lowers that flag, so further clicks return early and market_tutorial_done is not emitted again
 * while it stays down.
 */
#include "market/marketBuyBtnTutor.h"

#include "platform/engine.h"
#include "progress/GM.h"

void marketBuyBtnTutor::describe(tw::TypeBuilder<marketBuyBtnTutor>& t) {
    t.field("maskCanvas", &marketBuyBtnTutor::maskCanvas)
        .field("buyButtonClone", &marketBuyBtnTutor::buyButtonClone)
        .field("marketCanvasMask", &marketBuyBtnTutor::marketCanvasMask)
        .field("mainMenuCanvasMask", &marketBuyBtnTutor::mainMenuCanvasMask)
        .call("buyBtnClickEvent", &marketBuyBtnTutor::buyBtnClickEvent);
}
TW_COMPONENT(marketBuyBtnTutor);

void marketBuyBtnTutor::buyBtnClickEvent() {
    GM& gm = GM::of(engine());
    if (!gm.playMarketTutorial) return;
    tw::setActive(maskCanvas, false);
    tw::setActive(marketCanvasMask, false);
    tw::setActive(mainMenuCanvasMask, false);
    // objSelecter::setCurrentObj reads this flag before raising the mask, so clearing it keeps
    // later selections from bringing the mask back.
    gm.playMarketTutorial = false;
    tw::setActive(buyButtonClone, false);
    engine().events().emit("market_tutorial_done");
}
