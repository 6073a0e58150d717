/*
 * Builds the label from the localized word and the active scene's index, so the number is right
 * only while level N has scene index N.
 */
#include "level/level_LOCALIZE_TEXT.h"

#include "platform/engine.h"
#include "platform/ui/graphic.h"

void level_LOCALIZE_TEXT::describe(tw::TypeBuilder<level_LOCALIZE_TEXT>& t) {
    t.field("LocalizationKey", &level_LOCALIZE_TEXT::LocalizationKey);
}
TW_COMPONENT(level_LOCALIZE_TEXT);

void level_LOCALIZE_TEXT::refresh() {
    if (tw::Text* l = label())
        l->setText(engine().localization().text(LocalizationKey) + " " +
                   std::to_string(engine().scenes().activeSceneIndex()));
}
