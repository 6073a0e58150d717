#pragma once
// The star counter: shows the stars available to spend and, on a change, a short-lived
// "+3" / "-1" label while the counter pops and eases back.
#include <cstdint>
#include <string>

#include "platform/registry.h"
#include "platform/ui/graphic.h"

class easyMoneyView : public tw::Component {
public:
    tw::Handle<tw::Text> uiStarsToShop;
    tw::Handle<tw::Text> deltaText;
    std::int64_t totalStars = 0;  // 64-bit: the sum of a store can pass a 32-bit int
    std::int64_t awailabelStars = 0;
    int levelCount = 300;
    int priceObjCount = 100;
    int objectCost = 1;
    tw::Color positiveColor{0.2f, 0.8f, 0.3f, 1.f};
    tw::Color negativeColor{0.9f, 0.25f, 0.2f, 1.f};
    float duration = 1.f;
    tw::Color startColor{1.f, 1.f, 1.f, 1.f};
    bool lerpToStartColor = false;
    float lerpTime = 0.f;
    std::int64_t oldStarsAvalabelCount = 0;

    void awake() override;
    void update() override;
    // Recounts from the store and shows it; with checkPrevious, shows the change too.
    void calculateTotalStars(bool checkPrevious);
    // Takes the price of every bought skin off the stars earned.
    void calculateAvailableStars();
    // Writes the stars available into the counter label.
    void setToUIAwailabelStars();
    // Shows `str` ("+3", "-1") in the change label, hidden again after 5 s of game time.
    void showDeltaText(const std::string& str);
    // Hides the change label after `time` seconds of game time.
    tw::Routine hideDeltaText(float time);
    // The counter pops in the gain colour at twice its size and eases back.
    void setPositive();
    // The counter pops in the loss colour at 1.2 times its size and eases back.
    void setNegative();

    static void describe(tw::TypeBuilder<easyMoneyView>& t);

private:
    void show(bool checkPrevious);
    void pop(const tw::Color& c, float scale);
};
