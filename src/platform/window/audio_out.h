#pragma once
// Sound output: an SDL audio device fed from the engine's mixer. Without a usable device the
// output goes to SDL's "dummy" driver, which is logged once and is never a failure.
#include <SDL.h>

namespace tw {

class Engine;
class Mixer;

class AudioOut {
public:
    explicit AudioOut(Engine& engine);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    // The SDL driver in use ("dummy" after a fallback), or "" with no sound at all.
    const char* driver() const;

private:
    static void callback(void* self, Uint8* stream, int bytes);
    bool open();
    Engine& engine_;
    Mixer* mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace tw
