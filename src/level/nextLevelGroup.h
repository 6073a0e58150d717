#pragma once
// Swaps one screen group for another.
#include "platform/registry.h"

class nextLevelGroup : public tw::Component {
public:
    float nextXCameraPosition = 0.f;
    tw::Handle<tw::SceneObject> currentUI;
    tw::Handle<tw::SceneObject> nextUI;

    void showNextUI() {
        if (tw::SceneObject* n = nextUI.get()) n->setActive(true);
        if (tw::SceneObject* c = currentUI.get()) c->setActive(false);
    }

    static void describe(tw::TypeBuilder<nextLevelGroup>& t) {
        t.field("nextXCameraPosition", &nextLevelGroup::nextXCameraPosition)
            .field("currentUI", &nextLevelGroup::currentUI)
            .field("nextUI", &nextLevelGroup::nextUI)
            .call("showNextUI", &nextLevelGroup::showNextUI);
    }
};
