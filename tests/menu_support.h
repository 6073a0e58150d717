#pragma once
// Helpers for the menu tests: an asset folder with as many levels as a test needs, a store
// seeded by hand, and the game binary run headless with its events collected.
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "cli_support.h"
#include "test_support.h"

namespace twtest {

// The shipped assets under `dir`/assets-N, with a build list of the menu and `levels` levels
// (the shipped ones over and over). Returns the folder.
inline std::string assetsWithLevels(const TempDir& dir, int levels) {
    namespace fs = std::filesystem;
    const fs::path shipped = tw::Engine::defaultAssetDirectory();
    const std::string folder = "assets-" + std::to_string(levels);
    const fs::path out = dir.path() / folder;
    if (fs::exists(out)) return out.string();
    fs::create_directories(out);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "build.json") fs::create_directory_symlink(entry.path(), out / entry.path().filename());
    nlohmann::json build;
    build["scenes"].push_back("scenes/menu.json");
    for (int n = 1; n <= levels; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "scenes/level_%02d.json", (n - 1) % 6 + 1);
        build["scenes"].push_back(name);
    }
    dir.write(folder + "/build.json", build.dump());
    return out.string();
}

// Writes keys into the store at `path` as an earlier run would have left them.
inline void seedStore(const std::string& path, const std::function<void(tw::PreferencesStore&)>& fill) {
    tw::EngineConfig c;
    c.prefsPath = path;
    tw::Engine e(c);
    fill(e.prefs());
    e.prefs().save();
}

// A store of a player past the first start, with level 1 unlocked.
inline void seedReturningPlayer(tw::PreferencesStore& p) {
    p.setInt("Play count", 1);
    p.setInt("Available level", 1);
    p.setInt("lvl_number_1", 1);
    p.setString("objectByID_1", "buy");
    p.setString("firsStart", "no");
    p.setString("mylastLenguage", "English");
    p.setString("playTutorial", "second");
}

struct GameRun {
    std::string out;
    int status = -1;
    std::vector<nlohmann::json> events(const std::string& type) const { return eventsOfType(out, type); }
};

// Runs `tapworks ARGS` (stderr dropped).
inline GameRun runGame(const std::string& args) {
    GameRun r;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string(TAPWORKS_BINARY) + " " + args + " 2>/dev/null").c_str(), "r"),
                                               pclose);
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) r.out += buf.data();
    r.status = pclose(pipe.release());
    return r;
}

// `tapworks prefs dump` of the store, one "key\ttype\tvalue" line a key.
inline std::string dumpStore(const std::string& path) { return runGame("prefs dump --prefs " + path).out; }

}  // namespace twtest
