/*
 * Owns the scene objects and carries them and their components through life, from building and
 * attaching to the running hooks and destruction. New objects wait in a detached list, where no
 * callback reaches them, until attach moves their tree into the live list, enters their components
 * in the hook lists and switches them on. Switching on runs awake and onEnable at once and queues
 * start, which startPending runs later. Destruction runs the callbacks and marks things destroyed,
 * but live objects stay allocated until finishFrame compacts, so the raw pointers in the hook
 * lists hold until then.
 */
#include "platform/world.h"

#include <algorithm>
#include <climits>

#include "platform/engine.h"
#include "platform/registry.h"

namespace tw {

World::~World() {
    // Free without lifecycle calls: the engine runs onDestroy in its own shutdown first.
    for (auto& o : objects_)
        if (o) o->markDead();
    updaters_.clear();
    fixedUpdaters_.clear();
    guiUsers_.clear();
}

void World::reportFailure(Component& c, const char* moment, const char* what) {
    const std::string type = c.type() ? c.type()->name : "component";
    engine_.log().error(type + " on '" + c.object().path() + "' failed in " + moment + ": " + what);
}

// The detached list owns the object until attach hands the same allocation on, so the returned
// reference stays good across the move.
SceneObject& World::createDetached(std::string name, int scene) {
    detached_.push_back(std::make_unique<SceneObject>(engine_, std::move(name), scene));
    return *detached_.back();
}

// The parent is set before attaching, since attach takes the scene from the parent and the first
// activation depends on it.
SceneObject& World::createObject(std::string name, int scene, SceneObject* parent) {
    SceneObject& o = createDetached(std::move(name), scene);
    if (parent) o.setParent(parent, false);
    attach(o);
    return o;
}

// Sets or clears a mark on the root and its descendants, which lets attach and discardDetached
// test membership with one flag per object.
void World::markTree(SceneObject& root, bool on) {
    // Iterative, on a stack kept between calls: trees can be wide and deep, and attaching a
    // copy in play should not ask the heap.
    walk_.clear();
    walk_.push_back(&root);
    while (!walk_.empty()) {
        SceneObject* o = walk_.back();
        walk_.pop_back();
        o->inTree_ = on;
        for (SceneObject* c : o->children_) walk_.push_back(c);
    }
}

// Lists a parent's components before its children's. This pass calls no component code, so the
// whole tree is listed before the first awake can look at it.
void World::attachTree(SceneObject& o) {
    o.attached_ = true;
    for (const auto& c : o.components_) listForHooks(*c);
    for (SceneObject* child : o.children_) attachTree(*child);
}

void World::attach(SceneObject& root) {
    if (root.attached_) return;
    if (root.parent_ && root.parent_->attached_ && !root.parent_->isPrototype()) root.scene_ = root.parent_->scene_;
    // One pass over the detached objects, in creation order: a scene of many objects must
    // not cost a search per object.
    markTree(root, true);
    // Stable compaction in place. With A, B, C, D and B and D marked: A stays in slot 0, B moves
    // out, C (i = 2, kept = 1) moves down to slot 1, D moves out, and the resize to 2 drops the
    // emptied tail.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < detached_.size(); ++i) {
        if (detached_[i]->inTree_)
            objects_.push_back(std::move(detached_[i]));
        else if (kept++ != i)
            detached_[kept - 1] = std::move(detached_[i]);
    }
    detached_.resize(kept);
    markTree(root, false);
    attachTree(root);
    // Comes last because activation can run callbacks, which may create or attach more objects; by
    // now the detached list is consistent again.
    root.refreshActive();
}

// Frees a tree that was never attached. No onDisable or onDestroy is called, as nothing in it has
// been awoken. The parent's link goes first so that it does not keep a pointer to freed memory.
void World::discardDetached(SceneObject& root) {
    if (root.attached_) return;
    if (root.parent_) {
        std::erase(root.parent_->children_, &root);
        root.parent_->childrenChanged();
    }
    ++structureRevision_;
    markTree(root, true);
    for (const auto& o : detached_)
        if (o->inTree_) {
            o->markDead();
            for (auto& c : o->components_) c->markDead();
        }
    std::erase_if(detached_, [](const auto& p) { return p->inTree_; });
}

