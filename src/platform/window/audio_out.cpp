/*
 * Plays the engine's mixer through an SDL audio device. The constructor tries the machine's own
 * driver, then SDL's dummy driver, and starts playback only when one of them has opened; if both
 * fail, device_ stays 0 and the object remains as a silent one. From then on SDL's audio thread
 * calls callback(), which finds the object through the userdata pointer set in open() and has the
 * mixer fill each buffer.
 */
#include "platform/window/audio_out.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/engine.h"

namespace tw {

AudioOut::AudioOut(Engine& engine) : engine_(engine), mixer_(engine.module<Mixer>()) {
    Log& log = engine_.log();
    // No sound hardware and no sound server to talk to: ALSA would only print noise.
#ifdef __EMSCRIPTEN__
    const bool noHardware = false;  // a browser has Web Audio
#else
    const bool noHardware = !std::getenv("SDL_AUDIODRIVER") && !std::getenv("PULSE_SERVER") &&
                            !std::filesystem::exists("/dev/snd");
#endif
    std::string why;
    if (!noHardware) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
        else if (!open()) why = SDL_GetError();
    } else {
        why = "no sound device on this machine";
    }
    if (!device_) {
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0 && open()) {
            log.info("audio: " + why + "; sound goes to SDL's dummy driver");
        } else {
            log.info("audio: " + why + "; the dummy driver failed too (" + SDL_GetError() + "): no sound");
            return;
        }
    } else {
        log.info(std::string("audio: SDL driver ") + SDL_GetCurrentAudioDriver());
    }
    SDL_PauseAudioDevice(device_, 0);
}

bool AudioOut::open() {
    SDL_AudioSpec want{}, have{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;
    want.callback = &AudioOut::callback;
    want.userdata = this;
    // The last 0 allows no change of format, so SDL converts for the hardware and callback() can
    // count on float samples whatever `have` says.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
}

AudioOut::~AudioOut() {
    // Closing comes first: it stops the callback, which still uses this object.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* AudioOut::driver() const { return device_ ? SDL_GetCurrentAudioDriver() : ""; }

void AudioOut::callback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<AudioOut*>(userdata);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    if (self->mixer_) self->mixer_->mix(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

}  // namespace tw
