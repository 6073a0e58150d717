#pragma once
// Base of every behaviour attached to a scene object, with its lifecycle moments.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/block_pool.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace tw {

class SceneObject;
class Transform;
class Engine;
class Collider;
struct Collision;
class ComponentType;

class Component : public Trackable, public PooledBlocks {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    // Its object's transform (kept here: many components read it every step).
    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    // The registered type this component was made as (nullptr for unregistered types).
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    // Enabling or disabling calls onEnable / onDisable when the object is active.
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Created: once, when the object is first active (scene built or copy made).
    virtual void awake() {}
    // Becomes active and enabled / stops being so.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Before its first frame.
    virtual void start() {}
    // Every frame.
    virtual void update() {}
    // Every physics step, before the world steps.
    virtual void fixedUpdate() {}
    // A collider entered / left one of this object's trigger volumes (or this object's
    // collider entered / left another's).
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    // First contact of a collision with another collider.
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // The object (or this component) is being destroyed.
    virtual void onDestroy() {}
    // Immediate-mode GUI pass, after drawing.
    virtual void onGUI() {}

    // Runs a routine to its first wait, then resumes it from the engine's routine phase.
    // The routine ends with this component's object (destroyed or deactivated).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // First component of type T on this object (interfaces included).
    template <class T>
    T* getComponent() const;
    // First component of type T on this object or its active children, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;

    // The per-frame moments a component's type may override (`hooksOf<T>()`); the world calls
    // a moment only on components whose type has it.
    enum Hook : std::uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kGUIHook = 4, kEveryHook = 7 };

private:
    friend class World;
    friend class SceneObject;
    template <class T>
    friend struct HookCalls;
    // Given by the world whenever one of the four it sums up changes.
    void setRunning(bool on) { running_ = on; }
    // With the Trackable base, one cache line: what a frame's calls read before the body's own.
    SceneObject* object_ = nullptr;
    Transform* transform_ = nullptr;  // object_'s
    Engine* engine_ = nullptr;        // object_'s
    const ComponentType* type_ = nullptr;
    std::uint16_t hookSet_ = 0;  // its type's callers and moments (component_hooks.h)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet undone
    bool destroyed_ = false;
    // Started, enabled, not destroyed, and its object active in the hierarchy: update and
    // fixedUpdate reach it. One flag, so the per-step calls read nothing else first.
    bool running_ = false;
};

// The per-frame moments T overrides, from the type of &T::update and the others: where no
// class below Component declares one it is Component's own. One that T cannot name (a
// private override) counts as overridden.
template <class T>
constexpr std::uint8_t hooksOf() {
    std::uint8_t h = 0;
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= Component::kUpdateHook;
    } else {
        h |= Component::kUpdateHook;
    }
    if constexpr (requires { &T::fixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
            h |= Component::kFixedUpdateHook;
    } else {
        h |= Component::kFixedUpdateHook;
    }
    if constexpr (requires { &T::onGUI; }) {
        if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) h |= Component::kGUIHook;
    } else {
        h |= Component::kGUIHook;
    }
    return h;
}

}  // namespace tw
