#include "market/star_totals.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "progress/keys.h"

namespace {

// Calls `f(n, value)` for every stored key numbered(prefix, n). Only the keys that exist are
// looked at (a recount with 300 level slots and 6 levels played reads a handful), and no key
// is built; an absent key would count nothing anyway.
template <class F>
void forEachNumbered(const tw::PreferencesStore& prefs, const std::string& prefix, F&& f) {
    const auto& values = prefs.values();
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.starts_with(prefix); ++it)
        if (const int n = keys::numberIn(it->first, prefix); n >= 0) f(n, it->first, it->second);
}

// Stars one stored value is worth, with `most` stars at most (a damaged or hand-edited store
// can hold anything, even -1 or 2^31 - 1). A text counts 0, as it reads as the default.
std::int64_t starsOf(const std::string& key, const tw::PreferencesStore::Value& value, std::int64_t most,
                     tw::Log& log) {
    const auto* stored = std::get_if<std::int32_t>(&value);
    if (!stored) return 0;
    const std::int64_t v = *stored;
    if (v >= 0 && v <= most) return v;
    log.warningOnce("stars:" + key, "stars: " + key + " holds " + std::to_string(v) + ", counted as 0");
    return 0;
}

}  // namespace

std::int64_t earnedStars(const tw::PreferencesStore& prefs, int levelCount, tw::Log& log) {
    std::int64_t sum = 0;
    // Slot 0 is the promo code's reward, any number of stars; a level's award is 0 to 3.
    forEachNumbered(prefs, keys::awardForLevelPrefix, [&](int i, const std::string& key, const auto& value) {
        if (i < levelCount) sum += starsOf(key, value, i == 0 ? INT32_MAX : 3, log);
    });
    forEachNumbered(prefs, keys::extraRewardForLevelPrefix, [&](int i, const std::string& key, const auto& value) {
        if (i < levelCount) sum += starsOf(key, value, 3, log);
    });
    return sum;
}

int boughtSkins(const tw::PreferencesStore& prefs, int priceObjCount) {
    int n = 0;
    // Only a stored "buy" counts.
    forEachNumbered(prefs, keys::objectByIdPrefix, [&](int id, const std::string&, const auto& value) {
        const auto* state = std::get_if<std::string>(&value);
        if (id >= 1 && id <= priceObjCount && state && *state == "buy") ++n;
    });
    return n;
}
