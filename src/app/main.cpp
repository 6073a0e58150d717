// tapworks: the game. Windowed where a display exists, headless with --headless.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/run_options.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/prefs_dump.h"
#if defined(TAPWORKS_HAS_WEB)
#include "platform/web/web_run.h"
#elif defined(TAPWORKS_WINDOW_MODULE)
#include "app/window_module.h"
#include "platform/display.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Checked before the run options are parsed, so it counts only as the first word; prefsCommand
    // gets the whole list, "prefs" included.
    if (!args.empty() && args[0] == "prefs") return tw::prefsCommand(args);

    tw::RunOptions opt;
    std::string error;
    // Bad options exit with 2 and print the usage on stderr; asking for help prints it on stdout
    // and exits with 0.
    if (!tw::parseRunOptions(args, opt, error)) {
        std::fprintf(stderr, "tapworks: %s\n%s", error.c_str(), tw::runUsage());
        return 2;
    }
    if (opt.help) {
        std::fputs(tw::runUsage(), stdout);
        return 0;
    }
#if defined(TAPWORKS_HAS_WEB)
    if (!opt.headless) return tw::runWeb(opt);
#elif defined(TAPWORKS_WINDOW_MODULE)
    if (!opt.headless) {
        // Only a missing display falls through to the headless run; a module that fails to load
        // ends the program with runWindowModule's exit code.
        if (tw::windowAvailable()) return tw::runWindowModule(opt);
        std::fprintf(stderr, "tapworks: no display found; running headless\n");
    }
#else
    if (!opt.headless) std::fprintf(stderr, "tapworks: built without a window; running headless\n");
#endif
    return tw::runHeadless(opt);
}
