#pragma once
// A label that shows a localized word and the level number ("Level 5").
#include <string>

#include "platform/registry.h"

class level_LOCALIZE_TEXT : public tw::Component {
public:
    std::string LocalizationKey;

    void start() override;
    void onDestroy() override;

    static void describe(tw::TypeBuilder<level_LOCALIZE_TEXT>& t);

private:
    void refresh();
    int subscription_ = 0;
};
