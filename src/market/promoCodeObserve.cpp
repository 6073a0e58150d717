/*
 * Redeems a promo code for stars. At start, a stored redemption hides the controls; otherwise the
 * accepted digest is read from the settings and kept for later taps. The button hashes the typed
 * text, then either clears the field and shows a refusal, or writes the reward to the store, asks
 * for a star recount and hides the controls. No code can match until start has run, since the
 * digest is empty before that.
 */
#include "market/promoCodeObserve.h"

#include <vector>

#include "market/easyMoneyView.h"
#include "market/promo_settings.h"
#include "platform/assets.h"
#include "platform/digest.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "progress/keys.h"

void promoCodeObserve::describe(tw::TypeBuilder<promoCodeObserve>& t) {
    t.field("textTocheck", &promoCodeObserve::textTocheck)
        .field("rewardCount", &promoCodeObserve::rewardCount)
        .field("promoButton", &promoCodeObserve::promoButton)
        .field("promoField", &promoCodeObserve::promoField)
        .field("easyMoneyViewRef", &promoCodeObserve::easyMoneyViewRef)
        .field("placeHolderText", &promoCodeObserve::placeHolderText)
        .call("getPromoReward", &promoCodeObserve::getPromoReward);
}
TW_COMPONENT(promoCodeObserve);

void promoCodeObserve::start() {
    tw::Engine& e = engine();
    // An absent key reads as "no"; any other stored value counts as already redeemed.
    if (e.prefs().getString(keys::promoset, "no") != "no") {
        rewardSet = true;
        hide();
        return;
    }
    rewardSet = false;
    if (tw::InputField* field = textTocheck.get())
        if (field->characterLimit() <= 0 || field->characterLimit() > kMaxCodeLength) field->setCharacterLimit(kMaxCodeLength);
    std::vector<std::string> problems;
    // When reading throws, the digest keeps its empty value, so codes are refused while the scene
    // carries on.
    try {
        acceptedDigest_ = acceptedPromoDigest(e.assets().readJson("settings.json"), "settings.json", problems);
    } catch (const tw::AssetError& err) {
        problems.push_back(std::string(err.what()) + "; no promo code is accepted");
    }
    for (const std::string& p : problems) e.log().warning(p);
}

void promoCodeObserve::getPromoReward() {
    if (rewardSet) return;
    tw::Engine& e = engine();
    tw::InputField* field = textTocheck.get();
    const std::string typed = field ? field->text() : std::string();
    // Invariant upper-casing: under a Turkish locale "i" must still become "I".
    const bool match = !acceptedDigest_.empty() && tw::sha256Hex(tw::toUpperText(typed)) == acceptedDigest_;
    if (!match) {
        e.log().info("BAD PROMO");
        if (field) {
            field->select();
            field->setText("");
            field->deactivateInputField();
        }
        if (tw::Text* placeholder = placeHolderText.get()) placeholder->setText("Bad promo code =(");
        e.events().emit("promo_refused");
        return;
    }
    // Set before the rest, so another call returns at the top instead of rewarding again.
    rewardSet = true;
    auto& prefs = e.prefs();
    prefs.setString(keys::promoset, "yes");
    // Slot 0 is the one slot where earnedStars counts more than 3, so a reward of 20 counts in
    // full.
    prefs.setInt(keys::awardForLevel(0), rewardCount);
    prefs.save();
    if (field) field->setText("");
    // Star totals are worked out from the store, so the recount has to follow the write above.
    if (easyMoneyViewRef) easyMoneyViewRef->calculateTotalStars(true);
    hide();
    e.events().emit("promo_accepted", {{"stars", rewardCount}});
}

void promoCodeObserve::hide() {
    tw::setActive(promoButton, false);
    tw::setActive(promoField, false);
}
