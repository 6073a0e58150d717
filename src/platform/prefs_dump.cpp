#include "platform/prefs_dump.h"

#include <cstdio>
#include <filesystem>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/run_options.h"

namespace tw {

int prefsCommand(const std::vector<std::string>& args) {
    std::string path;
    if (args.size() < 2 || args[1] != "dump") {
        std::fputs("usage: tapworks prefs dump [--prefs PATH]\n", stderr);
        return 2;
    }
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--prefs" && i + 1 < args.size()) {
            path = args[++i];
        } else {
            std::fprintf(stderr, "tapworks prefs dump: unknown option '%s'\n", args[i].c_str());
            return 2;
        }
    }
    path = resolvePrefsPath(path);
    if (!std::filesystem::exists(path)) return 0;  // nothing stored yet
    Log log;
    log.setStderrLevel(LogLevel::Warning);
    PreferencesStore store(log);
    store.open(path);
    for (const auto& [key, value] : store.values()) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            std::printf("%s\tint\t%d\n", key.c_str(), *i);
        else
            std::printf("%s\ttext\t%s\n", key.c_str(), std::get<std::string>(value).c_str());
    }
    return 0;
}

}  // namespace tw
