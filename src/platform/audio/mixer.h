#pragma once
// The audio module. On the game thread it advances every playing source by the frame's
// samples (unscaled time: a time scale of 0 does not pause sound) and, once per frame,
// hands the set of voices to the mixing side. `mix` may run on another thread (the SDL
// audio callback): it takes the mixer's own lock and reads only the voices.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine_module.h"

namespace tw {

class AudioSource;
class AudioListener;
class SceneObject;

class Mixer : public EngineModule {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kChannels = AudioClip::kChannels;

    explicit Mixer(Engine& engine) : engine_(engine) {
        // Room for a level's sounds at once, so a new one starting in play grows nothing.
        voices_.reserve(32);
        nextVoices_.reserve(32);
    }
    void afterUpdate() override;

    // The clip assets/sounds/<name>.wav, read once; nullptr (logged once) when unusable.
    std::shared_ptr<const AudioClip> clip(const std::string& name);

    // Writes `frames` stereo frames (left, right interleaved, -1..1) of everything audible.
    // Thread-safe; the voices advance by what was mixed.
    void mix(float* out, int frames);

    // An enabled listener exists (game thread).
    bool audible() const { return !listeners_.empty(); }

    // Every sound's loudness, 0..1 (the game's sound setting).
    void setVolume(float v);
    float volume() const { return volume_; }

    // A sound effect that belongs to no source: `clip` plays once from the start at `volume`.
    // It is heard when a listener is enabled at the moment it starts, and then rings to its
    // end even if the listener goes off meanwhile (a sting played as a screen silences the
    // level) or the object that asked for it goes away (a click on a button that leaves the
    // scene). `from`, the asker, is named by its path in the "sound" event (worked out only
    // when someone listens). False without a usable clip.
    bool playClip(const std::string& clip, float volume = 1.f, const SceneObject* from = nullptr);
    std::size_t oneShotCount() const { return oneShots_.size(); }

    // Reports a sound that starts now: the "sound" event with its clip, asker and whether it
    // is heard (sources call it from play()).
    void reportStart(const std::string& clip, const SceneObject* from, bool heard);
    std::size_t voiceCount() const;

    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    std::uint64_t nextSourceId() { return ++lastId_; }

private:
    struct Voice {
        std::uint64_t id = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<const AudioClip> clip;
        std::size_t cursor = 0;
        float gain = 0.f;
        bool loop = false;
        bool done = false;
    };
    void syncVoices();
    struct OneShot {
        std::uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::size_t position = 0;
        float gain = 0.f;
        std::uint64_t startFrame = 0;
    };
    std::vector<OneShot> oneShots_;
    float volume_ = 1.f;

    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::uint64_t samplesDone_ = 0;
    std::uint64_t lastId_ = 0;

    mutable std::mutex mutex_;  // guards voices_
    std::vector<Voice> voices_;
    std::vector<Voice> nextVoices_;  // game loop only: the next voices_, swapped in
};

}  // namespace tw
