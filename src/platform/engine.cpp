#include "platform/engine.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

namespace tw {

namespace {
std::vector<ModuleEntry>& moduleList() {
    static std::vector<ModuleEntry> list;
    return list;
}
}  // namespace

bool registerEngineModule(int order, ModuleFactory factory) {
    auto& list = moduleList();
    list.push_back({order, std::move(factory)});
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    return true;
}

const std::vector<ModuleEntry>& engineModules() { return moduleList(); }

std::string Engine::defaultAssetDirectory() {
    if (const char* dir = std::getenv("TAPWORKS_ASSETS"); dir && *dir) return dir;
    return TAPWORKS_ASSET_DIR;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      prefs_(log_),
      events_(time_),
      routines_(time_, log_),
      assets_(*this, config_.assetDirectory.empty() ? defaultAssetDirectory() : config_.assetDirectory),
      localization_(log_, assets_.path("localization")),
      world_(*this),
      scenes_(*this),
      screenSize_(config_.screenSize) {
    prefs_.open(config_.prefsPath);
    prefs_.setSaveListener([this](int keys) { events_.emit("store_save", {{"keys", keys}}); });
    for (const auto& m : engineModules()) modules_.push_back(m.factory(*this));
    modulesReady_ = true;
}

std::size_t Engine::nextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::~Engine() {
    // Objects go first, with their onDestroy calls, while every module still exists.
    for (SceneObject* r : world_.roots(INT_MIN)) world_.destroyImmediate(*r);
    world_.endOfFrame();
    modulesReady_ = false;
    modules_.clear();
}

void Engine::moduleObjectDestroyed(SceneObject& object) {
    for (auto& m : modules_) m->objectDestroyed(object);
}

void Engine::frame() {
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    for (auto& m : modules_) m->beforeEvents();
    queue_.drain();
    // Loads run before the clock advances, so a scene's first frame is the same however it
    // was entered: from the command line, through an exit's asynchronous load or a button.
    scenes_.processPending();
    const int steps = time_.beginFrame();
    for (auto& m : modules_) m->afterInput();
    // Before the physics steps, so no trigger or contact reaches a component before its start.
    world_.callStarts();

    for (int i = 0; i < steps; ++i) {
        time_.setInPhysics(true);
        time_.beginPhysicsStep();
        for (auto& m : modules_) m->beforeFixedUpdate();
        world_.callFixedUpdates();
        for (auto& m : modules_) m->physicsStep(Time::kFixedDeltaTime);
        time_.setInPhysics(false);
    }

    world_.callUpdates();
    routines_.resumeDue();
    for (auto& m : modules_) m->afterUpdate();
    world_.processTimedDestroys();
    world_.endOfFrame();

    for (auto& m : modules_) m->render();
    for (auto& m : modules_) m->beforeGUI();
    world_.callGUI();
}

}  // namespace tw
