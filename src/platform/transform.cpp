#include "platform/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace tw {

namespace {
const Transform* parentOf(const Transform& t) {
    SceneObject* p = t.object().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

namespace {
// A child's world pose moves with its parent's: its version goes up too. Pushed down at the
// change, so reading a version is one load however deep the object sits.
void bumpChildren(const SceneObject& o) {
    for (SceneObject* c : o.children()) {
        c->transform().bump();
        bumpChildren(*c);
    }
}
}  // namespace

void Transform::changed() {
    bump();
    bumpChildren(owner_);
}

void Transform::noteWatchedMove() { owner_.engine().world().noteWatchedMove(); }

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    changed();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    changed();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed();
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.f), localScale_);
    if (const Transform* p = parentOf(*this)) m = p->localToWorldMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    if (const Transform* p = parentOf(*this)) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    if (const Transform* p = parentOf(*this))
        setLocalPosition(p->inverseTransformPoint(world));
    else
        setLocalPosition(world);
}

Quat Transform::rotation() const {
    if (const Transform* p = parentOf(*this)) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

void Transform::setRotation(const Quat& q) {
    if (const Transform* p = parentOf(*this))
        setLocalRotation(glm::inverse(p->rotation()) * q);
    else
        setLocalRotation(q);
}

Vec3 Transform::lossyScale() const {
    if (const Transform* p = parentOf(*this)) return p->lossyScale() * localScale_;
    return localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

}  // namespace tw
