#pragma once
// A label that shows a localized word and the level number ("Level 5").
#include <string>

#include "platform/localized_text.h"

class level_LOCALIZE_TEXT : public tw::LanguageFollower {
public:
    std::string LocalizationKey;

    // Writes the key's text in the current language and the level number into the label.
    void refresh() override;

    static void describe(tw::TypeBuilder<level_LOCALIZE_TEXT>& t);
};
