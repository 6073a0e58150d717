#pragma once
// Every preferences-store key the game uses, in one place. Numbered keys are the prefix
// followed directly by the number in decimal ("award_for_level_" + 12 = award_for_level_12).
#include <string>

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
