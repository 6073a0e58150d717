/*
 * Turns level time into slider positions on one scale, where 1 is the start and 0 the bronze
 * threshold. initTimes must run before setValueToPB, which relies on the stored thresholds.
 */
#include "level/progressBarInplay.h"

#include "level/level_clients.h"

void progressBarInplay::describe(tw::TypeBuilder<progressBarInplay>& t) {
    t.field("playSlider", &progressBarInplay::playSlider)
        .field("goldSlider", &progressBarInplay::goldSlider)
        .field("silverSlider", &progressBarInplay::silverSlider);
}
TW_COMPONENT(progressBarInplay);

// Registration lets the level's broadcasts reach the two reset handlers below.
void progressBarInplay::start() { registerLevelClient(*this, levelManagerRef); }

void progressBarInplay::initTimes(int bronze, int silver, int gold) {
    goldTime = gold;
    silverTimes = silver;
    bronzeTime = bronze;
    totalTimeSteps = bronze;
    // A zero bronze threshold is bad scene data; the bar then stays empty instead of NaN.
    const float total = totalTimeSteps > 0 ? static_cast<float>(totalTimeSteps) : 1.f;
    // With bronze 600 and gold 300 the marker sits at 0.5, where the play slider arrives at time
    // 300.
    if (tw::Slider* s = goldSlider.get()) s->setValue(1.f - static_cast<float>(gold) / total);
    if (tw::Slider* s = silverSlider.get()) s->setValue(1.f - static_cast<float>(silver) / total);
}

void progressBarInplay::setValueToPB(int val) {
    const float total = totalTimeSteps > 0 ? static_cast<float>(totalTimeSteps) : 1.f;
    if (tw::Slider* s = playSlider.get()) s->setValue(1.f - static_cast<float>(val) / total);
    // The comparison is strict: a gold time of 300 still shows its marker at 300 and hides it at
    // 301.
    if (goldTime < val)
        if (tw::Slider* s = goldSlider.get()) s->object().setActive(false);
    if (silverTimes < val)
        if (tw::Slider* s = silverSlider.get()) s->object().setActive(false);
    if (bronzeTime < val)
        if (tw::Slider* s = playSlider.get()) s->object().setActive(false);
}

// Only visibility is restored; the next setValueToPB moves the bar and hides again whatever has
// already passed.
void progressBarInplay::showAll() {
    for (auto* h : {&goldSlider, &silverSlider, &playSlider})
        if (tw::Slider* s = h->get()) s->object().setActive(true);
}

void progressBarInplay::retryHandle() { showAll(); }
void progressBarInplay::goToCheckPointHandle() { showAll(); }
