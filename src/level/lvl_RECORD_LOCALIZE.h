#pragma once
// The win screen's best-time label: a localized caption, a blank and the time.
#include <string>

#include "platform/localized_text.h"

class lvl_RECORD_LOCALIZE : public tw::LanguageFollower {
public:
    std::string resalt;
    std::string LocalizationKey;

    // Keeps `str` as the time to show and refreshes the label.
    void setResalt(std::string str);
    // Writes the caption in the current language, a blank and the kept time into the label.
    void refresh() override;

    static void describe(tw::TypeBuilder<lvl_RECORD_LOCALIZE>& t);
};
