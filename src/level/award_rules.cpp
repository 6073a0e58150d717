#include "level/award_rules.h"

int awardAfterFinish(int stored, int time, int gold, int silver, int bronze) {
    // Each test reads what the one before it left, as the stored award is read afresh.
    int award = stored;
    if (time <= gold && award <= 3) award = 3;
    if (time <= silver && award <= 2) award = 2;
    if (time > bronze) {
        if (award <= 0) award = 0;
    } else if (award <= 1) {
        award = 1;
    }
    return award;
}

float timeQuality(int time, int gold, int bronze) {
    if (time <= gold) return 1.f;
    if (time > bronze) return 0.f;
    // gold < time <= bronze here, so bronze - gold > 0.
    return 1.f - static_cast<float>(time - gold) / static_cast<float>(bronze - gold);
}

RecordStep recordAfterWin(int stored, int time) {
    // A stored time below one tenth can never be beaten (and would show as 0:0:-5): no record.
    if (stored < 1 || time < stored) return {true, time};
    return {false, stored};
}

int starDisplayFor(int award) { return award >= 1 && award <= 3 ? award : 0; }
