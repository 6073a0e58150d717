#include "platform/headless.h"

#include <cstdio>
#include <iostream>

#include "platform/engine.h"
#include "platform/script_player.h"

namespace tw {

EngineConfig engineConfig(const RunOptions& o, bool headless) {
    EngineConfig c;
    c.assetDirectory = o.assetDir;
    c.prefsPath = resolvePrefsPath(o.prefsPath);
    c.seed = o.seed;
    c.screenSize = Vec2(static_cast<float>(o.width), static_cast<float>(o.height));
    c.headless = headless;
    c.adsMode = o.ads;
    return c;
}

bool readStartupScript(const RunOptions& o, std::vector<ScriptAction>& out) {
    if (o.scriptPath.empty()) return true;
    try {
        out = readScriptFile(o.scriptPath);
        return true;
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "tapworks: %s\n", e.what());
        return false;
    }
}

bool startGame(Engine& engine, const RunOptions& o) {
    // A played game keeps its log beside the store; headless runs only when asked to.
    std::string logPath = o.logPath;
    if (logPath.empty() && !engine.config().headless) logPath = PreferencesStore::defaultDirectory() + "/tapworks.log";
    if (!logPath.empty() && !engine.log().openFile(logPath))
        std::fprintf(stderr, "tapworks: cannot write the log file %s\n", logPath.c_str());
    if (o.events) {
        engine.events().setSink([](const nlohmann::json& e) { std::cout << e.dump() << '\n' << std::flush; });
        engine.log().addListener([&engine](LogLevel level, std::string_view line) {
            engine.events().emit("log", {{"level", levelName(level)}, {"line", std::string(line)}});
        });
    }
    try {
        engine.scenes().readBuildList();
    } catch (const AssetError& e) {
        std::fprintf(stderr, "tapworks: cannot start: %s\n", e.what());
        return false;
    }
    // The menu's start-up reads them too; a run that starts in a level needs them as well.
    engine.localization().readTables("Localization");
    if (!engine.scenes().loadScene(o.scene)) {
        std::fprintf(stderr, "tapworks: cannot start: scene %d could not be loaded (see the log above)\n", o.scene);
        return false;
    }
    return true;
}

int runHeadless(const RunOptions& o) {
    std::vector<ScriptAction> script;
    if (!readStartupScript(o, script)) return 2;
    const double lastAction = script.empty() ? 0.0 : script.back().time;
    Engine engine(engineConfig(o, true));
    if (!startGame(engine, o)) return 2;
    ScriptPlayer player(engine, std::move(script));
    // Without --seconds: until the script is done and settled, or ten seconds.
    const double seconds = o.seconds >= 0 ? o.seconds : (o.scriptPath.empty() ? 10.0 : lastAction + 3.0);
    while (engine.time().unscaledTime() + 1e-9 < seconds && !engine.quitRequested()) {
        engine.input().beginFrame();
        if (!player.feed()) break;
        engine.frame();
    }
    engine.events().emit("exit", {{"frames", engine.time().frameCount()}});
    return 0;
}

}  // namespace tw
