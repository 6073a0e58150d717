#pragma once
// Chooses the display language on the first start and restores the player's choice later.
#include <string>

#include "platform/registry.h"

class Example : public tw::Component {
public:
    tw::Handle<tw::SceneObject> app_init_obj;
    tw::Handle<tw::SceneObject> mainMenuRef;

    void start() override;
    // Makes `localization` the display language and remembers it.
    void SetLocalization(std::string localization);

    static void describe(tw::TypeBuilder<Example>& t);
};
