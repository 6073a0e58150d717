#include "market/star_totals.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/keys.h"

namespace {

// Stars one stored value is worth, with `most` stars at most (a damaged or hand-edited store
// can hold anything, even -1 or 2^31 - 1).
std::int64_t starsOf(const tw::PreferencesStore& prefs, const std::string& key, std::int64_t most, tw::Log& log) {
    const std::int64_t v = prefs.getInt(key, 0);
    if (v >= 0 && v <= most) return v;
    log.warningOnce("stars:" + key, "stars: " + key + " holds " + std::to_string(v) + ", counted as 0");
    return 0;
}

}  // namespace

std::int64_t earnedStars(const tw::PreferencesStore& prefs, int levelCount, tw::Log& log) {
    std::int64_t sum = 0;
    for (int i = 0; i < levelCount; ++i) {
        // Slot 0 is the promo code's reward, any number of stars; a level's award is 0 to 3.
        sum += starsOf(prefs, keys::awardForLevel(i), i == 0 ? INT32_MAX : 3, log);
        sum += starsOf(prefs, keys::extraRewardForLevel(i), 3, log);
    }
    return sum;
}

int boughtSkins(const tw::PreferencesStore& prefs, int priceObjCount) {
    int n = 0;
    // The default is neither "buy" nor "lock": only a stored "buy" counts.
    for (int id = 1; id <= priceObjCount; ++id)
        if (prefs.getString(keys::objectById(id), "none") == "buy") ++n;
    return n;
}
