#pragma once
// The physics module: owns the Bullet world and steps it once in each of the engine's
// fixed physics steps (exactly one internal step of that length, no interpolation).
//
// One step, in this order:
//   1. changes queued since the last step are applied: colliders and bodies created,
//      removed, rebuilt (in registration order, so runs are repeatable)
//   2. objects whose transform was changed by code are brought over: dynamic bodies and
//      static colliders jump there, kinematic bodies move there (and push with that speed)
//   3. the world steps; dynamic bodies write their pose back to their objects
//   4. trigger enter/exit and first-contact callbacks, one per pair of colliders, in a
//      fixed order; changes made by handlers wait until every callback has run
//
// A collider that is destroyed, deactivated or disabled, or a trigger turned solid, ends
// its overlaps at once: the other side gets onTriggerExit (both sides for the switch).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/engine_module.h"
#include "platform/handle.h"
#include "platform/math.h"

class btDiscreteDynamicsWorld;

namespace tw {

class Engine;
class Collider;
class Rigidbody;
class SceneObject;
enum class ForceMode;

struct RaycastHit {
    Handle<Collider> collider;
    Handle<SceneObject> object;   // the collider's object
    Handle<Rigidbody> rigidbody;  // its body, empty when static
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;  // how far the sweep went before it touched (0: overlapped at the start)
};

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    // The engine's physics module (always built in). Inline: scripts ask for it every step.
    static PhysicsWorld& of(Engine& engine) { return *engine.module<PhysicsWorld>(); }

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Every collider a sphere of `radius` touches moving from `origin` along `direction`
    // over `maxDistance`, nearest first; those it overlaps at the start have distance 0.
    // Every collider counts, trigger volumes included.
    std::vector<RaycastHit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance);
    // The same into `hits` (cleared first): a caller that keeps the list asks the heap
    // nothing once it has grown to its size.
    void sphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                       std::vector<RaycastHit>& hits);
    // Every collider (trigger volumes included) overlapping the box, in creation order.
    std::vector<Handle<Collider>> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f));

    void beforeFixedUpdate() override;
    void physicsStep(float dt) override;

    // Objects in the Bullet world (bodies, static colliders, trigger volumes).
    int bulletObjectCount() const;
    std::uint64_t stepCount() const { return steps_; }

    // Component side.
    void add(Collider& c);
    void remove(Collider& c);
    void changed(Collider& c);
    void triggerSwitched(Collider& c, bool nowTrigger);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    // `subtreeToo`: the body's colliders have to find their place again (kinematic switch).
    void changed(Rigidbody& b, bool subtreeToo);
    // The velocity calls below need hasBody().
    bool hasBody(const Rigidbody& b) const;
    Vec3 velocityOf(const Rigidbody& b) const;
    Vec3 angularVelocityOf(const Rigidbody& b) const;
    void setVelocityOf(Rigidbody& b, const Vec3& v);
    void setAngularVelocityOf(Rigidbody& b, const Vec3& w);
    void addForceTo(Rigidbody& b, const Vec3& v, ForceMode mode, bool torque);
    Rigidbody* bodyOf(const Collider& c) const;

    struct Impl;

private:
    Engine& engine_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    std::uint64_t steps_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
