#pragma once
// The market screen's row of the ball skins the player owns, the one the ball wears framed.
// Refreshed every time the screen opens, so a skin bought meanwhile shows up.
#include "platform/registry.h"

class ownedSkinsView : public tw::Component {
public:
    int skinCount = 10;                        // skins 1 .. skinCount exist
    tw::Handle<tw::SceneObject> itemTemplate;  // an Image; its child "Selected" frames the worn one
    float spacing = 150.f;                     // layout units between item centres
    int columns = 5;

    void onEnable() override;

    static void describe(tw::TypeBuilder<ownedSkinsView>& t);

private:
    void rebuild();
};
