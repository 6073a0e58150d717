/*
 * Turns taps into writes of an alternating boolean on an animator. A tap seen in the frame update
 * and a bound call to touchDoing take the same path, so both share forwardPlay, which holds the
 * value the next call will write. Without an animator, touchDoing returns before that value
 * changes.
 */
#include "mechanisms/playOnClick.h"

#include "mechanisms/tap_test.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

void playOnClick::describe(tw::TypeBuilder<playOnClick>& t) {
    t.field("playOnAwake", &playOnClick::playOnAwake)
        .field("animator", &playOnClick::animator)
        .field("playBoolName", &playOnClick::playBoolName)
        .call("touchDoing", &playOnClick::touchDoing);
}
TW_COMPONENT(playOnClick);

void playOnClick::awake() {
    // The first write is then false: successive taps send false, true, false. With playOnAwake off
    // they send true, false, true.
    if (playOnAwake) forwardPlay = false;
}

void playOnClick::start() {
    if (!animator && !warned_) {
        warned_ = true;
        engine().log().warning("playOnClick on '" + object().path() + "': no animator set; taps do nothing here");
    }
}

void playOnClick::touchMethod() {
    if (tapThisFrame(engine().input())) touchDoing();
}

void playOnClick::touchDoing() {
    tw::Animator* a = animator.get();
    if (!a) return;
    const bool value = forwardPlay;
    a->setBool(playBoolName, value);
    forwardPlay = !value;
    if (auto* sound = getComponent<tw::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->play();
    tw::Events& ev = engine().events();
    if (ev.active()) ev.emit("play_on_click", {{"object", object().path()}, {"parameter", playBoolName}, {"value", value}});
}
