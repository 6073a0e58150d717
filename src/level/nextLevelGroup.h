#pragma once
// Swaps one screen group for another.
#include "platform/registry.h"

class nextLevelGroup : public tw::Component {
public:
    float nextXCameraPosition = 0.f;
    tw::Handle<tw::SceneObject> currentUI;
    tw::Handle<tw::SceneObject> nextUI;

    // Shows the next screen group and hides the current one.
    void showNextUI() {
        tw::setActive(nextUI, true);
        tw::setActive(currentUI, false);
    }

    static void describe(tw::TypeBuilder<nextLevelGroup>& t) {
        t.field("nextXCameraPosition", &nextLevelGroup::nextXCameraPosition)
            .field("currentUI", &nextLevelGroup::currentUI)
            .field("nextUI", &nextLevelGroup::nextUI)
            .call("showNextUI", &nextLevelGroup::showNextUI);
    }
};
