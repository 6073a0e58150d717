#pragma once
// The ending screen: "Next" on the last level's win screen has no level to go to, so it says
// so, shows the stars the levels earned and offers the way back to the menu.
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class allLevelsDone : public tw::Component {
public:
    tw::Handle<tw::Text> starsText;  // "earned / possible"

    // Shows the screen with the award stars of every level of the build list.
    void show();

    static void describe(tw::TypeBuilder<allLevelsDone>& t);
};
