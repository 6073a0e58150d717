/*
 * Runs sound in two halves: the game thread keeps sources, one-shots and their positions, and mix
 * turns a list of voices into samples. Once a frame afterUpdate advances the positions by elapsed
 * time, and then syncVoices rebuilds the voices from them under mutex_. A voice carries its own
 * cursor from one rebuild to the next, so mixing runs on evenly however frames and audio buffers
 * fall against each other.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/json_checks.h"

namespace tw {

std::shared_ptr<const AudioClip> Mixer::clip(const std::string& nameIn) {
    std::string name = nameIn;
    // "tap.wav" and "tap" share one cache entry. A bare ".wav" is left as it is and then refused
    // for its dot.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;

    std::shared_ptr<const AudioClip> c;
    std::string error;
    const std::string path =
        engine_.assets().path(name.size() > limits::kNameBytes ? "sounds/…" : "sounds/" + name + ".wav");
    bool nameOk = !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
    for (char ch : name) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/');
    if (name.size() > limits::kNameBytes)
        error = "a clip name is " + std::to_string(name.size()) + " bytes long (at most " +
                std::to_string(limits::kNameBytes) + ")";
    else if (!nameOk)
        error = "the clip name '" + nameIn + "' must name a file inside the sounds folder";
    else
        c = loadWavFile(path, name, error);
    if (!c) engine_.log().error("audio: " + path + ": " + error + "; sources with this clip stay silent");
    // Failures are kept too, as nullptr, so a bad name is tried and logged once.
    clips_[name] = c;
    return c;
}

void Mixer::addSource(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void Mixer::removeSource(AudioSource& s) {
    std::erase(sources_, &s);
    // mix may be reading voices_ on another thread, while sources_ is used on the game thread
    // alone. Dropping the voice here silences it without waiting for the next afterUpdate.
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == s.id(); });
}

void Mixer::addListener(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}

void Mixer::removeListener(AudioListener& l) { std::erase(listeners_, &l); }

void Mixer::setVolume(float v) { volume_ = std::clamp(v, 0.f, 1.f); }

void Mixer::reportStart(const std::string& clipName, const SceneObject* from, bool heard) {
    Events& ev = engine_.events();
    if (!ev.active()) return;
    nlohmann::json f = {{"clip", clipName}, {"heard", heard}};
    if (from) f["from"] = from->path();
    ev.emit("sound", std::move(f));
}

bool Mixer::playClip(const std::string& name, float gain, const SceneObject* from) {
    auto c = clip(name);
    if (!c) return false;
    const bool heard = audible() && volume_ > 0.f && gain > 0.f;
    reportStart(c->name, from, heard);
    // One that is not heard now never will be: nothing to keep.
    if (heard) oneShots_.push_back({nextSourceId(), c, 0, std::clamp(gain, 0.f, 1.f), engine_.time().frameCount()});
    // True means the clip is usable, even if nobody hears it.
    return true;
}

void Mixer::afterUpdate() {
    // From the total time, not summed frame lengths, so positions never drift.
    const auto total = static_cast<std::uint64_t>(std::floor(engine_.time().unscaledTime() * kSampleRate + 1e-6));
    // With 21315 samples done and 0.5 s on the clock, total is 22050 and this frame gets 735. The
    // min yields 0 if total ever falls behind, where the unsigned subtraction would wrap. The 1e-6
    // above saves a sample when rounding leaves the product just under a whole number.
    const std::size_t frames = static_cast<std::size_t>(total - std::min(total, samplesDone_));
    samplesDone_ = total;
    const std::uint64_t frame = engine_.time().frameCount();
    for (AudioSource* s : sources_) s->advance(frames, frame);
    // Like a source, a one-shot counts its samples from the frame after it started.
    for (OneShot& o : oneShots_)
        if (o.startFrame != frame) o.position += frames;
    std::erase_if(oneShots_, [](const OneShot& o) { return o.position >= o.clip->frames(); });
    syncVoices();
}

void Mixer::syncVoices() {
    const bool hear = audible();
    std::lock_guard lock(mutex_);
    // Built in a buffer kept between frames: a steady frame with music allocates nothing.
    std::vector<Voice>& next = nextVoices_;
    next.clear();
    next.reserve(sources_.size());
    for (AudioSource* s : sources_) {
        if (!s->isPlaying() || !s->clip.asset) continue;
        auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == s->id(); });
        Voice v;
        // An unchanged voice keeps the cursor mixing has reached; resetting it to the game's
        // position each frame would skip or repeat samples. A new generation or clip starts from
        // the source's position instead.
        if (old != voices_.end() && old->generation == s->generation() && old->clip == s->clip.asset) {
            v = std::move(*old);
        } else {
            v.id = s->id();
            v.generation = s->generation();
            v.clip = s->clip.asset;
            v.cursor = s->timeSamples();
        }
        v.loop = s->loop;
        // A muted or unheard source keeps its voice at gain 0, so the cursor moves on and the
        // sound returns in place. Volume 0.5 under a mixer volume of 0.8 gives 0.4.
        v.gain = hear && !s->mute ? std::clamp(s->volume, 0.f, 1.f) * volume_ : 0.f;
        next.push_back(std::move(v));
    }
    for (const OneShot& o : oneShots_) {
        auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == o.id; });
        Voice v;
        if (old != voices_.end()) {
            v = std::move(*old);
        } else {
            v.id = o.id;
            v.clip = o.clip;
            v.cursor = o.position;
        }
        v.loop = false;
        // hear is not consulted, since playClip settled that at the start; a change of volume_
        // still reaches a ringing sound.
        v.gain = o.gain * volume_;
        next.push_back(std::move(v));
    }
    voices_.swap(next);
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    const std::size_t n = static_cast<std::size_t>(frames);
    std::fill(out, out + n * kChannels, 0.f);
    // Held for the whole mix, so syncVoices cannot swap the list halfway through a buffer.
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.done) continue;
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.frames();
        for (std::size_t i = 0; i < n; ++i) {
            // Tested for each frame so a loop wraps inside the buffer without a gap: at length 100
            // and cursor 98, four frames read 98, 99, 0, 1.
            if (v.cursor >= length) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                v.cursor = 0;
            }
            float left = 0.f, right = 0.f;
            clip.frame(v.cursor, left, right);
            out[i * 2] += left * v.gain;
            out[i * 2 + 1] += right * v.gain;
            ++v.cursor;
        }
    }
    // Clamped after summing, so opposite voices can cancel first: 0.75 + 0.5 - 0.5 stays 0.75,
    // where a clamp after each voice would leave 0.5.
    for (std::size_t i = 0; i < n * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

TW_ENGINE_MODULE(Mixer, 420);

}  // namespace tw
