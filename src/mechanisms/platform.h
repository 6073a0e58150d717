#pragma once
// A platform that slides along its up axis between where it starts and `distance` above
// that, reversing on every tap. Each tap (and the level start) gives it one second of game
// time to travel, easing in, so how far it gets depends on the frame rate. It is not a
// level client: restarts leave it where it is.
#include "level/tapReactive.h"
#include "platform/registry.h"

class platform : public tw::Component, public tapReactive {
public:
    float distance = 1.f;
    float speed = 1.f;
    bool forwardPlay = true;
    tw::Vec3 startPoint{0.f};
    tw::Vec3 endPoint{0.f};
    float learpTime = 0.f;

    void start() override;
    void update() override;
    // The tap test; a tap reverses the platform and starts a new second of travel.
    void touchMethod();
    // One movement step towards the current end.
    void moveToPoint();
    // A tap always reverses it.
    bool isTapUseful() const override { return usable_; }

    static void describe(tw::TypeBuilder<platform>& t);

private:
    bool usable_ = false;
};
