#include "level/level_LOCALIZE_TEXT.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"

void level_LOCALIZE_TEXT::describe(tw::TypeBuilder<level_LOCALIZE_TEXT>& t) {
    t.field("LocalizationKey", &level_LOCALIZE_TEXT::LocalizationKey);
}
TW_COMPONENT(level_LOCALIZE_TEXT);

void level_LOCALIZE_TEXT::start() {
    refresh();
    subscription_ = engine().localization().subscribe([this] { refresh(); });
}

void level_LOCALIZE_TEXT::onDestroy() {
    if (subscription_) engine().localization().unsubscribe(subscription_);
    subscription_ = 0;
}

void level_LOCALIZE_TEXT::refresh() {
    if (auto* label = getComponent<tw::Text>())
        label->setText(engine().localization().text(LocalizationKey) + " " +
                       std::to_string(engine().scenes().activeSceneIndex()));
}
