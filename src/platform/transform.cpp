#include "platform/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace tw {

// A child's world pose moves with its parent's: its version goes up too (and its scale
// version when the scale may have changed). Pushed down at the change, so reading either is
// one load however deep the object sits.
void Transform::bumpChildren(const SceneObject& o, bool scaleToo) {
    for (SceneObject* c : o.children()) {
        Transform& t = c->transform();
        t.bump();
        if (scaleToo) ++t.scaleVersion_;
        bumpChildren(*c, scaleToo);
    }
}

void Transform::changed(bool scaleToo) {
    bump();
    if (scaleToo) ++scaleVersion_;
    if (hasChildren_) bumpChildren(owner_, scaleToo);
}

void Transform::movedFurther() {
    if (watched_) noteWatchedMove();
    if (hasChildren_) bumpChildren(owner_, false);
}

void Transform::noteWatchedMove() { owner_.engine().world().noteWatchedMove(); }

void Transform::setParent(const Transform* parent) {
    parent_ = parent;
    changed(true);
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed(true);
}

Quat Transform::rotationBelowParent() const { return glm::normalize(parent_->rotation() * localRotation_); }

Vec3 Transform::scaleBelowParent() const { return parent_->lossyScale() * localScale_; }

Mat4 Transform::localMatrix() const {
    return glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.f), localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    if (parent_) m = parent_->localToWorldMatrix() * m;
    return m;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

}  // namespace tw
