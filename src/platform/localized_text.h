#pragma once
// A label whose text is a localization key's text in the current language, re-captioned
// whenever the language changes.
#include <string>

#include "platform/registry.h"

namespace tw {

class LocalizedText : public Component {
public:
    std::string key;
    // Upper-cased with the current culture's rules.
    bool upperCase = false;

    void start() override;
    void onDestroy() override;
    // Writes the key's text into the label on this object.
    void refresh();

    static void describe(TypeBuilder<LocalizedText>& t);

private:
    int subscription_ = 0;
};

}  // namespace tw