// The back pointers, type and hook set are filled in before componentAttached, because that may
// run awake and onEnable before this returns.
Component& World::addRegistered(SceneObject& object, const ComponentType& type) {
    std::unique_ptr<Component> c = type.make();
    c->object_ = &object;
    c->transform_ = &object.transform_;
    c->engine_ = &engine_;
    c->type_ = &type;
    c->hookSet_ = type.hookSet;
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    ++object.componentRevision_;
    ++structureRevision_;
    componentAttached(ref);
    return ref;
}

// Copies objects and bare components depth first, recording each original with its copy. Fields
// are left to cloneDetached, since a component may refer to one further down the tree that has no
// copy yet. The copy is still detached, so writing the enabled and active flags directly triggers
// no callback.
SceneObject& World::cloneTree(const SceneObject& src, int scene, SceneObject* parent, CloneMap& map,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject& o = createDetached(src.name_, scene);
    map.add(&src, &o);
    o.tag_ = src.tag_;
    o.activeSelf_ = src.activeSelf_;
    if (parent) {
        o.parent_ = parent;
        o.transform_.setParent(&parent->transform_);
        parent->children_.push_back(&o);
        parent->childrenChanged();
    }
    o.transform_.setLocalPosition(src.transform_.localPosition());
    o.transform_.setLocalRotation(src.transform_.localRotation());
    o.transform_.setLocalScale(src.transform_.localScale());
    for (const auto& c : src.components_) {
        if (!c->alive()) continue;
        if (!c->type_) {
            engine_.log().warning("copy of '" + src.path() + "': an unregistered component is left out");
            continue;
        }
        std::unique_ptr<Component> copy = c->type_->make();
        copy->object_ = &o;
        copy->transform_ = &o.transform_;
        copy->engine_ = &engine_;
        copy->type_ = c->type_;
        copy->hookSet_ = c->hookSet_;
        copy->enabled_ = c->enabled_;
        map.add(c.get(), copy.get());
        pairs.emplace_back(c.get(), copy.get());
        o.components_.push_back(std::move(copy));
        ++o.componentRevision_;
    }
    ++structureRevision_;
    // Children already destroyed can still be in the list until compaction, so they are passed
    // over.
    for (const SceneObject* child : src.children_)
        if (!child->destroyed_) cloneTree(*child, scene, &o, map, pairs);
    return o;
}

SceneObject& World::cloneDetached(const SceneObject& src, int scene) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // The root is cloned without a parent and linked by the caller afterwards. Instantiating an
    // object under itself therefore does not lengthen the child list being walked.
    SceneObject& root = cloneTree(src, scene, nullptr, map, pairs);
    // Second pass, with the map complete: a root component that refers to a component on a child
    // can now be given that child's copy, whatever order they were made in.
    for (auto& [from, to] : pairs) from->type_->copyFields(*from, *to, map);
    return root;
}

// The copy joins the parent's scene, or the active one without a parent. It is placed after
// parenting and before attaching, so awake and onEnable already see its final position.
SceneObject& World::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    const int scene = parent ? parent->scene_ : engine_.scenes().activeSceneIndex();
    SceneObject& copy = cloneDetached(original, scene);
    if (parent) copy.setParent(parent, false);
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    attach(copy);
    return copy;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    const int scene = parent ? parent->scene_ : engine_.scenes().activeSceneIndex();
    SceneObject& copy = cloneDetached(original, scene);
    if (parent) copy.setParent(parent, false);
    attach(copy);
    return copy;
}

// Does nothing on a detached object; attachTree and the later activation do this work then. On an
// inactive object the component is listed, but awake waits for activation.
void World::componentAttached(Component& c) {
    if (!c.object_->attached_) return;
    listForHooks(c);
    if (c.object_->activeInHierarchy_) {
        c.awoken_ = true;
        safeCall(c, "awake", [&] { c.awake(); });
        // Checked after awake, which may have disabled or destroyed the component.
        if (c.enabled_ && !c.destroyed_) {
            c.enabledCalled_ = true;
            safeCall(c, "onEnable", [&] { c.onEnable(); });
            pendingStart_.push_back(&c);
        }
    }
}

// Caches whether the component is due its step hooks. It must be called again after any of these
// inputs changes; requiring started_ keeps the flag off until startPending reaches the component.
void World::refreshRunning(Component& c) {
    c.running_ = c.started_ && c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_;
}

