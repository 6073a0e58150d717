#pragma once
// The windowed backend: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0) context,
// fixed-length game frames paced in real time, mouse and touch input, sound, rumble,
// recording of pointer actions and screenshots.
#include "platform/display.h"
#include "platform/run_options.h"

namespace tw {

// Runs the game in a window; returns the process exit code.
int runWindowed(const RunOptions& options);

}  // namespace tw
