#include "market/star_totals.h"

#include "platform/prefs.h"
#include "progress/keys.h"

int earnedStars(const tw::PreferencesStore& prefs, int levelCount) {
    int sum = 0;
    for (int i = 0; i < levelCount; ++i)
        sum += prefs.getInt(keys::awardForLevel(i), 0) + prefs.getInt(keys::extraRewardForLevel(i), 0);
    return sum;
}

int boughtSkins(const tw::PreferencesStore& prefs, int priceObjCount) {
    int n = 0;
    // The default is neither "buy" nor "lock": only a stored "buy" counts.
    for (int id = 1; id <= priceObjCount; ++id)
        if (prefs.getString(keys::objectById(id), "none") == "buy") ++n;
    return n;
}