void World::activationChanged(SceneObject& o, bool nowActive) {
    for (const auto& c : o.components_) refreshRunning(*c);
    // Index loops: a callback may add components to this object.
    if (nowActive) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // Tested for each component, because a callback of an earlier one may have destroyed
            // this one or switched the object off again.
            if (c.destroyed_ || !o.activeInHierarchy_) continue;
            // Awake runs once in a lifetime and does not need the component to be enabled;
            // onEnable below does.
            if (!c.awoken_) {
                c.awoken_ = true;
                safeCall(c, "awake", [&] { c.awake(); });
            }
            if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && o.activeInHierarchy_) {
                c.enabledCalled_ = true;
                safeCall(c, "onEnable", [&] { c.onEnable(); });
                if (!c.started_) pendingStart_.push_back(&c);
            }
        }
    } else {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                safeCall(c, "onDisable", [&] { c.onDisable(); });
            }
            // Routines stop with the object even for a disabled component. Disabling just the
            // component, in enabledChanged, leaves its routines alone.
            engine_.routines().stopAll(c);
        }
    }
}

// Expects the component's enabled flag to hold the new value already, as refreshRunning reads it.
// While the object is inactive no callback runs; activationChanged catches up when it becomes
// active.
void World::enabledChanged(Component& c, bool on) {
    refreshRunning(c);
    if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
    if (on && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        safeCall(c, "onEnable", [&] { c.onEnable(); });
        // Switching on, off and on before the first start queues the component twice; startPending
        // skips the second entry because started_ is set by then.
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!on && c.enabledCalled_) {
        c.enabledCalled_ = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

// A parent's callbacks run before its children's, and an object is marked destroyed after its
// whole subtree. Links inside the tree are left in place, so the index loop over the children is
// not disturbed by the recursion.
void World::destroyTree(SceneObject& o) {
    if (o.destroyed_) return;
    // Callbacks first, while everything still reads as alive.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            safeCall(c, "onDisable", [&] { c.onDisable(); });
        }
        // A component that never awoke, such as one on an object that was never active, gets no
        // onDestroy.
        if (c.awoken_) safeCall(c, "onDestroy", [&] { c.onDestroy(); });
        engine_.routines().stopAll(c);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) destroyTree(*o.children_[i]);
    engine_.moduleObjectDestroyed(o);
    o.destroyed_ = true;
    o.activeInHierarchy_ = false;
    o.markDead();
    for (auto& c : o.components_) {
        c->destroyed_ = true;
        c->running_ = false;
        c->markDead();
    }
    ++structureRevision_;
    compactPending_ = true;
}

void World::destroyImmediate(SceneObject& o) {
    if (o.destroyed_) return;
    if (!o.attached_) {
        discardDetached(o);
        return;
    }
    destroyTree(o);
    // Just the top of the destroyed tree is unlinked, as its parent lives on; the objects below go
    // together at compaction.
    if (o.parent_ && !o.parent_->destroyed_) {
        std::erase(o.parent_->children_, &o);
        o.parent_->childrenChanged();
    }
}

// The component stays in its object's list until compaction, so one that destroys itself can still
// return from its own method.
void World::destroyImmediate(Component& c) {
    if (c.destroyed_) return;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.awoken_) safeCall(c, "onDestroy", [&] { c.onDestroy(); });
    engine_.routines().stopAll(c);
    c.destroyed_ = true;
    c.running_ = false;
    c.markDead();
    ++c.object_->componentRevision_;
    ++structureRevision_;
    compactPending_ = true;
}

// Queues a handle, not a pointer, so an object destroyed earlier in the frame, or queued twice, is
// skipped by finishFrame.
void World::destroy(SceneObject& o) { destroyAtEnd_.emplace_back(&o); }

void World::destroy(SceneObject& o, double seconds) {
    timed_.push_back({Handle<SceneObject>(&o), engine_.time().time() + seconds});
}

void World::dontDestroyOnLoad(SceneObject& o) {
    SceneObject* r = o.root();
    std::vector<SceneObject*> tree{r};
    // Walks by index because the vector grows, and may reallocate, while it is being read.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->scene_ = kKeptScene;
        for (SceneObject* c : tree[i]->children_) tree.push_back(c);
    }
}

void World::moveScene(int scene, int to) {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->scene_ == scene) o->scene_ = to;
}

