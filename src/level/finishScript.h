#pragma once
// The finish: the ball's first touch wins the level; the win screen opens one frame later.
#include "platform/registry.h"

class levelManager;

class finishScript : public tw::Component {
public:
    tw::Handle<tw::SceneObject> templateEffectOnFinish;
    tw::Handle<levelManager> lvlMngrReference;

    void start() override;
    void onCollisionEnter(const tw::Collision& collision) override;
    // Waits `time` seconds of game time, then runs the controller's win step (endLavel).
    tw::Routine endLevel(float time);

    static void describe(tw::TypeBuilder<finishScript>& t);
};
