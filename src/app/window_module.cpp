#include "app/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace tw {

namespace {

// Beside the program itself, wherever it was started from.
std::string modulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path() : self.parent_path()) / "tapworks_window.so").string();
}

}  // namespace

int runWindowModule(const RunOptions& options) {
    const std::string path = modulePath();
    // Bound now, so a module from another build fails here with the name it lacks, not
    // halfway through a frame.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        std::fprintf(stderr, "tapworks: cannot load the windowed backend: %s (--headless runs without it)\n",
                     e ? e : path.c_str());
        return 1;
    }
    using Main = int (*)(const RunOptions*);
    const auto run = reinterpret_cast<Main>(dlsym(lib, "tapworks_window_main"));
    if (!run) {
        std::fprintf(stderr, "tapworks: %s is not the windowed backend (no tapworks_window_main)\n", path.c_str());
        return 1;
    }
    // Never closed: SDL and the GL driver leave exit handlers and threads behind.
    return run(&options);
}

}  // namespace tw
