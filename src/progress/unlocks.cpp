/*
 * Reads and raises the highest unlocked level, bounding both by the level count.
 */
#include "progress/unlocks.h"

#include <algorithm>

#include "platform/prefs.h"
#include "progress/keys.h"

int readAvailableLevel(const tw::PreferencesStore& prefs, int levelCount) {
    return std::clamp(prefs.getInt(keys::availableLevel, 1), 1, std::max(1, levelCount));
}

bool unlockLevel(tw::PreferencesStore& prefs, int n, int levelCount) {
    prefs.setInt(keys::lvlNumber(n), 1);
    const int target = std::min(n, std::max(1, levelCount));
    // Compares the clamped reading: with 12 levels a stored 40 reads as 12, so unlocking 13
    // returns false and leaves 40 stored.
    if (readAvailableLevel(prefs, levelCount) >= target) return false;
    prefs.setInt(keys::availableLevel, target);
    return true;
}
