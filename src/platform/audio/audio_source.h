#pragma once
// AudioSource plays one clip (2D, no placement in space); AudioListener hears them. With
// no enabled listener in the loaded scenes every source is silent, though sources keep
// playing and their positions keep advancing.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "platform/registry.h"

namespace tw {

// A clip by asset name: "tap" (or "tap.wav") is assets/sounds/tap.wav. A file that is
// missing or bad leaves `asset` empty after one log line naming it.
struct AudioClipRef {
    std::string name;
    std::shared_ptr<const AudioClip> asset;
};

template <>
struct FieldCodec<AudioClipRef> {
    static const char* typeName() { return "audio clip"; }
    static void load(AudioClipRef& r, const Json& j, LoadContext& ctx);
    static void copy(const AudioClipRef& s, AudioClipRef& d, const CloneMap&) { d = s; }
};

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    float volume = 1.f;  // 0..1
    bool loop = false;
    bool mute = false;   // muted sources keep playing, silently
    bool playOnAwake = true;  // play whenever it becomes active and enabled

    void setClip(const std::string& name);
    // From the beginning, also when already playing or paused. Silent without a clip.
    void play();
    // Keeps the position; unPause goes on from it.
    void pause();
    void unPause();
    // Back to the beginning.
    void stop();
    // False while paused, stopped, or after a one-shot clip has played to its end.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Playback position in frames of 44.1 kHz, and in seconds.
    std::size_t timeSamples() const { return position_; }
    float time() const { return static_cast<float>(position_) / AudioClip::kSampleRate; }

    // Mixer side: this frame's samples have been played (not in the frame it started).
    void advance(std::size_t frames, std::uint64_t frame);
    // Changes whenever play, pause, unPause, stop or a clip's end moves the position.
    std::uint64_t generation() const { return generation_; }
    std::uint64_t id() const { return id_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
    bool paused_ = false;
    std::size_t position_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t startFrame_ = 0;
    std::uint64_t id_ = 0;
};

class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(TypeBuilder<AudioListener>&) {}
};

}  // namespace tw
