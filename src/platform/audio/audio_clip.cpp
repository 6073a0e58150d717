#include "platform/audio/audio_clip.h"

#include <SDL.h>

namespace tw {

std::shared_ptr<const AudioClip> loadWavFile(const std::string& path, const std::string& name, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = "cannot be read";
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) {
        error = std::string("not a usable WAV file: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, [](Uint8* p) { SDL_FreeWAV(p); });

    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, AudioClip::kChannels, AudioClip::kSampleRate);
    if (!stream) {
        error = std::string("cannot convert its format: ") + SDL_GetError();
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        clip->samples.resize(static_cast<std::size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, clip->samples.data(), available);
        ok = got >= 0;
        if (ok) clip->samples.resize(static_cast<std::size_t>(got) / sizeof(float) / AudioClip::kChannels * AudioClip::kChannels);
    }
    if (!ok) error = std::string("cannot convert its samples: ") + SDL_GetError();
    SDL_FreeAudioStream(stream);
    if (!ok) return nullptr;
    if (clip->samples.empty()) {
        error = "holds no samples";
        return nullptr;
    }
    return clip;
}

}  // namespace tw
