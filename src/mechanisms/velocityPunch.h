#pragma once
// A punch pad: catches the ball in its trigger volume, holds it on its centre, and fires it
// towards `forwardPoint` on the next tap; half a second later it looks for the ball again.
#include "level/levelInterface.h"
#include "level/tapReactive.h"
#include "platform/physics/physics_world.h"
#include "platform/registry.h"

class levelManager;
namespace tw {
class Collider;
class Rigidbody;
}  // namespace tw

class velocityPunch : public tw::Component, public levelInterface, public tapReactive {
public:
    float force = 10.f;
    bool readyPunch = false;
    bool isMagnit = true;
    tw::Handle<tw::Collider> playerColliderReferance;
    tw::Handle<tw::Rigidbody> playerBodyRef;
    tw::Handle<tw::SceneObject> forwardPoint;
    float lerpTime = 0.f;
    static constexpr float sphereCastSize = 0.2f;
    tw::Handle<levelManager> levelManagerRef;

    void start() override;
    void update() override;
    void onTriggerEnter(tw::Collider& other) override;
    void onTriggerExit(tw::Collider& other) override;
    // On a tap while the pad holds the ball: fires it.
    void touchMethod();
    // Gives the ball an impulse of force × 0.1 towards `forwardPoint`; re-arms after 0.5 s.
    void punch(tw::Collider* other);
    // Waits `time` seconds of game time, then looks for the ball in the pad again.
    tw::Routine resetPunch(float time);
    void retryHandle() override;
    void goToCheckPointHandle() override;
    // A tap fires the pad while it holds the ball or has it inside.
    bool isTapUseful() const override { return readyPunch; }

    static void describe(tw::TypeBuilder<velocityPunch>& t);

private:
    std::vector<tw::RaycastHit> hits_;  // the look for the ball, kept so a re-arm asks the heap nothing
};
