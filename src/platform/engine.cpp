#include "platform/engine.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {
// Freed heap memory stays with the process instead of going back to the system at every
// free: a page handed back costs a fault (a few microseconds on a VM) when it is needed
// again, and a game needs it again at once — the next level's load, the win screen and its
// confetti in the frame a level is won. Large blocks come from the heap for the same reason.
// The heap is a few megabytes, so this keeps little.
void keepFreedHeap() {
#if defined(__GLIBC__)
    static const bool done = [] {
        constexpr int kKeep = 8 << 20;
        mallopt(M_TRIM_THRESHOLD, kKeep);
        mallopt(M_MMAP_THRESHOLD, kKeep);
        return true;
    }();
    (void)done;
#endif
}

// Bullet's penetration solver keeps its polytope on the stack, some 20 KB below a frame's
// usual depth; the first deep contact of a run would take a fault for each fresh stack page.
// Written once here, on the thread that will run the frames, those pages stay with it.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
[[gnu::noinline]] void touchStack() {
    constexpr std::size_t kDepth = 64 << 10, kPage = 4096;
    char pages[kDepth];
    volatile char* write = pages;  // volatile: the writes are the point
    for (std::size_t at = 0; at < kDepth; at += kPage) write[at] = 0;
}
#else
void touchStack() {}
#endif

std::vector<ModuleEntry>& moduleList() {
    // Made at the first call, so static initialisers in other files can register modules whatever
    // order they run in.
    static std::vector<ModuleEntry> list;
    return list;
}
}  // namespace

bool registerEngineModule(int order, ModuleFactory factory, std::uint8_t hooks) {
    auto& list = moduleList();
    list.push_back({order, std::move(factory), hooks});
    // The stable sort keeps modules of equal order in the sequence they registered.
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
    keepFreedHeap();
    touchStack();
    prefs_.open(config_.prefsPath);
    prefs_.setSaveListener([this](int keys) { events_.emit("store_save", {{"keys", keys}}); });
    for (const auto& m : engineModules()) {
        modules_.push_back(m.factory(*this));
        for (int h = 0; h < kModuleHookCount; ++h)
            if (m.hooks & (1 << h)) hookUsers_[h].push_back(modules_.back().get());
    }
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
    for (auto& list : hookUsers_) list.clear();
    modules_.clear();
}

void Engine::moduleObjectDestroyed(SceneObject& object) {
    for (auto& m : modules_) m->objectDestroyed(object);
}

void Engine::frame() {
    // The destructor clears the flag even when a callback throws out of the frame.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    for (EngineModule* m : users(kBeforeEventsHook)) m->beforeEvents();
    queue_.drain();
    // Loads run before the clock advances, so a scene's first frame is the same however it
    // was entered: from the command line, through an exit's asynchronous load or a button.
    scenes_.processPending();
    const int steps = time_.beginFrame();
    for (EngineModule* m : users(kAfterInputHook)) m->afterInput();
    // Before the physics steps, so no trigger or contact reaches a component before its start.
    world_.callStarts();

    // With 2 steps due, both run in full before the single round of updates; with 0 the frame goes
    // straight to the updates.
    for (int i = 0; i < steps; ++i) {
        time_.setInPhysics(true);
        time_.beginPhysicsStep();
        for (EngineModule* m : users(kBeforeFixedUpdateHook)) m->beforeFixedUpdate();
        world_.callFixedUpdates();
        for (EngineModule* m : users(kPhysicsStepHook)) m->physicsStep(Time::kFixedDeltaTime);
        time_.setInPhysics(false);
    }

    world_.callUpdates();
    routines_.resumeDue();
    for (EngineModule* m : users(kAfterUpdateHook)) m->afterUpdate();
    world_.processTimedDestroys();
    world_.endOfFrame();

    for (EngineModule* m : users(kRenderHook)) m->render();
    for (EngineModule* m : users(kBeforeGUIHook)) m->beforeGUI();
    world_.callGUI();
}

}  // namespace tw
