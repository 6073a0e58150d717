/*
 * Keeps the object tree and its derived state in step. Changes to an object's own flag or parent
 * end in refreshActive, which works out the effective flag from the parent's stored one and passes
 * a change down the subtree. Reparenting also updates both child lists and the transform's parent
 * link, and attach fills in a component's back pointers before the world is told about it.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/registry.h"

namespace tw {

const ComponentType* registeredComponentType(const std::type_info& type) {
    return ComponentRegistry::instance().find(std::type_index(type));
}

SceneObject::SceneObject(Engine& engine, std::string name, int scene)
    : scene_(scene), engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive();
}

void SceneObject::refreshActive() {
    // Reads only the parent's stored result, so a parent must be refreshed before its children. An
    // object switched on under an inactive parent still gets false here.
    const bool now = attached_ && !destroyed_ && !isPrototype() && activeSelf_ &&
                     (parent_ ? parent_->activeInHierarchy_ : true);
    if (now == activeInHierarchy_) return;
    // Stored before the world is told, so code run by that call already reads the new state.
    activeInHierarchy_ = now;
    engine_.world().activationChanged(*this, now);
    // Children follow; a callback above may have reparented or destroyed some.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before the parent link changes, because the same local values
    // mean another pose under the new parent.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->childrenChanged();
    }
    parent_ = parent;
    engine_.world().noteStructureChange();
    transform_.setParent(parent_ ? &parent_->transform_ : nullptr);
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->childrenChanged();
        if (!parent_->isPrototype() && parent_->scene_ != scene_ && attached_) scene_ = parent_->scene_;
    }
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // The local scale is the old world scale divided by the new parent's: 6 under a parent of
        // 2 becomes 3. An axis where the parent's scale is 0 cannot be divided, so it takes the
        // world value as it is.
        const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.f);
        transform_.setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    refreshActive();
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    // For "a/b" the first pass looks for "a" and leaves "b", and the second leaves nothing. An
    // empty path gives this object itself, and a missing name ends the loop with null.
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (!c->destroyed_ && c->name_ == head) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject* SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

Component& SceneObject::attach(std::unique_ptr<Component> c, const std::type_info& type, std::uint16_t hookSet) {
    c->object_ = this;
    c->transform_ = &transform_;
    c->engine_ = &engine_;
    c->hookSet_ = hookSet;
    c->type_ = ComponentRegistry::instance().find(std::type_index(type));
    // Taken before the move, which leaves `c` empty.
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++componentRevision_;
    engine_.world().noteStructureChange();
    engine_.world().componentAttached(ref);
    return ref;
}

}  // namespace tw
