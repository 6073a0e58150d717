#pragma once
// The star recount shared by the counter view and the market's purchase counter: stars are
// never stored as a balance, only worked out again from the store.
namespace tw {
class PreferencesStore;
}

// Award plus extra reward of slots 0 .. levelCount - 1 (the promo slot 0 included).
int earnedStars(const tw::PreferencesStore& prefs, int levelCount);
// Skin ids 1 .. priceObjCount stored as bought.
int boughtSkins(const tw::PreferencesStore& prefs, int priceObjCount);
