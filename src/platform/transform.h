#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include "platform/math.h"

namespace tw {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    // Inline: scripts move objects every step, and most have no children and no watcher.
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        moved();
    }
    void setLocalScale(const Vec3& s);
    // Local Euler angles in degrees.
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(const Vec3& d) { setLocalRotation(eulerDegrees(d)); }

    // World-space position; setting it keeps the parent where it is.
    Vec3 position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
    void setPosition(const Vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }
    Quat rotation() const { return parent_ ? rotationBelowParent() : localRotation_; }
    void setRotation(const Quat& q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }
    // Product of the scales up the chain (no shear).
    Vec3 lossyScale() const { return parent_ ? scaleBelowParent() : localScale_; }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Mat4 localToWorldMatrix() const;
    // This transform's own part of it (translate, rotate, scale); the world matrix is the
    // parent's world matrix times this one.
    Mat4 localMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    SceneObject& object() const { return owner_; }
    // The parent object's transform (null for a root).
    const Transform* parent() const { return parent_; }
    // Bumped on every change here or up the chain (physics reads it to spot teleports).
    unsigned version() const { return version_; }
    // Bumped whenever lossyScale() may have changed: a scale set here or up the chain, or a new
    // parent. Equal values mean the scale is what it was (physics rebuilds shapes on a change).
    unsigned scaleVersion() const { return scaleVersion_; }
    // A parent moved: the world pose changed with it.
    void bump() {
        ++version_;
        if (watched_) noteWatchedMove();
    }
    // A watched transform's moves (its own or up the chain) are counted by the world
    // (World::watchedMoves), so a watcher with many transforms can tell at one look that
    // none of them moved.
    bool watched() const { return watched_; }
    void setWatched(bool on) { watched_ = on; }

private:
    friend class SceneObject;
    friend class World;
    // The object was given another parent (or none): pose and scale change with it.
    void setParent(const Transform* parent);
    void changed(bool scaleToo);
    // Out of line, so the root's case above stays inline (the compiler keeps a recursive
    // function out of line as a whole).
    Quat rotationBelowParent() const;
    Vec3 scaleBelowParent() const;
    // A move of the pose (not the scale): its own version, then the world's count and the
    // children when there are any.
    void moved() {
        ++version_;
        if (watched_ || hasChildren_) movedFurther();
    }
    void movedFurther();
    static void bumpChildren(const SceneObject& o, bool scaleToo);
    void noteWatchedMove();
    // What a move reads and writes comes first, within one cache line.
    const Transform* parent_ = nullptr;
    Vec3 localPosition_{0.f};
    unsigned version_ = 0;
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    bool watched_ = false;
    bool hasChildren_ = false;  // kept by SceneObject whenever its list of children changes
    SceneObject& owner_;
    Vec3 localScale_{1.f};
    unsigned scaleVersion_ = 0;
};

}  // namespace tw
