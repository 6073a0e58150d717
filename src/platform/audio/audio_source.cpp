/*
 * Keeps a source's playback state on the game side and leaves making the sound to the mixer. Play,
 * pause, resume, stop and a clip's end each raise a generation number, which the mixer compares
 * with its voice's to choose between carrying on and starting again from position_. The mixer
 * moves position_ through advance, so a source counts time only while registered, from onEnable
 * until onDisable or onDestroy.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/mixer.h"
#include "platform/engine.h"

namespace tw {

void FieldCodec<AudioClipRef>::load(AudioClipRef& r, const Json& j, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        r = {};
        return;
    }
    if (!j.is_string()) throw FieldError("expected the name of a sound in assets/sounds, got " + brief(j));
    r.name = j.get<std::string>();
    // A bad file is not a bad scene: the mixer logs it and the source stays silent.
    Mixer* m = ctx.engine().module<Mixer>();
    r.asset = m ? m->clip(r.name) : nullptr;
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .call("play", &AudioSource::play)
        .call("pause", &AudioSource::pause)
        .call("unPause", &AudioSource::unPause)
        .call("stop", &AudioSource::stop);
}
TW_COMPONENT(AudioSource);

void AudioSource::setClip(const std::string& name) {
    stop();
    clip.name = name;
    Mixer* m = engine().module<Mixer>();
    clip.asset = m && !name.empty() ? m->clip(name) : nullptr;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        engine().log().warning("AudioSource on '" + object().path() + "': cannot play while disabled or inactive");
        return;
    }
    // Raised even when the source is already playing, so the mixer gives up its old cursor and
    // starts over at 0.
    ++generation_;
    position_ = 0;
    paused_ = false;
    // Without a clip there is nothing to play; the missing file was logged when it was read.
    playing_ = clip.asset != nullptr;
    // advance skips this frame, so time from before the sound began is not counted.
    startFrame_ = engine().time().frameCount();
    if (Mixer* m = engine().module<Mixer>(); m && playing_)
        m->reportStart(clip.asset->name, &object(), m->audible() && m->volume() > 0.f && !mute && volume > 0.f);
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    paused_ = true;
    // If unPause follows within the same frame, the changed generation still makes the mixer
    // resume from position_, not from where mixing had got to.
    ++generation_;
}

void AudioSource::unPause() {
    if (!isPaused()) return;
    paused_ = false;
    ++generation_;
    startFrame_ = engine().time().frameCount();
}

void AudioSource::stop() {
    if (!playing_ && position_ == 0) return;
    playing_ = paused_ = false;
    position_ = 0;
    ++generation_;
}

void AudioSource::advance(std::size_t frames, std::uint64_t frame) {
    if (!isPlaying() || frame <= startFrame_ || !clip.asset) return;
    const std::size_t length = clip.asset->frames();
    position_ += frames;
    if (position_ < length) return;
    if (loop) {
        // Keeps the overshoot: in a clip of 44100 frames, 44000 + 735 = 44735 wraps to 635.
        position_ %= length;
    } else {
        playing_ = false;
        position_ = 0;
        ++generation_;
    }
}

void AudioSource::onEnable() {
    if (Mixer* m = engine().module<Mixer>()) {
        // Taken once and kept through later enables; 0 means none yet, as the mixer counts from 1.
        if (id_ == 0) id_ = m->nextSourceId();
        m->addSource(*this);
    }
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    if (Mixer* m = engine().module<Mixer>()) m->removeSource(*this);
}

void AudioSource::onDestroy() {
    // The mixer holds bare pointers, so the source must leave its list before it dies; a repeated
    // removal finds nothing.
    if (Mixer* m = engine().module<Mixer>()) m->removeSource(*this);
}

TW_COMPONENT(AudioListener);

void AudioListener::onEnable() {
    if (Mixer* m = engine().module<Mixer>()) m->addListener(*this);
}

void AudioListener::onDisable() {
    if (Mixer* m = engine().module<Mixer>()) m->removeListener(*this);
}

void AudioListener::onDestroy() {
    if (Mixer* m = engine().module<Mixer>()) m->removeListener(*this);
}

}  // namespace tw
