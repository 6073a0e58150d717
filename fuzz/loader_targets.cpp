// One target per loader. Each catches only the error its loader is meant to give; anything
// else escaping (another exception, a crash, a sanitizer report, a hang) is a finding.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "fuzz_target.h"
#include "platform/anim/animator_controller.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/mesh_file.h"
#include "platform/json_checks.h"
#include "platform/json_quick.h"
#include "platform/run_options.h"
#include "platform/script.h"

namespace {
// A broken promise of a loader: report it as a crash, with what held.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "tapworks_fuzz: %s\n", what);
        std::abort();
    }
}
}  // namespace

TW_FUZZ_TARGET(scene, "scenes/*.json") {
    sandbox.write("scenes/fuzz.json", input);
    tw::Engine& e = sandbox.engine();
    const std::size_t before = e.world().objectCount();
    const int activeBefore = e.scenes().activeSceneIndex();
    if (!e.scenes().loadScene(1)) {
        require(e.world().objectCount() == before && e.scenes().activeSceneIndex() == activeBefore,
                "a refused scene changed what was loaded");
        return;
    }
    // A loaded scene must also survive its first frames.
    for (int i = 0; i < 3; ++i) {
        e.input().beginFrame();
        e.frame();
    }
}

TW_FUZZ_TARGET(template, "templates/*.json") {
    const std::string name = sandbox.put("templates", ".json", input);
    try {
        sandbox.engine().assets().prototype(name);
    } catch (const tw::AssetError&) {
    }
}

TW_FUZZ_TARGET(build_list, "build.json") {
    sandbox.write("fuzz_list.json", input);
    tw::Engine& e = sandbox.engine();
    try {
        e.scenes().readBuildList("fuzz_list.json");
        require(e.scenes().sceneCountInBuildSettings() > 0, "an empty build list was accepted");
    } catch (const tw::AssetError&) {
    }
}

TW_FUZZ_TARGET(localization, "localization/*.json") {
    const std::string name = sandbox.put("localization", ".json", input);
    tw::Localization& l = sandbox.engine().localization();
    if (!l.readTables(name)) return;
    for (const auto& language : l.languages()) {
        l.setLanguage(language);
        for (const auto& [key, row] : l.tables()) l.text(key);
    }
}

TW_FUZZ_TARGET(animator, "animators/*.json") {
    const std::string name = sandbox.put("animators", ".json", input);
    try {
        tw::loadAnimatorController(sandbox.engine().assets(), name);
    } catch (const tw::AssetError&) {
    }
}

TW_FUZZ_TARGET(material, "materials/*.json") {
    const std::string name = sandbox.put("materials", ".json", input);
    try {
        tw::Graphics::of(sandbox.engine()).material(name);
    } catch (const tw::AssetError&) {
    }
}

TW_FUZZ_TARGET(mesh, "meshes/*.json") {
    // What the quick pass takes, the general reader takes as the same mesh.
    if (const tw::MeshPtr quick = tw::readPlainMesh(input, "m")) {
        try {
            const tw::MeshPtr general = tw::readMeshJson(input, "m", "m.json");
            bool same = quick->vertices() == general->vertices() && quick->normals() == general->normals() &&
                        quick->uv() == general->uv() && quick->subMeshCount() == general->subMeshCount();
            for (int i = 0; same && i < quick->subMeshCount(); ++i) same = quick->getTriangles(i) == general->getTriangles(i);
            require(same, "the quick mesh pass built another mesh than the general reader");
        } catch (const tw::AssetError&) {
            require(false, "the quick mesh pass took a file the general reader refuses");
        }
    }
    const std::string name = sandbox.put("meshes", ".json", input);
    try {
        tw::Graphics::of(sandbox.engine()).sharedMesh(name);
    } catch (const tw::AssetError&) {
    }
}

// A packed mesh is taken only whole: every index below the vertex count, every number finite.
TW_FUZZ_TARGET(mesh_packed, "meshes/*.mesh") {
    const tw::PackedMesh p = tw::unpackMesh(input, "m");
    if (!p.mesh) return;
    const std::size_t n = p.mesh->vertexCount();
    require(p.mesh->normals().size() == n && p.mesh->uv().size() == n, "a packed mesh with arrays of other lengths");
    for (int i = 0; i < p.mesh->subMeshCount(); ++i) {
        const auto& t = p.mesh->getTriangles(i);
        require(t.size() % 3 == 0, "a packed mesh with a broken triangle");
        for (int v : t) require(v >= 0 && static_cast<std::size_t>(v) < n, "a packed mesh with an index past its vertices");
    }
    p.mesh->bounds();
}

// The quick JSON pass against nlohmann's parser: what it takes, the parser takes as the same tree.
TW_FUZZ_TARGET(json_quick, "templates/*.json") {
    nlohmann::json quick;
    if (!tw::readPlainJson(input, quick, tw::limits::kJsonDepth)) return;
    nlohmann::json full;
    try {
        full = nlohmann::json::parse(input);
    } catch (const nlohmann::json::exception&) {
        require(false, "the quick JSON pass took text the parser refuses");
    }
    // dump() tells 1 from 1.0 and -0 from -0.0, which == does not.
    require(quick == full && quick.dump() == full.dump(), "the quick JSON pass built another tree than the parser");
}

TW_FUZZ_TARGET(texture_settings, "textures/textures.json") {
    sandbox.write("textures/textures.json", input);
    // Read once per engine, when the first texture or sprite is asked for.
    auto e = sandbox.freshEngine();
    tw::Graphics::of(*e).sprite("tile_grass");
}

TW_FUZZ_TARGET(script, "solutions/*.txt") {
    std::vector<tw::ScriptAction> actions;
    try {
        actions = tw::parseScript(input, "fuzz.txt");
    } catch (const tw::ScriptError&) {
        return;
    }
    for (const auto& a : actions) {
        require(std::isfinite(a.time) && a.time >= 0 && a.time <= tw::kMaxScriptSeconds, "a script time out of range");
        require(std::isfinite(a.seconds) && a.seconds >= 0 && a.seconds <= tw::kMaxScriptSeconds,
                "a drag duration out of range");
        // What the recorder writes must read back.
        try {
            tw::parseScript(tw::formatAction(a), "again.txt");
        } catch (const tw::ScriptError& e) {
            std::fprintf(stderr, "'%s': %s\n", tw::formatAction(a).c_str(), e.what());
            require(false, "a formatted action does not parse again");
        }
    }
}

TW_FUZZ_TARGET(command_line, "") {
    // One argument a line.
    std::vector<std::string> args;
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    tw::RunOptions o;
    std::string error;
    if (!tw::parseRunOptions(args, o, error)) {
        require(!error.empty(), "a refused command line without a message");
        return;
    }
    require(o.scene >= 0, "a negative scene");
    require(o.seconds == -1 || (std::isfinite(o.seconds) && o.seconds >= 0 && o.seconds <= tw::kMaxRunSeconds),
            "--seconds out of range");
    require(o.width >= 64 && o.height >= 64 && o.width <= 16384 && o.height <= 16384, "--size out of range");
}

TW_FUZZ_TARGET(store, "") {
    // The input is the whole store file.
    sandbox.clearScratch();
    const std::string path = sandbox.scratch() + "/prefs.sqlite";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
    tw::Log log;
    log.setStderrLevel(static_cast<tw::LogLevel>(99));
    tw::PreferencesStore store(log);
    store.open(path);
    for (const auto& [key, value] : store.values()) (void)key, (void)value;
    store.getInt("Available level", 1);
    store.setInt("Play count", store.getInt("Play count", 0) + 1);
    store.save();
}
