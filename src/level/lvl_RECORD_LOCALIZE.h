#pragma once
// The win screen's best-time label: a localized caption, a blank and the time.
#include <string>

#include "platform/registry.h"

class lvl_RECORD_LOCALIZE : public tw::Component {
public:
    std::string resalt;
    std::string LocalizationKey;

    void start() override;
    void onDestroy() override;
    void setResalt(std::string str);

    static void describe(tw::TypeBuilder<lvl_RECORD_LOCALIZE>& t);

private:
    void refresh();
    int subscription_ = 0;
};
