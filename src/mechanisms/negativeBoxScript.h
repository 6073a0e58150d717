#pragma once
// A pass-once box: open (a trigger volume the ball rolls through) until the ball has left
// it, then solid with `materialAfterCollision`. A restart opens it again 0.2 s of game time
// later; a return to the checkpoint does so only when `isRetryBox`.
#include "level/levelInterface.h"
#include "platform/graphics/graphics.h"
#include "platform/registry.h"

class levelManager;
namespace tw {
class Collider;
class MeshRenderer;
}  // namespace tw

class negativeBoxScript : public tw::Component, public levelInterface {
public:
    tw::Handle<levelManager> levelManagerRef;
    bool isRetryBox = true;
    tw::MaterialPtr materialAfterCollision;
    tw::MaterialPtr materialBeforeColision;

    void start() override;
    void onTriggerExit(tw::Collider& other) override;
    // Close: solid, closed look.
    void enablePlatform();
    // Open: trigger volume, open look.
    void disablePlatform();
    tw::Routine disablePlatformCorotnie(float time);
    void retryHandle() override;
    void goToCheckPointHandle() override;
    bool isClosed() const;

    static void describe(tw::TypeBuilder<negativeBoxScript>& t);

private:
    tw::Collider* box() const;
    tw::MeshRenderer* look() const;
    bool usable_ = false;
};
