#pragma once
// Colliders: the shapes of solid bodies and of trigger volumes. A collider with a Rigidbody
// on its object or a parent is part of that body; otherwise it is static. Each can switch
// between solid and trigger volume at run time. Sizes follow the object's lossy scale.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics/mesh_triangles.h"
#include "platform/registry.h"

class btCollisionShape;

namespace tw {

class Rigidbody;
class PhysicsWorld;
namespace physics {
struct ColliderRec;
struct ShapeStore;
}  // namespace physics

// Surface of a collider. A touching pair uses the average of both sides' values.
struct PhysicsMaterial {
    float friction = 0.6f;   // 0 slides freely
    float bounciness = 0.f;  // 0 does not bounce, 1 keeps the speed
};

template <>
struct FieldCodec<PhysicsMaterial> {
    static const char* typeName() { return "physics material"; }
    // {"friction": 0.6, "bounciness": 0}; missing keys keep their defaults.
    static void load(PhysicsMaterial& m, const Json& j, LoadContext& ctx);
    static void copy(const PhysicsMaterial& s, PhysicsMaterial& d, const CloneMap&) { d = s; }
};

struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f};        // from the other collider towards this one
    float separation = 0.f;  // negative when the shapes overlap
};

// What a first contact reports to each side.
struct Collision {
    Handle<Collider> collider;       // the other collider
    Handle<Rigidbody> rigidbody;     // its body; empty when it is static
    Handle<SceneObject> gameObject;  // its object
    std::vector<ContactPoint> contacts;
    // This side's velocity minus the other's at the contact, as they met (before the step
    // that found the contact resolved it).
    Vec3 relativeVelocity{0.f};
};

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    // Solid ↔ trigger volume. Turning a trigger solid ends its overlaps (both sides get
    // onTriggerExit); turning a solid into a trigger ends its contacts.
    void setTrigger(bool on);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);
    // Offset of the shape in the object's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    const std::string& tag() const { return object().tag(); }
    bool compareTag(std::string_view t) const { return object().compareTag(t); }
    // The body this collider belongs to (its object's or the nearest parent's), or nullptr.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // Module side: this collider's shape at `scale` (the object's lossy scale, made
    // positive), around the shape's own centre; nullptr when it has none. `store` keeps
    // data the shape points into.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, physics::ShapeStore& store) const = 0;
    // Triangle meshes are static only: never part of a moving body's compound.
    virtual bool isConcave() const { return false; }
    physics::ColliderRec* physicsRecord = nullptr;  // module bookkeeping

protected:
    template <class T>
    static void describeCommon(TypeBuilder<T>& t) {
        t.template field<bool>("isTrigger", &T::isTrigger_);
        t.template field<Vec3>("center", &T::center_);
        t.template field<PhysicsMaterial>("material", &T::material_);
    }
    // Tells the module the shape must be built again.
    void shapeChanged();

    bool isTrigger_ = false;
    Vec3 center_{0.f};
    PhysicsMaterial material_;

private:
    PhysicsWorld* physics_ = nullptr;
};

// A box of `size` (a unit box by default) scaled by the object.
class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, physics::ShapeStore& store) const override;
    static void describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 size_{1.f};
};

// A sphere of `radius` times the largest scale axis.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, physics::ShapeStore& store) const override;
    static void describe(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` is the full length,
// caps included (never less than two radii).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, physics::ShapeStore& store) const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// One triangle of an inline mesh: [[x,y,z], [x,y,z], [x,y,z]].
struct Triangle {
    Vec3 a{0.f}, b{0.f}, c{0.f};
};
template <>
struct FieldCodec<Triangle> {
    static const char* typeName() { return "triangle"; }
    static void load(Triangle& t, const Json& j, LoadContext& ctx);
    static void copy(const Triangle& s, Triangle& d, const CloneMap&) { d = s; }
};

// A mesh named in a scene; the name is checked when the scene loads.
struct MeshRef {
    std::string name;
    std::shared_ptr<const TriangleMesh> triangles;
};
template <>
struct FieldCodec<MeshRef> {
    static const char* typeName() { return "mesh name"; }
    static void load(MeshRef& m, const Json& j, LoadContext& ctx);
    static void copy(const MeshRef& s, MeshRef& d, const CloneMap&) { d = s; }
};

// A static triangle mesh: the named mesh `mesh`, or else the inline `triangles`. On a
// kinematic body it follows the object like a static collider moved by code (it does not
// push); on a dynamic body it is left out (with a warning).
class MeshCollider : public Collider {
public:
    const std::string& meshName() const { return mesh_.name; }
    // False (and a log line) when no source knows the name; the collider is left as it was.
    bool setMesh(const std::string& name);
    void setTriangles(std::vector<Triangle> triangles);
    const std::vector<Triangle>& triangles() const { return triangles_; }
    bool isConcave() const override { return true; }
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, physics::ShapeStore& store) const override;
    static void describe(TypeBuilder<MeshCollider>& t);

private:
    MeshRef mesh_;
    std::vector<Triangle> triangles_;
};

}  // namespace tw
