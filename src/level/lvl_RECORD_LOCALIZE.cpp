/*
 * Rebuilds the whole label from the caption key and the last time received, which is kept so that
 * a later refresh needs no new time.
 */
#include "level/lvl_RECORD_LOCALIZE.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"

void lvl_RECORD_LOCALIZE::describe(tw::TypeBuilder<lvl_RECORD_LOCALIZE>& t) {
    t.field("LocalizationKey", &lvl_RECORD_LOCALIZE::LocalizationKey).call("setResalt", &lvl_RECORD_LOCALIZE::setResalt);
}
TW_COMPONENT(lvl_RECORD_LOCALIZE);

void lvl_RECORD_LOCALIZE::setResalt(std::string str) {
    resalt = std::move(str);
    refresh();
}

void lvl_RECORD_LOCALIZE::refresh() {
    if (tw::Text* l = label()) l->setText(engine().localization().text(LocalizationKey) + " " + resalt);
}
