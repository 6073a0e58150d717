/*
 * Moves the highlight along a row of page dots, using currentIndex to find the dot to switch off
 * before the new one is switched on.
 */
#include "menu/pageIndicatorManager.h"

#include "menu/easyIndicator.h"

void pageIndicatorManager::describe(tw::TypeBuilder<pageIndicatorManager>& t) {
    t.field("indicatorCollection", &pageIndicatorManager::indicatorCollection)
        .field("currentIndex", &pageIndicatorManager::currentIndex);
}
TW_COMPONENT(pageIndicatorManager);

void pageIndicatorManager::showAtIndexOfArray(int indexOfArray) {
    const int n = static_cast<int>(indicatorCollection.size());
    if (indexOfArray < 0 || indexOfArray >= n) return;
    // currentIndex is a public field and the collection can be refilled, so it is checked before
    // use.
    if (currentIndex >= 0 && currentIndex < n)
        if (easyIndicator* old = indicatorCollection[static_cast<std::size_t>(currentIndex)].get()) old->showDisable();
    currentIndex = indexOfArray;
    if (easyIndicator* now = indicatorCollection[static_cast<std::size_t>(indexOfArray)].get()) now->showEnable();
}
