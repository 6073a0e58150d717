#pragma once
// The windowed backend is a module beside the program (tapworks_window.so), opened only
// when a window opens: SDL, GL and FreeType bring in some fifty libraries, and a headless
// run or --help would spend most of its start mapping them.
#include "platform/run_options.h"

namespace tw {

// Loads the module and runs the game in a window; the process exit code. A missing or
// broken module is reported on stderr (exit code 1).
int runWindowModule(const RunOptions& options);

}  // namespace tw
