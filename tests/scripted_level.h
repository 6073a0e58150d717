#pragma once
// One level scene of a test's own after a placeholder menu, on the shipped templates, played
// by the headless runner's start-up over a store file in a fresh folder, with a script.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/levelManager.h"
#include "platform/headless.h"
#include "platform/script_player.h"
#include "test_support.h"

namespace twtest {

// A level camera with thresholds gold 20 s, silver 30 s, bronze 50 s, then `objects` (JSON
// object texts, comma separated) as scene 1 of a build list in `dir`.
void writeLevel(const TempDir& dir, const std::string& objects);

struct ScriptedLevel {
    TempDir dir;
    tw::RunOptions options;
    std::unique_ptr<tw::Engine> engine;
    std::unique_ptr<tw::ScriptPlayer> player;

    // `ads` is a --ads mode ("" for the settings file's).
    ScriptedLevel(const std::string& objects, const std::string& script, const std::string& ads = "fill");
    void frame();
    // Plays until `t` seconds of frames have run.
    void until(double t);
    tw::SceneObject& at(const std::string& path);
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    levelManager& level() { return *findLevelManager(*engine); }
    std::vector<nlohmann::json> events(const std::string& type) const { return engine->events().ofType(type); }
};

// "T click PATH" as a script line.
std::string clickAt(double t, const std::string& path);

}  // namespace twtest
