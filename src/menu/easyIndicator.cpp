/*
 * Links one page dot to its strip: the face is switched from outside through showEnable and
 * showDisable, while a tap only asks the strip to move.
 */
#include "menu/easyIndicator.h"


void easyIndicator::describe(tw::TypeBuilder<easyIndicator>& t) {
    t.field("parentSwiper", &easyIndicator::parentSwiper)
        .field("indicatorIndex", &easyIndicator::indicatorIndex)
        .field("faceImageRef", &easyIndicator::faceImageRef)
        .call("goToPageIndex", &easyIndicator::goToPageIndex);
}
TW_COMPONENT(easyIndicator);

void easyIndicator::showEnable() { tw::setActive(faceImageRef, true); }

void easyIndicator::showDisable() { tw::setActive(faceImageRef, false); }

void easyIndicator::goToPageIndex() {
    // Without a strip the tap does nothing.
    if (pageTurner* s = parentSwiper.get()) s->moveToNumPosition(indicatorIndex);
}
