// What the program looks up when it loads the windowed backend as a module of its own.
#include "platform/window/windowed.h"

extern "C" __attribute__((visibility("default"))) int tapworks_window_main(const tw::RunOptions* options) {
    return tw::runWindowed(*options);
}
