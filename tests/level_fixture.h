#pragma once
// A build list of small level scenes on the shipped HUD, for level-controller tests.
#include <filesystem>

#include "level/levelManager.h"
#include "test_support.h"

namespace twtest {

struct LevelWorld {
    // `levels` level scenes after the menu, each a "Main Camera" copied from the HUD template
    // with thresholds gold 1:00:0, silver 1:30:0, bronze 2:00:0.
    explicit LevelWorld(int levels = 8) {
        namespace fs = std::filesystem;
        const fs::path shipped = tw::Engine::defaultAssetDirectory();
        for (const char* d : {"templates", "localization", "materials", "meshes", "sounds", "animators", "textures", "shaders"})
            if (fs::exists(shipped / d)) fs::create_directory_symlink(shipped / d, dir.path() / d);
        std::string list = R"({"scenes": ["scenes/menu.json")";
        dir.write("scenes/menu.json", R"({"objects": [{"name": "menu marker"}]})");
        for (int i = 1; i <= levels; ++i) {
            const std::string file = "scenes/level_" + std::to_string(i) + ".json";
            list += ", \"" + file + "\"";
            dir.write(file, R"({"objects": [{"name": "Main Camera", "template": "level_camera", "components": [
                {"type": "levelManager", "goldAwards": {"minutes": 1}, "silverAwards": {"minutes": 1, "seconds": 30},
                 "bronzeAwards": {"minutes": 2}}]}]})");
        }
        dir.write("build.json", list + "]}");
        tw::EngineConfig c;
        c.assetDirectory = dir.path().string();
        engine = std::make_unique<tw::Engine>(c);
        engine->log().setStderrLevel(tw::LogLevel::Error);
        engine->events().setRecording(true);
        engine->scenes().readBuildList();
        engine->localization().readTables("Localization");
    }

    // Loads level n and runs its first frame.
    levelManager& load(int n) {
        engine->scenes().loadScene(n);
        frames(1);
        return *findLevelManager(*engine);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->input().beginFrame();
            engine->frame();
        }
    }
    tw::PreferencesStore& prefs() { return engine->prefs(); }
    tw::SceneObject* at(const std::string& path) { return engine->world().findPath(path); }
    // A copy of template `tpl` at `at`, unrotated, named `name`.
    tw::SceneObject& place(const std::string& tpl, const tw::Vec3& at, const std::string& name) {
        tw::SceneObject& o = engine->world().instantiate(engine->assets().prototype(tpl), at, tw::Quat(1, 0, 0, 0));
        o.setName(name);
        return o;
    }

    TempDir dir;
    std::unique_ptr<tw::Engine> engine;
};

}  // namespace twtest
