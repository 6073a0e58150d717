#pragma once
// Every preferences-store key the game uses, in one place. Numbered keys are the prefix
// followed directly by the number in decimal ("award_for_level_" + 12 = award_for_level_12).
#include <string>
#include <string_view>

namespace keys {

inline const std::string playCount = "Play count";
inline const std::string availableLevel = "Available level";
inline const std::string lvlNumberPrefix = "lvl_number_";
inline const std::string awardForLevelPrefix = "award_for_level_";
inline const std::string myRecordForLevelPrefix = "myRecordForLevel_";
inline const std::string extraRewardForLevelPrefix = "extra_reward_for_level_";
inline const std::string lvlWins = "lvlWins";
inline const std::string objectByIdPrefix = "objectByID_";
inline const std::string selectedMaterialID = "selectedMaterialID";
inline const std::string music = "music";
inline const std::string playTutorial = "playTutorial";
inline const std::string promoset = "promoset";
inline const std::string levelChooseMenuIndex = "levelChooseMenuIndex";
inline const std::string firsStart = "firsStart";
inline const std::string mylastLenguage = "mylastLenguage";

// prefix + n, no separator, no leading zeros.
inline std::string numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }
// The n of `key` when it is numbered(prefix, n) for some n >= 0; -1 for every other key.
inline int numberIn(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return -1;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) return -1;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n <= 2147483647 ? static_cast<int>(n) : -1;
}
// Level n unlocked (1).
inline std::string lvlNumber(int n) { return numbered(lvlNumberPrefix, n); }
// Level n's best award (3 gold .. 0, -1 never finished).
inline std::string awardForLevel(int n) { return numbered(awardForLevelPrefix, n); }
// Level n's best time in tenths.
inline std::string myRecordForLevel(int n) { return numbered(myRecordForLevelPrefix, n); }
// Level n's extra reward (3 once earned).
inline std::string extraRewardForLevel(int n) { return numbered(extraRewardForLevelPrefix, n); }
// Skin k's state ("buy" when owned).
inline std::string objectById(int k) { return numbered(objectByIdPrefix, k); }

}  // namespace keys