SceneObject* World::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* World::findIncludingInactive(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

// For "Canvas/Panel/Title" the root must be named "Canvas" and "Panel/Title" is looked up beneath
// it. If several roots share the name, the next is tried when one lacks the rest. Inactive roots
// count too.
SceneObject* World::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o || o->destroyed_ || o->parent_ || o->name_ != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (SceneObject* f = o->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

std::vector<SceneObject*> World::activeObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::roots(int scene) const {
    std::vector<SceneObject*> out;
    // INT_MIN stands for every scene.
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && !o->parent_ && (scene == INT_MIN || o->scene_ == scene)) out.push_back(o.get());
    return out;
}

// Root order is the order of attaching. An object is not before itself, and the answer is false
// when neither is a live root.
bool World::rootBefore(const SceneObject& a, const SceneObject& b) const {
    for (const auto& o : objects_) {
        if (!o || o->destroyed_ || o->parent_) continue;
        if (o.get() == &a) return &a != &b;
        if (o.get() == &b) return false;
    }
    return false;
}

std::size_t World::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->destroyed_; }));
}

void World::startPending() {
    // Swapped out so that components enabled by a start call queue up for the next round instead
    // of growing the list being walked. Compaction does not purge this buffer, so it must not run
    // inside the loop.
    startBuffer_.swap(pendingStart_);
    for (Component* c : startBuffer_) {
        // An entry that is inactive now is dropped, not kept; being enabled again queues it anew,
        // since it has not started.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        refreshRunning(*c);
        safeCall(*c, "start", [&] { c->start(); });
    }
    startBuffer_.clear();
}

void World::listForHooks(Component& c) {
    // Each list keeps attach order, so every moment reaches its components in the order
    // they joined the world, as one list of all of them would.
    const HookSet& set = hookSet(c.hookSet_);
    if (set.mask & Component::kUpdateHook) updaters_.push_back({&c, set.update});
    if (set.mask & Component::kFixedUpdateHook) fixedUpdaters_.push_back({&c, set.fixedUpdate});
    if (set.mask & Component::kGUIHook) guiUsers_.push_back(&c);
}

void World::runHooks(std::vector<HookEntry>& list, const char* moment) {
    // Components a call adds join the list past `n`: their first call is next step.
    const std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        try {
            // The entry's runner moves i on itself and may handle several entries in one call.
            // When one throws, i still names it: a failure at i = 2 of 5 is reported for entry 2
            // and the loop resumes at 3.
            list[i].run(list, i, n);
        } catch (const std::exception& e) {
            reportFailure(*list[i].component, moment, e.what());
            ++i;
        } catch (...) {
            reportFailure(*list[i].component, moment, "unknown exception");
            ++i;
        }
    }
}

void World::callGUIUsers() {
    const std::size_t n = guiUsers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = guiUsers_[i];
        // Looks at the state directly instead of at running_, so onGUI can be called before start
        // has run.
        if (c->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        safeCall(*c, "onGUI", [&] { c->onGUI(); });
    }
}

void World::destroyDue() {
    const double now = engine_.time().time();
    for (auto& t : timed_)
        if (t.object && now + 1e-6 >= t.at) {
            destroyAtEnd_.push_back(t.object);
            t.object.reset();
        }
    // Also drops entries whose object was destroyed by other means before its time.
    std::erase_if(timed_, [](const Timed& t) { return !t.object; });
}

// The lists of raw pointers are purged first, while the components they point to can still be
// read; freeing the owners first would leave them dangling.
void World::compact() {
    const auto gone = [](Component* c) { return c->destroyed_; };
    const auto goneEntry = [](const HookEntry& e) { return e.component->destroyed_; };
    std::erase_if(updaters_, goneEntry);
    std::erase_if(fixedUpdaters_, goneEntry);
    std::erase_if(guiUsers_, gone);
    std::erase_if(pendingStart_, gone);
    for (auto& o : objects_) {
        if (!o || o->destroyed_) continue;
        auto& cs = o->components_;
        for (auto& c : cs)
            if (c->destroyed_) deadComponents_.push_back(std::move(c));
        std::erase_if(cs, [](const auto& c) { return !c; });
    }
    deadComponents_.clear();
    std::erase_if(objects_, [](const auto& o) { return !o || o->destroyed_; });
    compactPending_ = false;
}

// Must run outside any component callback or hook loop, since compaction frees components and
// shifts the lists those loops index.
void World::finishFrame() {
    // Destroying may queue more destruction (onDestroy of one destroys another).
    for (std::size_t i = 0; i < destroyAtEnd_.size(); ++i)
        if (SceneObject* o = destroyAtEnd_[i].get()) destroyImmediate(*o);
    destroyAtEnd_.clear();
    if (compactPending_) compact();
}

}  // namespace tw
