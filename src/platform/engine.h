#pragma once
// The engine: owns every platform service and runs one game frame in a fixed order.
//
// Frame order:
//   1. queued platform events run (ad results due this frame are waited for first);
//      pending scene loads and unloads run; time advances one frame; modules route input (UI)
//   2. start calls of components that have not had theirs
//   3. physics steps due (each: fixedUpdate calls, world step with trigger and contact
//      callbacks)
//   4. update calls
//   5. delayed routines
//   6. modules after update (animation, particles, audio)
//   7. timed and end-of-frame destruction
//   8. drawing, then the GUI pass
#include <bit>
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/engine_module.h"
#include "platform/event_queue.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/world.h"

namespace tw {

struct EngineConfig {
    std::string assetDirectory;   // empty: the built-in asset folder
    std::string prefsPath;        // empty: keep the store in memory
    std::uint64_t seed = 1;
    Vec2 screenSize{1280.f, 720.f};
    bool headless = true;
    std::string adsMode;          // --ads: "fill", "nofill", "fail", "slow"; empty: the settings
    // The build list, relative to the asset folder: the shipped game's, or another (the
    // demo levels the tests play).
    std::string buildList = "build.json";
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    PreferencesStore& prefs() { return prefs_; }
    Localization& localization() { return localization_; }
    Events& events() { return events_; }
    World& world() { return world_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }
    Assets& assets() { return assets_; }
    EventQueue& queue() { return queue_; }
    const EngineConfig& config() const { return config_; }

    // Screen size in pixels (the canvas scales to it).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

    // The module of type M (nullptr when that module is not built in). Components ask for
    // theirs every step, so each type's answer is kept once every module exists.
    template <class M>
    M* module() const {
        static const std::size_t slot = nextModuleSlot();
        if (modulesReady_ && slot < kModuleSlots && moduleSlots_[slot].known) [[likely]]
            return static_cast<M*>(moduleSlots_[slot].module);
        return firstLookUp<M>(slot);
    }
    const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }
    // The modules that override `hook`, in module order.
    const std::vector<EngineModule*>& users(ModuleHook hook) const {
        return hookUsers_[std::countr_zero(static_cast<unsigned>(hook))];
    }

    // Runs one game frame; the backend has filled the input model before.
    void frame();
    // Asks the backend to stop after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // True while frame() runs (a scene load asked for then waits for the next frame).
    bool inFrame() const { return inFrame_; }

    // Tells modules an object is going away (called by the world).
    void moduleObjectDestroyed(SceneObject& object);
    // The built-in asset folder (TAPWORKS_ASSETS overrides it).
    static std::string defaultAssetDirectory();

private:
    // Out of line, so a caller of module() holds only the kept answer's few instructions.
    template <class M>
    [[gnu::noinline]] M* firstLookUp(std::size_t slot) const {
        if (!modulesReady_ || slot >= kModuleSlots) return findModule<M>();
        ModuleSlot& s = moduleSlots_[slot];
        s.module = findModule<M>();
        s.known = true;
        return static_cast<M*>(s.module);
    }
    template <class M>
    M* findModule() const {
        for (const auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }
    // A number for each type module() is asked for, the same in every engine.
    static std::size_t nextModuleSlot();
    static constexpr std::size_t kModuleSlots = 32;  // types past these are looked up each time
    struct ModuleSlot {
        void* module = nullptr;  // the M*, as findModule<M> returned it
        bool known = false;
    };

    EngineConfig config_;
    Log log_;
    Time time_;
    Input input_;
    Random random_;
    PreferencesStore prefs_;
    Events events_;
    EventQueue queue_;
    RoutineScheduler routines_;
    Assets assets_;
    Localization localization_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> hookUsers_[kModuleHookCount];
    mutable ModuleSlot moduleSlots_[kModuleSlots];
    bool modulesReady_ = false;  // every module made and not yet gone
    World world_;
    SceneManager scenes_;
    Vec2 screenSize_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace tw
