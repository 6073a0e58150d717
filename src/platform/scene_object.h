#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform, components.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/block_pool.h"
#include "platform/component.h"
#include "platform/component_hooks.h"
#include "platform/handle.h"
#include "platform/transform.h"

namespace tw {

class Component;
class ComponentType;
class Engine;

// The registered type of a C++ type, or nullptr.
const ComponentType* registeredComponentType(const std::type_info& type);

// `c` as a T, or nullptr. A final T is told by its registered type (a pointer compare, where a
// failed dynamic_cast walks the class tree and compares type names): the UI looks up its
// rectangles and canvases many times a frame.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        static const ComponentType* const wanted = registeredComponentType(typeid(T));
        if (wanted && c->type()) return c->type() == wanted ? static_cast<T*>(c) : nullptr;
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Scene id of objects kept across scene loads.
inline constexpr int kKeptScene = -1;
// Scene id of template prototypes: never active, only copied.
inline constexpr int kPrototypeScene = -2;

class SceneObject : public Trackable, public PooledBlocks {
public:
    SceneObject(Engine& engine, std::string name, int scene);
    ~SceneObject() override;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag and effective flag (own and every parent's).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Reparents; with worldPositionStays the world pose is kept.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Child by relative path "a/b/c"; nullptr when absent.
    SceneObject* find(std::string_view path) const;
    // Path from the root of its tree, "root/child/leaf".
    std::string path() const;
    SceneObject* root();

    int scene() const { return scene_; }
    bool isPrototype() const { return scene_ == kPrototypeScene; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or destroyed: what a lookup found stays true
    // while it reads the same.
    std::uint32_t componentRevision() const { return componentRevision_; }
    // Adds a component made by code; it is created at once when the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;


private:
    friend class World;
    Component& attach(std::unique_ptr<Component> c, const std::type_info& type, std::uint16_t hookSet);
    void refreshActive();
    // After every change to children_: the transform pushes moves down only when it has some.
    void childrenChanged() { transform_.hasChildren_ = !children_.empty(); }

    // What every step reads first: the flags a component's call checks and the children a
    // move goes down to share the first line; the transform has the next one to itself.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool attached_ = false;  // in the world (false while a scene file is still being built)
    bool inTree_ = false;    // World's mark while it attaches or discards the tree holding it
    int scene_;
    std::vector<SceneObject*> children_;
    alignas(64) Transform transform_{*this};
    Engine& engine_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentRevision_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
};

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), typeid(T), hookSetOf<T>());
    return ref;
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = componentAs<T>(c.get()); t && c->alive()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isPrototype()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !isPrototype()) return out;
    for (const auto& c : components_)
        if (auto* t = componentAs<T>(c.get()); t && c->alive()) out.push_back(t);
    for (SceneObject* child : children_) {
        auto sub = child->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Shows or hides a referenced object; an empty reference is passed over.
inline void setActive(const Handle<SceneObject>& object, bool on) {
    if (SceneObject* o = object.get()) o->setActive(on);
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}

}  // namespace tw
