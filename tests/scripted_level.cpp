/*
 * Sets up a playable level in a temporary asset folder and drives it by script. The folder links
 * to the shipped assets but has its own scenes and build list, so the constructor must write it
 * before making the engine that reads it. After that, until() repeats frame(), which feeds the
 * script and the engine in step.
 */
#include "scripted_level.h"

#include <gtest/gtest.h>

namespace twtest {

namespace fs = std::filesystem;

void writeLevel(const TempDir& dir, const std::string& objects) {
    const fs::path shipped = tw::Engine::defaultAssetDirectory();
    // Neither "scenes" nor "build.json" is linked, so the writes below create real files in `dir`
    // instead of going through a link into the shipped assets.
    for (const char* d : {"templates", "localization", "materials", "meshes", "sounds", "animators", "textures", "shaders", "ads",
                          "settings.json"})
        if (fs::exists(shipped / d)) {
            if (fs::is_directory(shipped / d))
                fs::create_directory_symlink(shipped / d, dir.path() / d);
            else
                fs::create_symlink(shipped / d, dir.path() / d);
        }
    dir.write("scenes/menu.json", R"({"objects": [{"name": "menu marker"}]})");
    dir.write("scenes/course.json", R"({"objects": [{"name": "Main Camera", "template": "level_camera", "position": [0, 7, -9],
        "components": [{"type": "levelManager", "goldAwards": {"seconds": 20}, "silverAwards": {"seconds": 30},
                        "bronzeAwards": {"seconds": 50}}]}, )" + objects + "]}");
    dir.write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/course.json"]})");
}

ScriptedLevel::ScriptedLevel(const std::string& objects, const std::string& script, const std::string& ads) {
    writeLevel(dir, objects);
    options.headless = true;
    options.scene = 1;
    options.ads = ads;
    options.assetDir = dir.path().string();
    options.prefsPath = (dir.path() / "prefs.sqlite").string();
    options.scriptPath = dir.write("script.txt", script);
    engine = std::make_unique<tw::Engine>(tw::engineConfig(options, true));
    engine->log().setStderrLevel(tw::LogLevel::Error);
    // Recording is on before startGame, so events() can also find what start-up emits.
    engine->events().setRecording(true);
    std::vector<tw::ScriptAction> actions;
    EXPECT_TRUE(tw::readStartupScript(options, actions));
    EXPECT_TRUE(tw::startGame(*engine, options));
    player = std::make_unique<tw::ScriptPlayer>(*engine, std::move(actions));
}

void ScriptedLevel::frame() {
    // The script feeds between beginFrame and the engine's frame, so its input belongs to the
    // frame about to run.
    engine->input().beginFrame();
    player->feed();
    engine->frame();
}

// The 1e-9 absorbs rounding in the summed frame times: at 0.9999999999, until(1) stops instead of
// running one more frame.
void ScriptedLevel::until(double t) {
    while (engine->time().unscaledTime() + 1e-9 < t) frame();
}

tw::SceneObject& ScriptedLevel::at(const std::string& path) {
    tw::SceneObject* o = engine->world().findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
}

std::string clickAt(double t, const std::string& path) { return std::to_string(t) + " click " + path + "\n"; }

}  // namespace twtest
