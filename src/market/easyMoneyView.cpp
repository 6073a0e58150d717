/*
 * Recounts the star balance from the store instead of adjusting a running number, then compares it
 * with oldStarsAvalabelCount to tell a gain from a loss. awake takes a silent first count as the
 * baseline. A later count with checkPrevious set shows the difference, moves the baseline and
 * starts a pop, which update eases back over the following frames.
 */
#include "market/easyMoneyView.h"

#include <algorithm>

#include "market/star_totals.h"
#include "platform/engine.h"

void easyMoneyView::describe(tw::TypeBuilder<easyMoneyView>& t) {
    t.field("uiStarsToShop", &easyMoneyView::uiStarsToShop)
        .field("deltaText", &easyMoneyView::deltaText)
        .field("levelCount", &easyMoneyView::levelCount)
        .field("priceObjCount", &easyMoneyView::priceObjCount)
        .field("objectCost", &easyMoneyView::objectCost)
        .field("positiveColor", &easyMoneyView::positiveColor)
        .field("negativeColor", &easyMoneyView::negativeColor)
        .field("duration", &easyMoneyView::duration)
        .field("startColor", &easyMoneyView::startColor);
}
TW_COMPONENT(easyMoneyView);

void easyMoneyView::awake() {
    oldStarsAvalabelCount = 0;
    calculateTotalStars(false);
    // The balance found on loading becomes the baseline, so the first checked recount reports just
    // what changed since then.
    oldStarsAvalabelCount = awailabelStars;
}

void easyMoneyView::calculateTotalStars(bool checkPrevious) {
    // The added objectCost cancels the charge for the starting skin, which is stored as bought but
    // costs nothing. With a price of 1, 5 stars earned and skins 1 and 2 bought, the total is 6
    // and 6 - 2 = 4 stars are left.
    totalStars = std::max<std::int64_t>(0, earnedStars(engine().prefs(), levelCount, engine().log()) + objectCost);
    awailabelStars = totalStars;
    calculateAvailableStars();
    show(checkPrevious);
}

void easyMoneyView::calculateAvailableStars() {
    // Subtracts in place, so awailabelStars must hold the full total beforehand; a second call
    // without resetting it would charge the skins twice. The price is widened first to keep the
    // product in 64 bits.
    awailabelStars -= std::int64_t{objectCost} * boughtSkins(engine().prefs(), priceObjCount);
    // More skins stored as bought than stars earned (a hand-edited store) shows none, not a debt.
    if (awailabelStars < 0) awailabelStars = 0;
}

void easyMoneyView::setToUIAwailabelStars() {
    if (tw::Text* label = uiStarsToShop.get()) label->setText(std::to_string(awailabelStars));
}

void easyMoneyView::show(bool checkPrevious) {
    setToUIAwailabelStars();
    // An unchecked count leaves the baseline alone, so a change it uncovers is still reported by
    // the next checked one.
    if (!checkPrevious) return;
    if (oldStarsAvalabelCount < awailabelStars) {
        if (tw::Text* d = deltaText.get()) d->setColor(positiveColor);
        showDeltaText("+" + std::to_string(awailabelStars - oldStarsAvalabelCount));
        oldStarsAvalabelCount = awailabelStars;
        setPositive();
    } else if (awailabelStars < oldStarsAvalabelCount) {
        if (tw::Text* d = deltaText.get()) d->setColor(negativeColor);
        // The negative difference brings its own minus sign: from 5 to 4 gives "-1". Only a gain
        // needs its sign added.
        showDeltaText(std::to_string(awailabelStars - oldStarsAvalabelCount));
        oldStarsAvalabelCount = awailabelStars;
        setNegative();
    }
}

void easyMoneyView::showDeltaText(const std::string& str) {
    tw::Text* d = deltaText.get();
    if (!d) return;
    d->object().setActive(true);
    d->setText(str);
    startRoutine(hideDeltaText(5.f));
}

tw::Routine easyMoneyView::hideDeltaText(float time) {
    co_await tw::waitSeconds(time);
    if (tw::Text* d = deltaText.get()) d->object().setActive(false);
}

void easyMoneyView::pop(const tw::Color& c, float scale) {
    if (tw::Text* label = uiStarsToShop.get()) {
        label->setColor(c);
        label->transform().setLocalScale(tw::Vec3(scale));
    }
    lerpToStartColor = true;
    lerpTime = 0.f;
}

void easyMoneyView::setPositive() { pop(positiveColor, 2.f); }
void easyMoneyView::setNegative() { pop(negativeColor, 1.2f); }

void easyMoneyView::update() {
    if (!lerpToStartColor) return;
    lerpTime += engine().time().deltaTime();
    // A duration of zero or less gives 2, which is past the end, so the pop finishes in its first
    // update without a division by zero.
    const float r = duration > 0.f ? lerpTime / duration : 2.f;
    const float k = std::min(r, 1.f);
    tw::Text* label = uiStarsToShop.get();
    if (label) {
        // Each frame blends from the current value, not from the popped one, so the return is
        // faster than linear. With duration 1 and frames of 0.25 s, a scale of 2 goes to 1.75,
        // 1.375, about 1.09 and then 1.
        const tw::Color c = label->color();
        label->setColor(c + (startColor - c) * k);
        const tw::Vec3 s = label->transform().localScale();
        label->transform().setLocalScale(s + (tw::Vec3(1.f) - s) * k);
    }
    if (r > 1.f) {
        lerpToStartColor = false;
        if (label) label->transform().setLocalScale(tw::Vec3(1.f));
    }
}
