#pragma once
// The star counter: shows the stars available to spend and, on a change, a short-lived
// "+3" / "-1" label while the counter pops and eases back.
#include <string>

#include "platform/registry.h"
#include "platform/ui/graphic.h"

class easyMoneyView : public tw::Component {
public:
    tw::Handle<tw::Text> uiStarsToShop;
    tw::Handle<tw::Text> deltaText;
    int totalStars = 0;
    int awailabelStars = 0;
    int levelCount = 300;
    int priceObjCount = 100;
    int objectCost = 1;
    tw::Color positiveColor{0.2f, 0.8f, 0.3f, 1.f};
    tw::Color negativeColor{0.9f, 0.25f, 0.2f, 1.f};
    float duration = 1.f;
    tw::Color startColor{1.f, 1.f, 1.f, 1.f};
    bool lerpToStartColor = false;
    float lerpTime = 0.f;
    int oldStarsAvalabelCount = 0;

    void awake() override;
    void update() override;
    // Recounts from the store and shows it; with checkPrevious, shows the change too.
    void calculateTotalStars(bool checkPrevious);
    void calculateAvailableStars();
    void setToUIAwailabelStars();
    void showDeltaText(const std::string& str);
    tw::Routine hideDeltaText(float time);
    void setPositive();
    void setNegative();

    static void describe(tw::TypeBuilder<easyMoneyView>& t);

private:
    void show(bool checkPrevious);
    void pop(const tw::Color& c, float scale);
};
