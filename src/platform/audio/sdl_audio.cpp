#include "platform/audio/sdl_audio.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace tw {

namespace {

#if defined(__EMSCRIPTEN__)
const SdlAudio* open(std::string&) {
    static const SdlAudio calls{&SDL_RWFromFile, &SDL_LoadWAV_RW, &SDL_FreeWAV, &SDL_BuildAudioCVT, &SDL_ConvertAudio, &SDL_GetError};
    return &calls;
}
#else
template <typename F>
bool find(void* lib, const char* name, F& into, std::string& missing) {
    into = reinterpret_cast<F>(dlsym(lib, name));
    if (!into && missing.empty()) missing = name;
    return into != nullptr;
}

struct Opened {
    SdlAudio calls{};
    std::string error;
    bool ok = false;
};

Opened openOnce() {
    Opened o;
    // The library's run-time name: what the window and the package both provide.
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        o.error = std::string("SDL2 cannot be opened (") + (e ? e : "libSDL2-2.0.so.0") + ")";
        return o;
    }
    std::string missing;
    SdlAudio& c = o.calls;
    find(lib, "SDL_RWFromFile", c.rwFromFile, missing);
    find(lib, "SDL_LoadWAV_RW", c.loadWav, missing);
    find(lib, "SDL_FreeWAV", c.freeWav, missing);
    find(lib, "SDL_BuildAudioCVT", c.buildCvt, missing);
    find(lib, "SDL_ConvertAudio", c.convert, missing);
    find(lib, "SDL_GetError", c.getError, missing);
    if (!missing.empty()) {
        o.error = "SDL2 has no " + missing;
        return o;
    }
    o.ok = true;  // kept open for the rest of the run, as a linked library would be
    return o;
}

const SdlAudio* open(std::string& error) {
    // Opened once a run, on the first file that needs it.
    static const Opened opened = openOnce();
    if (!opened.ok) {
        error = opened.error;
        return nullptr;
    }
    return &opened.calls;
}
#endif

}  // namespace

const SdlAudio* sdlAudio(std::string& error) { return open(error); }

}  // namespace tw
