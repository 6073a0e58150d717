#pragma once
// The in-play bar: time left until the bronze threshold, with gold and silver markers.
#include "level/levelInterface.h"
#include "platform/registry.h"
#include "platform/ui/slider.h"

class levelManager;

class progressBarInplay : public tw::Component, public levelInterface {
public:
    tw::Handle<tw::Slider> playSlider;
    tw::Handle<tw::Slider> goldSlider;
    tw::Handle<tw::Slider> silverSlider;
    int goldTime = 0, silverTimes = 0, bronzeTime = 0;
    int totalTimeSteps = 0;
    tw::Handle<levelManager> levelManagerRef;

    void start() override;
    // Takes the three thresholds in tenths and places the gold and silver markers.
    void initTimes(int timeStepsToBronze, int timeStepsToSilver, int timeStepsToGold);
    // Shows the time left at level time `val` (tenths); hides each marker once its time passed.
    void setValueToPB(int val);
    void retryHandle() override;
    void goToCheckPointHandle() override;

    static void describe(tw::TypeBuilder<progressBarInplay>& t);

private:
    void showAll();
};
