#pragma once
// The checkpoint: a trigger volume on the ball's path. The ball entering it records the
// clock and offers the checkpoint button (every entry again); a return to the checkpoint
// puts the ball back here at rest, its spin kept.
#include "level/checkPointPlace.h"
#include "platform/registry.h"

class levelManager;

class checkZone : public tw::Component, public checkPointPlace {
public:
    tw::Handle<tw::SceneObject> indicatorRef;
    tw::Handle<levelManager> lvlMngrRef;
    tw::Handle<tw::SceneObject> playerRef;

    void start() override;
    void onTriggerEnter(tw::Collider& other) override;
    // The ball to this zone's position, its velocity zero; spin and orientation stay.
    void setPlayerToCheckPoint() override;

    static void describe(tw::TypeBuilder<checkZone>& t);
};
