#pragma once
// A subsystem of the engine (physics, UI, animation, audio, ...) with hooks into the
// fixed frame order. Modules register once and every Engine makes its own instances.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace tw {

class Engine;
class SceneObject;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // After time advances, before the platform event queue is drained.
    virtual void beforeEvents() {}
    // After input and queued platform events (UI pointer routing).
    virtual void afterInput() {}
    // Each physics step, before the components' fixedUpdate.
    virtual void beforeFixedUpdate() {}
    // One physics step, after every component's fixedUpdate.
    virtual void physicsStep(float /*dt*/) {}
    // After per-frame steps and delayed routines (animation, particles, audio).
    virtual void afterUpdate() {}
    // Drawing (windowed backend only).
    virtual void render() {}
    // Just before the GUI pass (the UI empties last pass's immediate-mode labels).
    virtual void beforeGUI() {}
    // A scene was built and its objects joined the world (before its first frame).
    virtual void sceneLoaded(int /*scene*/) {}
    // An object is being destroyed (its components already had onDestroy).
    virtual void objectDestroyed(SceneObject& /*object*/) {}
    // Centre of a UI element on screen in pixels (origin bottom left), for scripted clicks.
    virtual std::optional<Vec2> screenCenterOf(SceneObject& /*object*/) { return std::nullopt; }
    // Types `text` into an input field on `object`; false when it is not one.
    virtual bool typeInto(SceneObject& /*object*/, const std::string& /*text*/) { return false; }
};

using ModuleFactory = std::function<std::unique_ptr<EngineModule>(Engine&)>;

// The frame's per-frame and per-step hooks; the engine calls each only on the modules that
// override it (`moduleHooksOf<T>()`), as the world does with components.
enum ModuleHook : std::uint8_t {
    kBeforeEventsHook = 1,
    kAfterInputHook = 2,
    kBeforeFixedUpdateHook = 4,
    kPhysicsStepHook = 8,
    kAfterUpdateHook = 16,
    kRenderHook = 32,
    kBeforeGUIHook = 64,
    kEveryModuleHook = 127,
};
inline constexpr int kModuleHookCount = 7;

// The hooks T overrides, from the type of &T::afterInput and the others: where no class below
// EngineModule declares one it is EngineModule's own.
template <class T>
constexpr std::uint8_t moduleHooksOf() {
    std::uint8_t h = 0;
#define TW_MODULE_HOOK(name, bit, own)                                      \
    if constexpr (requires { &T::name; }) {                                 \
        if constexpr (!std::is_same_v<decltype(&T::name), own>) h |= bit; \
    } else {                                                                \
        h |= bit;                                                           \
    }
    TW_MODULE_HOOK(beforeEvents, kBeforeEventsHook, void (EngineModule::*)())
    TW_MODULE_HOOK(afterInput, kAfterInputHook, void (EngineModule::*)())
    TW_MODULE_HOOK(beforeFixedUpdate, kBeforeFixedUpdateHook, void (EngineModule::*)())
    TW_MODULE_HOOK(physicsStep, kPhysicsStepHook, void (EngineModule::*)(float))
    TW_MODULE_HOOK(afterUpdate, kAfterUpdateHook, void (EngineModule::*)())
    TW_MODULE_HOOK(render, kRenderHook, void (EngineModule::*)())
    TW_MODULE_HOOK(beforeGUI, kBeforeGUIHook, void (EngineModule::*)())
#undef TW_MODULE_HOOK
    return h;
}

// Registers a module kind; `order` fixes the hook order between modules (lower first).
bool registerEngineModule(int order, ModuleFactory factory, std::uint8_t hooks = kEveryModuleHook);
struct ModuleEntry {
    int order;
    ModuleFactory factory;
    std::uint8_t hooks = kEveryModuleHook;
};
const std::vector<ModuleEntry>& engineModules();

}  // namespace tw

#define TW_ENGINE_MODULE(T, order)                                                                        \
    static const bool tw_module_##T [[maybe_unused]] = ::tw::registerEngineModule(                   \
        order, [](::tw::Engine& e) -> std::unique_ptr<::tw::EngineModule> { return std::make_unique<T>(e); }, \
        ::tw::moduleHooksOf<T>())
