/*
 * Copies a button's four placement values out and back in, so two buttons can trade places when
 * each is restored from the layout saved for the other.
 */
#include "level/button_layout.h"

#include "platform/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace {
tw::RectTransform* rectOf(const tw::Handle<tw::SceneObject>& h) {
    tw::SceneObject* o = h.get();
    return o ? o->getComponent<tw::RectTransform>() : nullptr;
}
}  // namespace

void saveLayout(const tw::Handle<tw::SceneObject>& button, ButtonLayout& layout) {
    if (tw::RectTransform* r = rectOf(button))
        layout = {r->anchorMax(), r->anchorMin(), r->pivot(), r->anchoredPosition()};
}

void restoreLayout(const tw::Handle<tw::SceneObject>& button, const ButtonLayout& layout) {
    tw::RectTransform* r = rectOf(button);
    if (!r) return;
    r->setAnchorMax(layout.anchorMax);
    r->setAnchorMin(layout.anchorMin);
    r->setPivot(layout.pivot);
    // The position is counted from the anchors to the pivot, so it names the saved place only
    // together with the three values above.
    r->setAnchoredPosition(layout.anchoredPosition);
}
