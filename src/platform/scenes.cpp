/*
 * Replaces one scene with another so that a failed load leaves the current one untouched. Requests
 * made during a frame are queued as Pending entries, and runPending works through them in order;
 * other calls to loadScene go straight to loadNow. loadNow builds the new objects detached, then
 * unloads the old scenes, resets the simulation state and attaches the new roots. The build list
 * must be read first, since every load checks its index against it.
 */
#include "platform/scenes.h"

#include <algorithm>
#include <climits>

#include "platform/anim/particle_system.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"

namespace tw {

void SceneManager::readBuildList(const std::string& given) {
    const std::string relativePath = given.empty() ? engine_.config().buildList : given;
    const nlohmann::json j = engine_.assets().readJson(relativePath);
    const std::string file = engine_.assets().path(relativePath);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        throw AssetError(file + ": field 'scenes': expected a non-empty list of scene files");
    // Collected in a local list and moved over only once every item has passed, so a throw halfway
    // keeps the previous build list.
    std::vector<std::string> list;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        if (!j["scenes"][i].is_string())
            throw AssetError(file + ": field 'scenes': item " + std::to_string(i) + " is not a file name");
        list.push_back(j["scenes"][i].get<std::string>());
    }
    buildList_ = std::move(list);
}

void SceneManager::unloadNow(int buildIndex) {
    for (SceneObject* r : engine_.world().roots(buildIndex)) engine_.world().destroyImmediate(*r);
    std::erase(loaded_, buildIndex);
    engine_.events().emit("scene_unloaded", {{"scene", buildIndex}});
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        engine_.log().error("scene " + std::to_string(buildIndex) + " is not in the build list (" +
                            std::to_string(sceneCountInBuildSettings()) + " scenes)");
        return false;
    }
    if (engine_.inFrame()) {
        // Asked for from a button or a component: the scene starts with the next frame, so it
        // runs exactly as it would from program start.
        loadSceneAsync(buildIndex);
        return true;
    }
    return loadNow(buildIndex);
}

bool SceneManager::loadNow(int buildIndex) {
    std::vector<SceneObject*> roots;
    try {
        const std::string rel = scenePath(buildIndex);
        // Built before anything is unloaded: an AssetError here returns with the old scene still
        // running.
        roots = buildSceneFile(engine_, *engine_.assets().readJsonTree(rel), engine_.assets().path(rel), buildIndex);
    } catch (const AssetError& e) {
        engine_.log().error(std::string("scene not loaded: ") + e.what());
        return false;
    }
    // A copy, because unloadNow erases from loaded_ while this loop runs.
    const std::vector<int> old = loaded_;
    for (int s : old) unloadNow(s);
    loaded_.push_back(buildIndex);
    active_ = buildIndex;
    // Nothing of the scene before carries into this one's simulation: the physics phase and
    // the random sequence start as they do at program start.
    engine_.time().resetFixedStep();
    engine_.random().setSeed(engine_.config().seed);
    if (auto* particles = engine_.module<ParticleModule>()) particles->reseed();
    // Comes after the resets, so random numbers drawn while objects enter the world belong to the
    // fresh sequence.
    for (SceneObject* r : roots) engine_.world().attach(*r);
    for (const auto& m : engine_.modules()) m->sceneLoaded(buildIndex);
    engine_.events().emit("scene_loaded", {{"scene", buildIndex}, {"file", scenePath(buildIndex)}});
    engine_.log().info("scene " + std::to_string(buildIndex) + " loaded (" + scenePath(buildIndex) + ")");
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    // The queue and the caller share the operation, so the caller may drop its pointer without
    // affecting the request.
    pending_.push_back({true, buildIndex, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({false, buildIndex, op});
    return op;
}

void SceneManager::unloadUnusedAssets() { engine_.assets().unloadUnused(); }

void SceneManager::collectGarbage() { ++collections_; }

void SceneManager::runPending() {
    std::vector<Pending> now;
    // Emptying the queue first means a request made while these run lands in pending_ for the next
    // call and cannot disturb the loop.
    now.swap(pending_);
    for (auto& p : now) {
        if (p.load) {
            // The range is tested before loadNow because scenePath throws std::out_of_range on a
            // bad index, which loadNow does not catch.
            p.op->failed = p.index < 0 || p.index >= sceneCountInBuildSettings() || !loadNow(p.index);
            if (p.op->failed && (p.index < 0 || p.index >= sceneCountInBuildSettings()))
                engine_.log().error("scene " + std::to_string(p.index) + " is not in the build list");
            // A level exit has already cleared the old scene: rather than an empty world, the menu.
            if (p.op->failed && loaded_.empty() && p.index != 0) {
                // Reached, for example, when an unload of scene 3 is followed by a load of scene 4
                // whose file is bad. Scene 0 is left out because it would only retry the load that
                // just failed. The operation stays marked as failed even if the menu loads.
                engine_.log().error("falling back to the menu (scene 0)");
                loadNow(0);
            }
        } else if (std::find(loaded_.begin(), loaded_.end(), p.index) != loaded_.end()) {
            // Unloading a scene that is not loaded is passed over and does not count as a failure.
            unloadNow(p.index);
        }
        // Set for failed requests too, so a caller waiting on isDone has to read `failed` as well.
        p.op->isDone = true;
    }
}

}  // namespace tw
