#pragma once
// The highest unlocked level as the game reads and raises it. The stored value can hold
// anything (an old or hand-edited store), so reads keep it within the levels that exist.
namespace tw {
class PreferencesStore;
}

// "Available level" within 1 .. levelCount (1 when absent).
int readAvailableLevel(const tw::PreferencesStore& prefs, int levelCount);
// Unlocks level n ("lvl_number_" + n := 1) and raises "Available level" to n, never past
// levelCount and never lowering it. True when "Available level" was raised. Saves nothing.
bool unlockLevel(tw::PreferencesStore& prefs, int n, int levelCount);
