#include "platform/localized_text.h"

#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui/graphic.h"

namespace tw {

void LocalizedText::describe(TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key).field("upperCase", &LocalizedText::upperCase);
}
TW_COMPONENT(LocalizedText);

void LocalizedText::start() {
    refresh();
    subscription_ = engine().localization().subscribe([this] { refresh(); });
}

void LocalizedText::onDestroy() {
    if (subscription_) engine().localization().unsubscribe(subscription_);
    subscription_ = 0;
}

void LocalizedText::refresh() {
    if (auto* label = getComponent<Text>()) {
        const std::string s = engine().localization().text(key);
        label->setText(upperCase ? toUpperText(s) : s);
    }
}

}  // namespace tw
