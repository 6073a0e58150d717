#pragma once
// Bookkeeping shared by the physics sources: the module's records of colliders and bodies
// and the Bullet objects they own. Game code includes physics_world.h, collider.h and
// rigidbody.h instead.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace tw {
class Collider;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace tw

namespace tw::physics {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Broadphase groups. Trigger events need a body on at least one side, so static
// triggers never pair with static geometry (or they would overlap the floor from step 0).
// A kinematic body pairs with a static trigger no more than with static geometry, as in
// Bullet's default filter: every zone of the game waits for the ball, a dynamic body, and
// a level full of moving parts would otherwise pay for pairs nobody reads.
enum Group : int {
    kDynamic = 1 << 6,
    kKinematic = 1 << 7,
    kStatic = 1 << 8,
    kStaticTrigger = 1 << 9,
    kBodyTrigger = 1 << 10,
};
inline int maskFor(int group) {
    switch (group) {
        case kDynamic: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
        case kKinematic: return kDynamic | kBodyTrigger;
        case kStatic: return kDynamic | kBodyTrigger;
        case kStaticTrigger: return kDynamic | kBodyTrigger;
        default: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
    }
}

// What a Bullet object's user index says its user pointer is.
enum OwnerKind : int { kColliderOwner = 1, kBodyOwner = 2 };

// Data a shape points into (a triangle mesh keeps its vertices and indices here).
struct ShapeStore {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    void clear() {
        mesh.reset();
        vertices.clear();
        indices.clear();
    }
};

// A box whose outer size is exact even when it is thinner than Bullet's default margin.
std::unique_ptr<btBoxShape> makeBoxShape(const btVector3& halfExtents);

struct BodyRec;

struct ColliderRec {
    Collider* collider = nullptr;  // valid while not removed (and through a dispatch)
    std::uint64_t serial = 0;      // registration order: fixes event and query order
    BodyRec* body = nullptr;       // the body it belongs to (solid part or trigger riding on it)
    std::unique_ptr<btCollisionShape> shape;
    ShapeStore store;
    std::unique_ptr<btCollisionObject> object;  // own object: static solid, trigger, mesh
    bool inWorld = false;
    bool trigger = false;  // as built
    bool concave = false;  // triangle mesh: never part of a compound
    bool dirty = true;
    bool removed = false;
    unsigned seenVersion = 0;
    unsigned seenBodyVersion = 0;  // a compound child's: its body's version at the same time
    std::size_t watchIndex = SIZE_MAX;  // place in the module's watch list
    Vec3 seenScale{-1.f};
    unsigned seenScaleVersion = 0;  // its transform's scaleVersion() when seenScale was taken
    btScalar friction = 0.6f;
    btScalar restitution = 0.f;
};

// The fields every step reads come first, so the per-step loops over bodies (bookkeeping
// between Bullet's passes, which leave little of it in cache) touch one line a body.
struct alignas(64) BodyRec {
    Rigidbody* rigidbody = nullptr;
    const Transform* transform = nullptr;  // rigidbody's object's, read by every step
    std::unique_ptr<btRigidBody> body;
    bool compoundShape = false;
    bool kinematic = false;  // as built
    bool inWorld = false;
    bool dirty = true;
    bool removed = false;
    bool gliding = false;
    bool poseBasisSet = false;
    unsigned seenVersion = 0;
    unsigned versionBeforeFixed = 0;  // before this step's fixedUpdate calls
    unsigned seenScaleVersion = 0;  // its object's scaleVersion() when the two scales below were taken
    // The last rotation a pose was built from, and its matrix (see bodyPose).
    Quat poseRotation{1.f, 0.f, 0.f, 0.f};
    btMatrix3x3 poseBasis;
    // A kinematic body glides from its last target to its object's new pose over the game
    // time of the frame after the move, so each step pushes with the part's real speed.
    // The target is written by every step that moves the part, so it sits by the pose above.
    btTransform glideTo = btTransform::getIdentity();
    btTransform glideFrom = btTransform::getIdentity();
    double glideStart = 0.0, glideEnd = 0.0;
    btTransform lastWritten = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};  // before the step: the velocity a first contact reports
    btVector3 preAngular{0, 0, 0};
    std::uint64_t serial = 0;
    Vec3 seenScale{-1.f};
    Vec3 seenSignedScale{0.f};
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRec*> solids;  // compound children by child index, or the one direct shape
    std::vector<btTransform> childPoses;
};

}  // namespace tw::physics
