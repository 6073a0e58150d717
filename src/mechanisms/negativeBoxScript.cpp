/*
 * Switches a box between open and closed by flipping its collider's trigger flag together with its
 * material. The ball leaving the trigger closes it; restarts and some checkpoint returns open it
 * through a delayed routine. That routine remembers the run it began in, so a late one does not
 * touch a newer run. Without both a collider and a renderer at start, the box never changes.
 */
#include "mechanisms/negativeBoxScript.h"

#include "level/levelManager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/physics/collider.h"

void negativeBoxScript::describe(tw::TypeBuilder<negativeBoxScript>& t) {
    t.field("levelManagerRef", &negativeBoxScript::levelManagerRef)
        .field("isRetryBox", &negativeBoxScript::isRetryBox)
        .field("materialAfterCollision", &negativeBoxScript::materialAfterCollision)
        .call("enablePlatform", &negativeBoxScript::enablePlatform)
        .call("disablePlatform", &negativeBoxScript::disablePlatform)
        .call("retryHandle", &negativeBoxScript::retryHandle)
        .call("goToCheckPointHandle", &negativeBoxScript::goToCheckPointHandle);
}
TW_COMPONENT(negativeBoxScript);

tw::Collider* negativeBoxScript::box() const { return getComponent<tw::Collider>(); }
tw::MeshRenderer* negativeBoxScript::look() const { return getComponent<tw::MeshRenderer>(); }

void negativeBoxScript::start() {
    tw::MeshRenderer* r = look();
    // Remembers the open look, so it must be read before the box first closes.
    if (r) materialBeforeColision = r->sharedMaterial();
    usable_ = box() && r;
    if (!usable_)
        engine().log().warning("negativeBoxScript on '" + object().path() + "': needs a collider and a MeshRenderer; it stays as it is");
    registerLevelClient(*this, levelManagerRef);
}

// Closing on exit rather than on entry keeps the collider from turning solid around the ball.
void negativeBoxScript::onTriggerExit(tw::Collider& other) {
    if (other.object().compareTag("Player")) enablePlatform();
}

void negativeBoxScript::enablePlatform() {
    // usable_ also vouches for the collider used unchecked below, so the collider must stay on the
    // object after start.
    if (!usable_) return;
    box()->setTrigger(false);
    if (tw::MeshRenderer* r = look()) r->setSharedMaterial(materialAfterCollision);
    if (engine().events().active()) engine().events().emit("box_closed", {{"box", object().path()}});
    // The box shuts with a knock (its own AudioSource, if it has one).
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
}

void negativeBoxScript::disablePlatform() {
    if (!usable_) return;
    box()->setTrigger(true);
    if (tw::MeshRenderer* r = look()) r->setSharedMaterial(materialBeforeColision);
    if (engine().events().active()) engine().events().emit("box_opened", {{"box", object().path()}});
}

tw::Routine negativeBoxScript::disablePlatformCorotnie(float time) {
    // Never cancelled, but it opens the box only in the run it was started for.
    const int run = currentRun(levelManagerRef);
    co_await tw::waitSeconds(time);
    // Say a new run begins within the 0.2 s: the ball may already have closed the box again, and
    // this older routine must not open it.
    if (!isCurrentRun(levelManagerRef, run)) co_return;
    disablePlatform();
}

void negativeBoxScript::retryHandle() { startRoutine(disablePlatformCorotnie(0.2f)); }

void negativeBoxScript::goToCheckPointHandle() {
    // With isRetryBox off, a box closed before the return stays closed.
    if (isRetryBox) startRoutine(disablePlatformCorotnie(0.2f));
}

// Reads the collider itself, not a separate flag; a box without a collider counts as not closed.
bool negativeBoxScript::isClosed() const {
    const tw::Collider* c = box();
    return c && !c->isTrigger();
}
