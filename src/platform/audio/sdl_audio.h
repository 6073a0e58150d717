#pragma once
// The few SDL calls the core makes: reading and converting WAV files that are not plain
// 16-bit PCM. A headless run must not map SDL and the forty libraries it brings in, so on
// the desktop SDL is opened the first time such a file is read (in a window it is already
// there and the same copy is used). The browser build links SDL and calls it directly.
#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>

#include <string>

namespace tw {

struct SdlAudio {
    decltype(&SDL_RWFromFile) rwFromFile;
    decltype(&SDL_LoadWAV_RW) loadWav;
    decltype(&SDL_FreeWAV) freeWav;
    decltype(&SDL_BuildAudioCVT) buildCvt;
    decltype(&SDL_ConvertAudio) convert;
    decltype(&SDL_GetError) getError;
};

// SDL's calls, or nullptr with the reason in `error` when SDL cannot be opened.
const SdlAudio* sdlAudio(std::string& error);

}  // namespace tw
