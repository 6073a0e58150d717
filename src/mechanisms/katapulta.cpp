/*
 * Resets a catapult's animation and sounds its throw. Each frame polls the animator for the
 * "throw" state, while restarts and checkpoint returns both lead to restartAnimation.
 */
#include "mechanisms/katapulta.h"

#include "level/levelManager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

void katapulta::describe(tw::TypeBuilder<katapulta>& t) {
    t.field("levelManagerRef", &katapulta::levelManagerRef)
        .field("animControll", &katapulta::animControll)
        .call("restartAnimation", &katapulta::restartAnimation)
        .call("retryHandle", &katapulta::retryHandle)
        .call("goToCheckPointHandle", &katapulta::goToCheckPointHandle);
}
TW_COMPONENT(katapulta);

void katapulta::start() {
    if (!animControll) {
        // Shared with restartAnimation, so a missing animator is warned about once, not on each
        // restart.
        warned_ = true;
        engine().log().warning("katapulta on '" + object().path() + "': no animControll set; it cannot be reset");
    }
    registerLevelClient(*this, levelManagerRef);
}

void katapulta::update() {
    tw::Animator* a = animControll.get();
    const bool throwing = a && a->isInState("throw");
    // Only the change into "throw" plays the sound; the state lasts many frames and would
    // otherwise restart it in each. Leaving the state, by a reset too, clears the flag for the
    // next throw.
    if (throwing && !throwing_)
        if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
    throwing_ = throwing;
}

void katapulta::restartAnimation() {
    tw::Animator* a = animControll.get();
    if (!a) {
        if (!warned_) engine().log().warning("katapulta on '" + object().path() + "': its animator is gone");
        warned_ = true;
        return;
    }
    // A catapult still waiting in "startState" carries on: its wait is not started again.
    a->play("startState");
    // The path and state are only gathered when the event log is active.
    if (engine().events().active()) engine().events().emit("catapult_reset", {{"catapult", object().path()}, {"state", a->currentState()}});
}
