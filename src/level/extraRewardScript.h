#pragma once
// The win screen's extra-reward button: shows the earned mark once the reward is stored.
#include "platform/registry.h"
#include "platform/ui/graphic.h"

class levelManager;

class extraRewardScript : public tw::Component {
public:
    tw::Handle<tw::Image> rewar_dGetted;
    tw::Handle<levelManager> levelManagerRef;

    void start() override;
    // Makes the earned mark visible (alpha 1, colour kept).
    void addReward();

    static void describe(tw::TypeBuilder<extraRewardScript>& t);
};
