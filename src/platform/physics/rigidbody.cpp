/*
 * Holds a body's settings and relays them, along with velocities and forces, to the physics world.
 * While the world has no body for this component, motion calls collect in the pending fields and
 * the velocity getters read from there; once hasBody is true, the same calls go straight to the
 * world. Setters that the world must hear about at once report through settingsChanged.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/physics/physics_world.h"

namespace tw {

TW_COMPONENT(Rigidbody);

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass_);
    t.field("drag", &Rigidbody::drag_);
    t.field("angularDrag", &Rigidbody::angularDrag_);
    t.field("useGravity", &Rigidbody::useGravity_);
    t.field("isKinematic", &Rigidbody::isKinematic_);
    t.field("freezeRotation", &Rigidbody::freezeRotation_);
    t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
}

void Rigidbody::awake() {
    // Scene values the physics cannot use get a safe default and a line naming the field.
    auto fix = [&](float& v, bool ok, float fallback, const char* field) {
        if (ok) return;
        engine().log().warning("Rigidbody on '" + object().path() + "': field '" + field + "' cannot be " +
                               std::to_string(v) + "; using " + std::to_string(fallback));
        v = fallback;
    };
    // Mass must be above 0 because addForce divides by it; the other three may be 0. A scene mass
    // of 0 becomes 1, while a drag of 0 stays.
    fix(mass_, std::isfinite(mass_) && mass_ > 0.f, 1.f, "mass");
    fix(drag_, std::isfinite(drag_) && drag_ >= 0.f, 0.f, "drag");
    fix(angularDrag_, std::isfinite(angularDrag_) && angularDrag_ >= 0.f, 0.05f, "angularDrag");
    fix(maxAngularVelocity_, std::isfinite(maxAngularVelocity_) && maxAngularVelocity_ >= 0.f, 7.f,
        "maxAngularVelocity");
}

void Rigidbody::onEnable() {
    // The lookup can give null, so each later use of physics_ tests it first.
    physics_ = engine().module<PhysicsWorld>();
    if (physics_) physics_->add(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->remove(*this);
}

// Without a physicsRecord only the stored field changes. shapeToo makes the body's colliders find
// their place again.
void Rigidbody::settingsChanged(bool shapeToo) {
    if (physicsRecord && physics_) physics_->changed(*this, shapeToo);
}

void Rigidbody::setMass(float m) {
    // A refused mass leaves the old one in force.
    if (!(std::isfinite(m) && m > 0.f)) {
        engine().log().warning("Rigidbody on '" + object().path() + "': mass " + std::to_string(m) + " refused");
        return;
    }
    mass_ = m;
    settingsChanged(false);
}

// Negative, infinite and NaN input is stored as 0 without a warning, so setDrag(-3) gives 0.
void Rigidbody::setDrag(float d) { drag_ = std::isfinite(d) && d > 0.f ? d : 0.f; }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::isfinite(d) && d > 0.f ? d : 0.f; }
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::isfinite(w) && w > 0.f ? w : 0.f; }

void Rigidbody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    settingsChanged(false);
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // Mesh colliders ride on kinematic bodies but not on dynamic ones.
    settingsChanged(true);
}

void Rigidbody::setFreezeRotation(bool on) {
    if (on == freezeRotation_) return;
    freezeRotation_ = on;
    settingsChanged(false);
}

Vec3 Rigidbody::velocity() const {
    return physics_ && physics_->hasBody(*this) ? physics_->velocityOf(*this) : pendingVelocity;
}

Vec3 Rigidbody::angularVelocity() const {
    return physics_ && physics_->hasBody(*this) ? physics_->angularVelocityOf(*this) : pendingAngularVelocity;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (physics_ && physics_->hasBody(*this))
        physics_->setVelocityOf(*this, v);
    else
        pendingVelocity = v;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (physics_ && physics_->hasBody(*this))
        physics_->setAngularVelocityOf(*this, w);
    else
        pendingAngularVelocity = w;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    // Dropped rather than kept pending, so a later switch to dynamic releases no stored push.
    if (isKinematic_) return;
    if (physics_ && physics_->hasBody(*this)) {
        physics_->addForceTo(*this, force, mode, false);
        return;
    }
    // Lasting pushes add up as force, instant ones as velocity. With mass 2, an Acceleration of 3
    // adds force 6 and an Impulse of 6 adds velocity 3; a later setMass does not rescale either.
    switch (mode) {
        case ForceMode::Force: pendingForce += force; break;
        case ForceMode::Acceleration: pendingForce += force * mass_; break;
        case ForceMode::Impulse: pendingVelocity += force / mass_; break;
        case ForceMode::VelocityChange: pendingVelocity += force; break;
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    if (physics_ && physics_->hasBody(*this)) {
        physics_->addForceTo(*this, torque, mode, true);
        return;
    }
    switch (mode) {
        case ForceMode::Force: pendingTorque += torque; break;
        // Kept as an impulse because turning it into angular velocity takes the body's inertia,
        // not just mass_.
        case ForceMode::Impulse: pendingTorqueImpulse += torque; break;
        // Needs no inertia: it adds the angular velocity gained over one fixed step.
        case ForceMode::Acceleration: pendingAngularVelocity += torque * Time::kFixedDeltaTime; break;
        case ForceMode::VelocityChange: pendingAngularVelocity += torque; break;
    }
}

}  // namespace tw
