#pragma once
// The browser backend: the windowed session (SDL2 on WebGL 2, touch and mouse, Web Audio)
// driven by the page's animation frames instead of a blocking loop, with the page told of
// store saves (to copy the store to IndexedDB), of the frames drawn and of notices.
#include "platform/run_options.h"

namespace tw {

// Starts the game and hands the frames to the browser; returns at once (0), or the exit
// code when the game cannot start.
int runWeb(const RunOptions& options);

}  // namespace tw
