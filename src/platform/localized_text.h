#pragma once
// Labels that follow the display language: refreshed before their first frame and again on
// every language change, until they are destroyed.
#include <string>

#include "platform/registry.h"

namespace tw {

class Text;

class LanguageFollower : public Component {
public:
    void start() override;
    void onDestroy() override;
    // Writes this label's text for the current language.
    virtual void refresh() = 0;

protected:
    // The label on this object (nullptr when it has none).
    Text* label() const;

private:
    int subscription_ = 0;
};

// A label that shows one localization key's text.
class LocalizedText : public LanguageFollower {
public:
    std::string key;
    // Upper-cased with the current culture's rules.
    bool upperCase = false;

    void refresh() override;

    static void describe(TypeBuilder<LocalizedText>& t);
};

}  // namespace tw
