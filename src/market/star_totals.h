#pragma once
// The star recount shared by the counter view and the market's purchase counter: stars are
// never stored as a balance, only worked out again from the store.
#include <cstdint>

namespace tw {
class Log;
class PreferencesStore;
}

// Award plus extra reward of slots 0 .. levelCount - 1, summed in 64 bits. A level's award
// and an extra reward count 0 to 3 stars; the promo slot 0's award any non-negative number.
// Any other stored value counts 0 and is logged once per key.
std::int64_t earnedStars(const tw::PreferencesStore& prefs, int levelCount, tw::Log& log);
// Skin ids 1 .. priceObjCount stored as bought.
int boughtSkins(const tw::PreferencesStore& prefs, int priceObjCount);
