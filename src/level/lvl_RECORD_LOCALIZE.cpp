#include "level/lvl_RECORD_LOCALIZE.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"

void lvl_RECORD_LOCALIZE::describe(tw::TypeBuilder<lvl_RECORD_LOCALIZE>& t) {
    t.field("LocalizationKey", &lvl_RECORD_LOCALIZE::LocalizationKey).call("setResalt", &lvl_RECORD_LOCALIZE::setResalt);
}
TW_COMPONENT(lvl_RECORD_LOCALIZE);

void lvl_RECORD_LOCALIZE::start() {
    refresh();
    subscription_ = engine().localization().subscribe([this] { refresh(); });
}

void lvl_RECORD_LOCALIZE::onDestroy() {
    if (subscription_) engine().localization().unsubscribe(subscription_);
    subscription_ = 0;
}

void lvl_RECORD_LOCALIZE::setResalt(std::string str) {
    resalt = std::move(str);
    refresh();
}

void lvl_RECORD_LOCALIZE::refresh() {
    if (auto* label = getComponent<tw::Text>())
        label->setText(engine().localization().text(LocalizationKey) + " " + resalt);
}
