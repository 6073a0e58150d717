#pragma once
// Command-line options shared by the headless and windowed backends.
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

// The longest run, and the latest script time, in seconds of game time: a day.
constexpr double kMaxRunSeconds = 86400.0;

struct RunOptions {
    bool headless = false;
    bool help = false;
    int scene = 0;
    double seconds = -1;     // headless: how long to run; windowed: with --screenshot
    std::uint64_t seed = 1;
    std::string prefsPath;   // empty: the default data location
    std::string scriptPath;
    std::string recordPath;
    std::string screenshotPath;
    std::string logPath;
    std::string assetDir;
    std::string ads;         // --ads fill|nofill|fail|slow; empty: assets/settings.json
    std::string buildList;  // empty: build.json
    bool events = false;
    bool fullscreen = false;
    int width = 1280, height = 720;
};

// Parses `args` (without the program name); false with a message on a bad option.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
const char* runUsage();
// The store path to use: --prefs, else $XDG_DATA_HOME/tapworks/prefs.sqlite.
std::string resolvePrefsPath(const std::string& given);

}  // namespace tw
