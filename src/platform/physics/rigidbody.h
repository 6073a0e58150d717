#pragma once
// A rigid body: the colliders on its object and its children (that have no body of their
// own) move with it. Dynamic bodies are moved by the physics world and write their pose
// to the object after every step; kinematic ones follow their object, and the pose change
// over a step is the velocity they push other bodies with. Setting the object's position
// moves a dynamic body there at once (a teleport: no sweep, velocity kept).
#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace tw {

class PhysicsWorld;
namespace physics {
struct BodyRec;
}

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // like Force, without the mass
    Impulse,         // at once: velocity changes by impulse ÷ mass
    VelocityChange,  // at once, without the mass
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    // Values of 0 or below are refused (a log line; the mass stays).
    void setMass(float m);
    // Linear and angular damping: each step the velocity loses drag × step of itself.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);
    // Spin is clamped to this many radians a second after every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    // Readable and settable at any moment; a kinematic body reports the velocity of its
    // last step's movement and ignores sets.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addImpulse(const Vec3& impulse) { addForce(impulse, ForceMode::Impulse); }
    // Acceleration and VelocityChange turn the body without its inertia (Acceleration over
    // one physics step).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Rigidbody>& t);

    physics::BodyRec* physicsRecord = nullptr;  // module bookkeeping
    // Module side: what a new Bullet body starts with, taken once it exists.
    Vec3 pendingVelocity{0.f};
    Vec3 pendingAngularVelocity{0.f};
    Vec3 pendingForce{0.f};
    Vec3 pendingTorque{0.f};
    Vec3 pendingTorqueImpulse{0.f};

private:
    void settingsChanged(bool shapeToo);
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    float maxAngularVelocity_ = 7.f;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace tw
