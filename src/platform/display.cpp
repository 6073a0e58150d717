/*
 * Looks for a usable display by checking three environment variables; an empty value counts as
 * unset.
 */
#include "platform/display.h"

#include <cstdlib>
#include <initializer_list>

namespace tw {

bool windowAvailable() {
    for (const char* v : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

}  // namespace tw
