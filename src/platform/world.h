#pragma once
// Owns every scene object and drives the components' lifecycle moments.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene_object.h"

namespace tw {

class Engine;
class CloneMap;
class ComponentType;

class World {
public:
    explicit World(Engine& engine) : engine_(engine) {
        // Room for what a busy level wakes in one frame (a screen shown, a hint): coming alive
        // in play should not grow these.
        pendingStart_.reserve(256);
        startBuffer_.reserve(256);
    }
    ~World();

    // A new empty object in `scene`, active, at the origin. Creation calls run at once.
    SceneObject& createObject(std::string name, int scene, SceneObject* parent = nullptr);
    // Makes a detached object for a loader: no lifecycle until attach().
    SceneObject& createDetached(std::string name, int scene);
    // Puts a detached tree into the world and runs creation calls of its active parts.
    void attach(SceneObject& root);
    // Frees a detached tree without any lifecycle calls (a load that failed).
    void discardDetached(SceneObject& root);
    // A detached copy of `src` (no lifecycle yet) in `scene`; references inside follow it.
    SceneObject& cloneDetached(const SceneObject& src, int scene);
    // Adds a component of a registered type (used by the loader).
    Component& addRegistered(SceneObject& object, const ComponentType& type);
    // Copies an object with its children and components; references inside the copy
    // follow it. The copy is placed at `position`/`rotation` (world) under `parent`.
    SceneObject& instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    // Destroys at once: onDestroy calls now, handles empty now, memory freed at frame end.
    void destroyImmediate(SceneObject& object);
    void destroyImmediate(Component& component);
    // Destroys at the end of this frame.
    void destroy(SceneObject& object);
    // Destroys after `seconds` of scaled game time.
    void destroy(SceneObject& object, double seconds);
    // Keeps the object (a root) across scene loads.
    void dontDestroyOnLoad(SceneObject& object);
    // Moves every root of `scene` to the scene id `to`.
    void moveScene(int scene, int to);

    // First active object with this name in the loaded scenes (kept objects included).
    SceneObject* find(std::string_view name) const;
    // Also inactive ones.
    SceneObject* findIncludingInactive(std::string_view name) const;
    // Every active object of all loaded scenes, kept objects included, in creation order.
    std::vector<SceneObject*> activeObjects() const;
    // Roots of a scene (or of all loaded scenes and kept objects with `scene` = INT_MIN).
    std::vector<SceneObject*> roots(int scene) const;
    // Whether root `a` comes before root `b` in the order roots() lists them; no list is made.
    bool rootBefore(const SceneObject& a, const SceneObject& b) const;
    std::size_t objectCount() const;

    // Frame phases, called by the engine in this order. Inline as far as "nothing to do", which
    // a frame is for several of them, so such a frame does not touch their code.
    void callStarts() {
        if (!pendingStart_.empty()) startPending();
    }
    void callFixedUpdates() {
        if (!fixedUpdaters_.empty()) runHooks(fixedUpdaters_, "fixedUpdate");
    }
    void callUpdates() {
        if (!updaters_.empty()) runHooks(updaters_, "update");
    }
    void processTimedDestroys() {
        if (!timed_.empty()) destroyDue();
    }
    void endOfFrame() {
        if (!destroyAtEnd_.empty() || compactPending_) finishFrame();
    }
    void callGUI() {
        if (!guiUsers_.empty()) callGUIUsers();
    }

    // Moves of watched transforms so far (Transform::setWatched); only ever goes up.
    std::uint64_t watchedMoves() const { return watchedMoves_; }
    void noteWatchedMove() { ++watchedMoves_; }
    // Changes whenever any object gets another parent or any component is added or destroyed:
    // a lookup up the hierarchy (a root canvas, a parent's rectangle) stays true while it
    // reads the same.
    std::uint64_t structureRevision() const { return structureRevision_; }
    void noteStructureChange() { ++structureRevision_; }

    // Lifecycle bookkeeping used by SceneObject and Component.
    void activationChanged(SceneObject& object, bool nowActive);
    void componentAttached(Component& c);
    void enabledChanged(Component& c, bool on);

    // Calls `fn` for a component, logging (not propagating) anything it throws.
    template <class F>
    void safeCall(Component& c, const char* moment, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportFailure(c, moment, e.what());
        } catch (...) {
            reportFailure(c, moment, "unknown exception");
        }
    }
    // An object by path "root/child/leaf" among the loaded scenes' active roots.
    SceneObject* findPath(std::string_view path) const;

private:
    void reportFailure(Component& c, const char* moment, const char* what);
    void destroyTree(SceneObject& o);
    SceneObject& cloneTree(const SceneObject& src, int scene, SceneObject* parent, CloneMap& map,
                           std::vector<std::pair<const Component*, Component*>>& pairs);
    void attachTree(SceneObject& o);
    // Sets (or clears) the mark of every object under `root`, root included.
    void markTree(SceneObject& root, bool on);
    void listForHooks(Component& c);
    // Calls one moment down its list, a run of one type at a time.
    void runHooks(std::vector<HookEntry>& list, const char* moment);
    // The frame phases' work when there is some.
    void startPending();
    void destroyDue();
    void finishFrame();
    void callGUIUsers();
    // Sums up what lets update and fixedUpdate reach `c` into its one flag.
    static void refreshRunning(Component& c);
    void compact();

    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> objects_;     // null entries compacted at frame end
    std::vector<std::unique_ptr<SceneObject>> detached_;     // built by a loader, not yet attached
    std::vector<std::unique_ptr<SceneObject>> graveyard_;    // destroyed, freed at frame end
    std::vector<SceneObject*> walk_;                         // markTree's stack, kept between calls
    // Dispatch lists, one per per-frame moment, of the components that override it (update
    // and fixedUpdate beside their type's caller).
    std::vector<HookEntry> updaters_;
    std::vector<HookEntry> fixedUpdaters_;
    std::vector<Component*> guiUsers_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBuffer_;
    std::vector<Handle<SceneObject>> destroyAtEnd_;
    struct Timed {
        Handle<SceneObject> object;
        double at;
    };
    std::vector<Timed> timed_;
    bool compactPending_ = false;
    std::uint64_t watchedMoves_ = 0;
    std::uint64_t structureRevision_ = 0;
};

}  // namespace tw
