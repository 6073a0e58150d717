/*
 * Arms a sound when its object is enabled, counts the delay in update, and hands the clip to the
 * mixer once per activation.
 */
#include "platform/audio/one_shot_sound.h"

#include "platform/audio/mixer.h"
#include "platform/engine.h"

namespace tw {

void OneShotSound::describe(TypeBuilder<OneShotSound>& t) {
    t.field("clip", &OneShotSound::clip).field("volume", &OneShotSound::volume).field("delay", &OneShotSound::delay);
}
TW_COMPONENT(OneShotSound);

void OneShotSound::onEnable() {
    if (object().isPrototype() || clip.name.empty()) return;
    pending_ = true;
    waited_ = 0.f;
    if (delay <= 0.f) play();
}

void OneShotSound::update() {
    if (!pending_) return;
    waited_ += engine().time().unscaledDeltaTime();
    // The small margin plays the sound on this frame when summed frame times land just short of
    // the delay through rounding.
    if (waited_ + 1e-6f >= delay) play();
}

void OneShotSound::play() {
    pending_ = false;
    if (auto* mixer = engine().module<Mixer>())
        if (!mixer->playClip(clip.name, volume, &object()))
            engine().log().warning("OneShotSound on '" + object().path() + "': no usable clip '" + clip.name + "'");
}

}  // namespace tw
