#include "platform/headless.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/engine.h"
#include "platform/script_player.h"

namespace tw {

EngineConfig engineConfig(const RunOptions& o, bool headless) {
    EngineConfig c;
    c.assetDirectory = o.assetDir;
    if (!o.buildList.empty()) c.buildList = o.buildList;
    c.prefsPath = resolvePrefsPath(o.prefsPath);
    c.seed = o.seed;
    c.screenSize = Vec2(static_cast<float>(o.width), static_cast<float>(o.height));
    c.headless = headless;
    c.adsMode = o.ads;
    return c;
}

nlohmann::json storeReport(const PreferencesStore& store) {
    static const char* const modes[] = {"memory", "read_write", "read_only", "refused"};
    nlohmann::json j = {{"path", store.path()}, {"mode", modes[static_cast<int>(store.mode())]}};
    if (!store.notice().empty()) j["notice"] = store.notice();
    if (!store.movedTo().empty()) j["moved_to"] = store.movedTo();
    if (store.recoveredRows() > 0) j["recovered"] = store.recoveredRows();
    return j;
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
    if (logPath.empty() && !engine.config().headless) {
        // The store's own folder, so a run given --prefs never writes into the player's data.
        const std::filesystem::path folder = std::filesystem::path(engine.config().prefsPath).parent_path();
        logPath = (folder.empty() ? std::filesystem::path("tapworks.log") : folder / "tapworks.log").string();
    }
    if (!logPath.empty() && !engine.log().openFile(logPath))
        std::fprintf(stderr, "tapworks: cannot write the log file %s\n", logPath.c_str());
    if (o.events) {
        engine.events().setSink([](const nlohmann::json& e) { std::cout << e.dump() << '\n' << std::flush; });
        engine.log().addListener([&engine](LogLevel level, std::string_view line) {
            engine.events().emit("log", {{"level", levelName(level)}, {"line", std::string(line)}});
        });
    }
    // The store opened with the engine; its one message is already in the log.
    const PreferencesStore& store = engine.prefs();
    engine.events().emit("store_opened", storeReport(store));
    if (store.mode() == PreferencesStore::Mode::Refused) {
        std::fprintf(stderr, "tapworks: cannot start: pass --prefs with a store file, or move that path away\n");
        return false;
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

namespace {
// When a scripted run without --seconds is over: its script is done and no level is left
// undecided (none loaded, or its win or loss screen shown), then one more second to settle.
class ScriptedRunEnd {
public:
    static constexpr double kSettle = 1.0;
    static constexpr double kCap = 300.0;

    explicit ScriptedRunEnd(Engine& engine) {
        engine.events().addWatcher([this](const std::string& type, const nlohmann::json& f) {
            if (type == "scene_loaded") {
                levelLoaded_ = f.value("scene", 0) > 0;
                decided_ = false;
            } else if (type == "win" || type == "loss") {
                decided_ = true;
            } else if (type == "restart") {
                decided_ = false;
            }
        });
    }
    // Called once a frame with the frame clock; true when the run should stop.
    bool over(bool scriptDone, double now) {
        if (now + 1e-9 >= kCap) return true;
        if (!scriptDone || (levelLoaded_ && !decided_)) {
            settledSince_.reset();
            return false;
        }
        if (!settledSince_) settledSince_ = now;
        return now + 1e-9 >= *settledSince_ + kSettle;
    }

private:
    bool levelLoaded_ = false, decided_ = false;
    std::optional<double> settledSince_;
};
}  // namespace

int runHeadless(const RunOptions& o) {
    std::vector<ScriptAction> script;
    if (!readStartupScript(o, script)) return 2;
    Engine engine(engineConfig(o, true));
    // Without --seconds: ten seconds, or with a script as long as ScriptedRunEnd says.
    std::optional<ScriptedRunEnd> scriptedEnd;
    if (o.seconds < 0 && !o.scriptPath.empty()) scriptedEnd.emplace(engine);
    const double seconds = o.seconds >= 0 ? o.seconds : 10.0;
    if (!startGame(engine, o)) return 2;
    ScriptPlayer player(engine, std::move(script));
    while (!engine.quitRequested()) {
        const double now = engine.time().unscaledTime();
        if (scriptedEnd ? scriptedEnd->over(player.finished(), now) : now + 1e-9 >= seconds) break;
        engine.input().beginFrame();
        if (!player.feed()) break;
        engine.frame();
    }
    engine.events().emit("exit", {{"frames", engine.time().frameCount()}});
    return 0;
}

}  // namespace tw
