/*
 * Keeps a label's text in step with the display language: start writes it once and subscribes, the
 * listener calls refresh again, and onDestroy unsubscribes because that listener holds a raw this.
 */
#include "platform/localized_text.h"

#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui/graphic.h"

namespace tw {

void LanguageFollower::start() {
    refresh();
    subscription_ = engine().localization().subscribe([this] { refresh(); });
}

void LanguageFollower::onDestroy() {
    // 0 stands for no subscription, as when the object goes before start ran.
    if (subscription_) engine().localization().unsubscribe(subscription_);
    subscription_ = 0;
}

Text* LanguageFollower::label() const { return getComponent<Text>(); }

void LocalizedText::describe(TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key).field("upperCase", &LocalizedText::upperCase);
}
TW_COMPONENT(LocalizedText);

void LocalizedText::refresh() {
    if (Text* l = label()) {
        const std::string s = engine().localization().text(key);
        l->setText(upperCase ? toUpperText(s) : s);
    }
}

}  // namespace tw
