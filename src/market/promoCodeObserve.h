#pragma once
// The one-time promo code: a field and a button. The typed text, upper-cased the same way
// in every locale, is compared with the accepted code by its SHA-256 digest; a match gives
// `rewardCount` stars once per installation and hides the field and the button for good. The
// typed text is never logged or stored.
#include <string>

#include "platform/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"

class easyMoneyView;

class promoCodeObserve : public tw::Component {
public:
    static constexpr int kMaxCodeLength = 32;  // characters the field takes

    tw::Handle<tw::InputField> textTocheck;
    int rewardCount = 20;
    tw::Handle<tw::SceneObject> promoButton;
    tw::Handle<tw::SceneObject> promoField;
    tw::Handle<easyMoneyView> easyMoneyViewRef;
    tw::Handle<tw::Text> placeHolderText;
    bool rewardSet = false;

    void start() override;
    // The redeem button: checks the typed text and gives the reward.
    void getPromoReward();

    static void describe(tw::TypeBuilder<promoCodeObserve>& t);

private:
    std::string acceptedDigest_;  // "" accepts nothing
    void hide();
};
