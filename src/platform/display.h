#pragma once

namespace tw {

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER
// names a driver. (Without one SDL would quietly fall back to an offscreen driver.) Read
// from the environment alone, so the answer needs no window library loaded.
bool windowAvailable();

}  // namespace tw
