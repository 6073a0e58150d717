#pragma once
// A part that swings about its local X axis like a pendulum, between 0 and `xDegree`,
// one sweep taking 1 ÷ `speed` seconds of game time. The rotation is absolute: a start turn
// about Y or Z is replaced in the first frame. A level client: a restart or a return to
// the checkpoint starts the swing again from 0°.
#include "level/levelInterface.h"
#include "platform/registry.h"

class levelManager;

class kvazi_rope : public tw::Component, public levelInterface {
public:
    float xDegree = 90.f;
    float speed = 1.f;
    tw::Quat startRotation{1.f, 0.f, 0.f, 0.f};
    float lerpTime = 0.f;
    tw::Handle<levelManager> levelManagerRef;

    void start() override;
    void update() override;
    void retryHandle() override { resetSwing(); }
    void goToCheckPointHandle() override { resetSwing(); }

    static void describe(tw::TypeBuilder<kvazi_rope>& t);

private:
    void resetSwing();
    bool usable_ = false;
};
