#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace tw {

// First of the modules: nothing else steps physics, and queries made by the others'
// hooks see the world as this frame's steps left it.
TW_ENGINE_MODULE(PhysicsWorld, 100);

using namespace physics;

namespace {

// Pairs use the average of both surfaces (Bullet multiplies by default).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5f);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5f);
}

// Bullet's pools hold 4,096 contact manifolds and 4,096 pair algorithms by default: 4.4 MB,
// every page of it written when the world is made (some 4 ms of a cold start). A level keeps
// a handful (at most 4 in every shipped level and in scene W); past the pool Bullet takes the
// heap, so a larger scene simulates the same.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

bool isUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

btTransform objectPose(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// Pose of a collider that has its own Bullet object: the object's pose with the centre offset.
btTransform ownPose(const Collider& c) {
    const Transform& t = c.object().transform();
    const Vec3 center = c.center();
    const Vec3 p = center == Vec3(0.f) ? t.position() : Vec3(t.localToWorldMatrix() * Vec4(center, 1.f));
    return btTransform(toBt(t.rotation()), toBt(p));
}

// Pose of a collider inside its body's compound, from the local transforms between them
// (so it does not wobble as the body moves).
btTransform childPose(const Collider& c, const SceneObject& bodyObject) {
    Vec3 p = c.center();
    Quat r(1.f, 0.f, 0.f, 0.f);
    for (const SceneObject* o = &c.object(); o && o != &bodyObject; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * (t.localScale() * p);
        r = t.localRotation() * r;
    }
    p *= bodyObject.transform().lossyScale();
    return btTransform(toBt(glm::normalize(r)), toBt(p));
}

Vec3 absScale(const SceneObject& o) { return glm::abs(o.transform().lossyScale()); }

enum class EventKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

}  // namespace

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& o, Engine& e) : owner(o), engine(e) {
        // Room for a busy level, so steady steps never grow these.
        pairs.reserve(128);
        current.reserve(128);
        events.reserve(64);
        points.reserve(64);
        collision.contacts.reserve(16);
        castRanked.reserve(16);
        castSeen.reserve(16);
        castOverlaps.reserve(16);
        castSweeps.reserve(16);
    }
    ~Impl() {
        for (auto& b : bodies) takeOut(*b);
        for (auto& c : colliders) takeOutOwn(*c);
    }

    // One pair of colliders touching in the last step; `a` has the lower serial.
    struct Pair {
        ColliderRec* a;
        ColliderRec* b;
        bool trigger;
        const btPersistentManifold* manifold;  // this step's only: where a new contact is read
    };
    struct Event {
        EventKind kind;
        ColliderRec* a;
        ColliderRec* b;
        bool toA = true;
        bool toB = true;
        bool cancelled = false;
        std::uint32_t pointBegin = 0;
        std::uint32_t pointCount = 0;
        btVector3 relative{0, 0, 0};  // a's velocity minus b's at the contact
    };

    PhysicsWorld& owner;
    Engine& engine;
    // Records before the Bullet world: the world touches its objects when it goes.
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyRec>> bodies;
    // The bodies in the world by kind, as the last flush left them: the per-step loops that
    // want one kind (drag and the pose written back; the pose before fixedUpdate) walk only it.
    std::vector<BodyRec*> dynamicBodies, kinematicBodies;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Transforms of the colliders with their own Bullet object, packed so the per-step look
    // for moves by code touches one cache line a collider. Rebuilt by every flush.
    struct Watch {
        const Transform* transform;  // null once the collider left or needs a rebuild
        unsigned seen;
        ColliderRec* rec;
    };
    std::vector<Watch> watched;
    std::uint64_t seenWatchedMoves = 0;  // the world's count of watched moves at the last look
    bool watchedFresh = true;            // rebuilt since the last look

    std::uint64_t nextSerial = 1;
    bool structureDirty = false;
    bool fixedPhaseSeen = false;  // the engine said when this step's fixedUpdate calls began
    std::vector<Pair> pairs, current;
    std::vector<Event> events;
    std::size_t cursor = 0;
    bool dispatching = false;
    std::vector<ContactPoint> points;  // of queued first contacts; normals from b towards a
    Collision collision;               // reused for every first-contact call
    std::vector<const Collider*> warnedMeshes;

    // ---- structure ----

    void takeOut(BodyRec& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    void takeOutOwn(ColliderRec& c) {
        if (!c.inWorld) return;
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    void markDirty(ColliderRec& c) {
        c.dirty = true;
        structureDirty = true;
        unwatch(c);
    }
    void unwatch(ColliderRec& c) {
        if (c.watchIndex < watched.size() && watched[c.watchIndex].rec == &c) watched[c.watchIndex].transform = nullptr;
    }

    static BodyRec* findOwner(const Collider& col) {
        for (const SceneObject* o = &col.object(); o; o = o->parent())
            for (const auto& comp : o->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                    rb && rb->alive() && rb->physicsRecord && !rb->physicsRecord->removed)
                    return rb->physicsRecord;
        return nullptr;
    }

    // Applies every change queued since the last call. Never during a dispatch.
    void flush() {
        if (!structureDirty || dispatching) return;
        structureDirty = false;
        // Does anything stay in the Bullet world? When not (a scene replaced by the next), the
        // broadphase and solver start afresh below, so the new scene runs as it would at
        // program start instead of on the tree shape and counters the old one left.
        bool survivors = false;
        for (auto& b : bodies) survivors = survivors || (b->inWorld && !b->removed);
        for (auto& c : colliders) survivors = survivors || (c->inWorld && !c->removed);
        // Bodies that change go out first: their compounds point at collider shapes.
        for (auto& b : bodies)
            if (b->dirty || b->removed) takeOut(*b);
        for (auto& c : colliders)
            if (c->removed) {
                if (c->body) {
                    takeOut(*c->body);
                    c->body->dirty = true;
                }
                takeOutOwn(*c);
            }
        if (!survivors && world.getNumCollisionObjects() == 0) {
            broadphase.resetPool(&dispatcher);
            solver.reset();
        }
        // A body that went leaves its colliders to find another home.
        for (auto& b : bodies) {
            if (!b->removed) continue;
            for (auto& c : colliders)
                if (c->body == b.get()) {
                    c->body = nullptr;
                    c->dirty = true;
                }
        }
        // A new body takes in the colliders below it.
        for (auto& b : bodies) {
            if (b->removed || b->body) continue;
            const SceneObject* bo = &b->rigidbody->object();
            for (auto& c : colliders)
                if (!c->removed && isUnder(&c->collider->object(), bo)) c->dirty = true;
        }
        std::erase_if(colliders, [](const auto& c) { return c->removed; });
        for (auto& c : colliders)
            if (c->dirty) home(*c);
        std::erase_if(bodies, [](const auto& b) { return b->removed; });
        for (auto& b : bodies)
            if (b->dirty) rebuild(*b);
        // Entries still set belong to colliders in the world, so their transforms live.
        for (const Watch& w : watched)
            if (w.transform) const_cast<Transform*>(w.transform)->setWatched(false);
        watched.clear();
        for (auto& c : colliders) {
            if (!c->inWorld) continue;
            c->watchIndex = watched.size();
            Transform& t = c->collider->object().transform();
            t.setWatched(true);
            watched.push_back({&t, c->seenVersion, c.get()});
        }
        // The list changed: the next look goes over every entry rather than trust the count.
        watchedFresh = true;
        dynamicBodies.clear();
        kinematicBodies.clear();
        for (auto& b : bodies)
            if (b->inWorld) (b->kinematic ? kinematicBodies : dynamicBodies).push_back(b.get());
    }

    // Builds a collider's shape and puts it where it belongs: into its body's compound,
    // or as its own object (static solid, trigger volume, triangle mesh).
    void home(ColliderRec& c) {
        Collider& col = *c.collider;
        BodyRec* owner = findOwner(col);
        if (c.body) {
            takeOut(*c.body);
            c.body->dirty = true;
        }
        takeOutOwn(c);
        c.body = owner;
        const SceneObject& o = col.object();
        c.seenScale = absScale(o);
        c.seenScaleVersion = o.transform().scaleVersion();
        c.seenVersion = o.transform().version();
        c.shape.reset();
        c.store.clear();
        c.shape = col.makeShape(c.seenScale, c.store);
        c.trigger = col.isTrigger();
        c.concave = col.isConcave();
        c.friction = col.material().friction;
        c.restitution = col.material().bounciness;
        c.dirty = false;
        if (!c.shape) {
            c.object.reset();
            return;
        }
        if (owner && !c.trigger && !c.concave) {
            c.object.reset();
            takeOut(*owner);
            owner->dirty = true;
            return;
        }
        if (owner && c.concave && !c.trigger && !owner->rigidbody->isKinematic()) {
            if (std::find(warnedMeshes.begin(), warnedMeshes.end(), &col) == warnedMeshes.end()) {
                warnedMeshes.push_back(&col);
                engine.log().warning("MeshCollider on '" + o.path() +
                                     "': a triangle mesh cannot move with a dynamic body; it is left out");
            }
            c.object.reset();
            return;
        }
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& obj = *c.object;
        obj.setCollisionShape(c.shape.get());
        obj.setUserPointer(&c);
        obj.setUserIndex(kColliderOwner);
        obj.setFriction(c.friction);
        obj.setRestitution(c.restitution);
        const bool rides = owner && c.trigger;
        int flags = rides ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj.setCollisionFlags(flags);
        // Static ones sleep so the step skips their bounds; the module moves them itself.
        obj.forceActivationState(rides ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        obj.setWorldTransform(ownPose(col));
        const int group = c.trigger ? (owner ? kBodyTrigger : kStaticTrigger) : kStatic;
        world.addCollisionObject(&obj, group, maskFor(group));
        c.inWorld = true;
    }

    void rebuild(BodyRec& b) {
        takeOut(b);
        Rigidbody& rb = *b.rigidbody;
        const SceneObject& bo = rb.object();
        b.solids.clear();
        b.childPoses.clear();
        for (auto& c : colliders)
            if (!c->removed && c->body == &b && c->shape && !c->trigger && !c->concave) b.solids.push_back(c.get());
        b.seenSignedScale = bo.transform().lossyScale();
        b.seenScale = glm::abs(b.seenSignedScale);
        b.seenScaleVersion = bo.transform().scaleVersion();

        btCollisionShape* shape = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        if (b.solids.empty()) {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        } else if (b.solids.size() == 1 && &b.solids[0]->collider->object() == &bo &&
                   b.solids[0]->collider->center() == Vec3(0.f)) {
            shape = b.solids[0]->shape.get();
        } else {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            for (ColliderRec* s : b.solids) {
                s->seenVersion = s->collider->object().transform().version();
                s->seenBodyVersion = bo.transform().version();
                b.childPoses.push_back(childPose(*s->collider, bo));
                compound->addChildShape(b.childPoses.back(), s->shape.get());
            }
            shape = compound.get();
        }
        b.compoundShape = compound != nullptr;

        const bool kinematic = rb.isKinematic();
        const btScalar mass = kinematic ? btScalar(0) : btScalar(rb.mass());
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.solids.empty())
                inertia = btVector3(1, 1, 1) * (mass * btScalar(0.1f));  // a solid ball of radius 0.5
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        const bool fresh = !b.body;
        if (fresh) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = objectPose(bo);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b);
            b.body->setUserIndex(kBodyOwner);
            b.lastWritten = info.m_startWorldTransform;
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        b.compound = std::move(compound);
        btRigidBody& body = *b.body;
        // setMassProps marks a massless body static. A kinematic body keeps that mark beside its
        // own, as one set up on Bullet directly does: Bullet then leaves it out of its list of
        // moving bodies, whose every loop would only pass it by. Any other body loses it.
        int flags =
            body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setDamping(0, 0);  // drag is applied by the module
        body.setAngularFactor(rb.freezeRotation() ? btScalar(0) : btScalar(1));
        const ColliderRec* surface = b.solids.empty() ? nullptr : b.solids.front();
        body.setFriction(surface ? surface->friction : btScalar(0.6f));
        body.setRestitution(surface ? surface->restitution : btScalar(0));
        int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!rb.useGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(bodyFlags);
        const unsigned version = bo.transform().version();
        if (!fresh && version != b.seenVersion) {
            const btTransform pose = objectPose(bo);
            if (kinematic)
                body.setWorldTransform(pose);
            else
                body.setCenterOfMassTransform(pose);
        }
        b.seenVersion = version;
        b.glideTo = body.getWorldTransform();
        b.gliding = false;
        body.updateInertiaTensor();
        if (fresh && !kinematic) {
            body.setLinearVelocity(toBt(rb.pendingVelocity));
            body.setAngularVelocity(toBt(rb.pendingAngularVelocity) * body.getAngularFactor());
            body.applyCentralForce(toBt(rb.pendingForce));
            body.applyTorque(toBt(rb.pendingTorque));
            body.applyTorqueImpulse(toBt(rb.pendingTorqueImpulse));
        }
        rb.pendingVelocity = rb.pendingAngularVelocity = rb.pendingForce = rb.pendingTorque = rb.pendingTorqueImpulse =
            Vec3(0.f);
        b.kinematic = kinematic;
        const int group = kinematic ? kKinematic : kDynamic;
        world.addRigidBody(&body, group, maskFor(group));
        body.setGravity(rb.useGravity() && !kinematic ? toBt(owner.gravity_) : btVector3(0, 0, 0));
        b.inWorld = true;
        b.dirty = false;
    }

    // ---- poses ----

    // Brings over every transform that code (or an animation) changed since last time.
    // In a step (`forStep`) Bullet refreshes the bounds of everything awake itself; only
    // sleeping static objects need it here. Queries need every moved object's bounds.
    void sync(bool forStep) {
        syncWatched(forStep);
        syncBodies(forStep);
        flush();
    }

    void syncWatched(bool forStep) {
        // Static colliders seldom move: when none of their transforms did, skip the look.
        const std::uint64_t moves = engine.world().watchedMoves();
        if (moves == seenWatchedMoves && !watchedFresh) return;
        seenWatchedMoves = moves;
        watchedFresh = false;
        for (Watch& w : watched) {
            if (!w.transform) continue;
            const unsigned v = w.transform->version();
            if (v == w.seen) continue;
            w.seen = v;
            ColliderRec& c = *w.rec;
            c.seenVersion = v;
            if (w.transform->scaleVersion() != c.seenScaleVersion) {
                c.seenScaleVersion = w.transform->scaleVersion();
                if (glm::abs(w.transform->lossyScale()) != c.seenScale) {
                    markDirty(c);
                    continue;
                }
            }
            c.object->setWorldTransform(ownPose(*c.collider));
            if (!forStep || !c.object->isActive()) world.updateSingleAabb(c.object.get());
        }
    }

    void syncBodies(bool forStep) {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (b.removed || b.dirty || !b.inWorld) continue;
            const Transform& bt = *b.transform;
            const unsigned v = bt.version();
            bool mirrored = false;  // the body's scale changed sign: every child pose moves
            if (v != b.seenVersion) {
                // The scale is looked at only when it may have changed (most moves keep it).
                if (bt.scaleVersion() != b.seenScaleVersion) {
                    b.seenScaleVersion = bt.scaleVersion();
                    const Vec3 scale = bt.lossyScale();
                    mirrored = scale != b.seenSignedScale;
                    b.seenSignedScale = scale;
                    if (glm::abs(scale) != b.seenScale) {
                        b.seenVersion = v;
                        for (ColliderRec* s : b.solids) markDirty(*s);
                        b.dirty = true;
                        structureDirty = true;
                        continue;
                    }
                }
                const btTransform pose = bodyPose(b, bt);
                if (b.kinematic) {
                    // Queries see the part where its object is; the step then glides there.
                    // Bullet keeps last step's pose as the start and turns the difference
                    // into the velocity the part pushes with.
                    if (forStep && fixedPhaseSeen && v != b.versionBeforeFixed) {
                        // Moved by a fixedUpdate: that is where it is meant to be at the
                        // end of this very step.
                        b.body->setWorldTransform(pose);
                        b.glideTo = pose;
                        b.gliding = false;
                        b.seenVersion = v;
                    } else if (forStep) {
                        startGlide(b, pose);
                        b.seenVersion = v;
                    } else {
                        b.body->setWorldTransform(pose);
                        world.updateSingleAabb(b.body.get());
                    }
                } else {
                    // A dynamic body jumps, keeping its velocity.
                    b.seenVersion = v;
                    b.body->setCenterOfMassTransform(pose);
                    b.lastWritten = pose;
                    if (!forStep) world.updateSingleAabb(b.body.get());
                }
            }
            if (forStep && b.gliding) b.body->setWorldTransform(advanceGlide(b));
            if (!b.compoundShape) continue;
            for (std::size_t i = 0; i < b.solids.size(); ++i) {
                ColliderRec& s = *b.solids[i];
                // Every change at or above the body raises the child's version as much as
                // the body's; only a change in between moves the child within the compound
                // (the body's own scale is checked above).
                const unsigned cv = s.collider->object().transform().version();
                if (!mirrored && cv - s.seenVersion == v - s.seenBodyVersion) {
                    s.seenVersion = cv;
                    s.seenBodyVersion = v;
                    continue;
                }
                s.seenVersion = cv;
                s.seenBodyVersion = v;
                const Transform& st = s.collider->object().transform();
                if (st.scaleVersion() != s.seenScaleVersion) {
                    s.seenScaleVersion = st.scaleVersion();
                    if (glm::abs(st.lossyScale()) != s.seenScale) {
                        markDirty(s);
                        continue;
                    }
                }
                const btTransform pose = childPose(*s.collider, b.rigidbody->object());
                if (pose == b.childPoses[i]) continue;
                b.childPoses[i] = pose;
                b.compound->updateChildTransform(static_cast<int>(i), pose, true);
                if (!forStep) world.updateSingleAabb(b.body.get());
            }
        }
    }

    // The pose of a body's object. Its rotation matrix is made again only when the rotation
    // changed (to the bit): a part that only slides keeps it.
    static btTransform bodyPose(BodyRec& b, const Transform& t) {
        const Quat q = t.rotation();
        if (!b.poseBasisSet || std::memcmp(&q, &b.poseRotation, sizeof q) != 0) {
            b.poseRotation = q;
            b.poseBasis = btMatrix3x3(toBt(q));
            b.poseBasisSet = true;
        }
        return btTransform(b.poseBasis, toBt(t.position()));
    }

    // A move made by code in one frame is spread over the next frame's length of game time
    // (a move made between steps, over the rest of the frame), piece by piece, so a part
    // moved once a frame pushes evenly however the steps fall into frames.
    void startGlide(BodyRec& b, const btTransform& to) {
        const Time& t = engine.time();
        const double stepStart = t.fixedTime() - Time::kFixedDeltaTime;
        const double start = std::max(t.frameStartTime(), stepStart);
        b.glideFrom = b.gliding ? glideAt(b, start) : b.glideTo;
        b.glideTo = to;
        b.glideStart = start;
        b.glideEnd = t.time();
        b.gliding = true;
    }
    static btTransform glideAt(const BodyRec& b, double time) {
        const double span = b.glideEnd - b.glideStart;
        const double f = span > 1e-9 && time + 1e-7 < b.glideEnd ? std::clamp((time - b.glideStart) / span, 0.0, 1.0) : 1.0;
        if (f >= 1.0) return b.glideTo;
        const btScalar k = static_cast<btScalar>(f);
        btTransform pose;
        pose.setOrigin(b.glideFrom.getOrigin().lerp(b.glideTo.getOrigin(), k));
        pose.setRotation(b.glideFrom.getRotation().slerp(b.glideTo.getRotation(), k));
        return pose;
    }
    btTransform advanceGlide(BodyRec& b) {
        const double now = engine.time().fixedTime();
        const btTransform pose = glideAt(b, now);
        if (now + 1e-7 >= b.glideEnd) b.gliding = false;
        return pose;
    }

    void beforeStep(float dt) {
        for (BodyRec* b : dynamicBodies) {
            if (!b->inWorld) continue;
            btRigidBody& body = *b->body;
            const Rigidbody& rb = *b->rigidbody;
            b->preVelocity = body.getLinearVelocity();
            b->preAngular = body.getAngularVelocity();
            if (rb.drag() > 0.f) body.setLinearVelocity(b->preVelocity * std::max(0.f, 1.f - rb.drag() * dt));
            if (rb.angularDrag() > 0.f)
                body.setAngularVelocity(b->preAngular * std::max(0.f, 1.f - rb.angularDrag() * dt));
        }
    }

    void afterStep() {
        for (BodyRec* b : dynamicBodies) {
            if (!b->inWorld) continue;
            btRigidBody& body = *b->body;
            const float maxSpin = b->rigidbody->maxAngularVelocity();
            const btVector3 w = body.getAngularVelocity();
            if (w.length2() > maxSpin * maxSpin) body.setAngularVelocity(w * (maxSpin / w.length()));
            const btTransform& pose = body.getWorldTransform();
            if (pose == b->lastWritten) continue;
            b->lastWritten = pose;
            Transform& t = b->rigidbody->object().transform();
            t.setPosition(toGlm(pose.getOrigin()));
            t.setRotation(toGlm(pose.getRotation()));
            b->seenVersion = t.version();
        }
    }

    // ---- pairs and events ----

    static ColliderRec* resolve(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == kColliderOwner) return static_cast<ColliderRec*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyOwner) return nullptr;
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        if (!b->compoundShape) return b->solids.front();
        return index >= 0 && index < static_cast<int>(b->solids.size()) ? b->solids[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    }
    static bool isCompound(const btCollisionObject* o) {
        return o->getUserIndex() == kBodyOwner && static_cast<const BodyRec*>(o->getUserPointer())->compoundShape;
    }
    static bool pairLess(const Pair& x, const Pair& y) {
        return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
    }
    static bool samePair(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }

    void addPair(ColliderRec* a, ColliderRec* b, const btPersistentManifold* m) {
        if (!a || !b || a == b || a->removed || b->removed) return;
        if (a->body && a->body == b->body) return;  // a trigger riding on its own body
        if (b->serial < a->serial) std::swap(a, b);
        current.push_back({a, b, a->trigger || b->trigger, m});
    }

    // A manifold with points now and none last step is a first contact; its end is the
    // end of the touch. One event a pair however many points or manifolds it has.
    void scan() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int k = m->getNumContacts();
            if (k == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!isCompound(o0) && !isCompound(o1)) {
                addPair(resolve(o0, -1), resolve(o1, -1), m);
                continue;
            }
            for (int j = 0; j < k; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                addPair(resolve(o0, p.m_index0), resolve(o1, p.m_index1), m);
            }
        }
        std::sort(current.begin(), current.end(), pairLess);
        current.erase(std::unique(current.begin(), current.end(), samePair), current.end());

        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairLess(pairs[i], current[j]))) {
                ended(pairs[i++]);
            } else if (i == pairs.size() || pairLess(current[j], pairs[i])) {
                began(current[j++]);
            } else {
                if (pairs[i].trigger != current[j].trigger) {
                    ended(pairs[i]);
                    began(current[j]);
                }
                ++i;
                ++j;
            }
        }
        pairs.swap(current);
    }

    void ended(const Pair& p) {
        if (p.trigger) events.push_back({EventKind::TriggerExit, p.a, p.b});
    }

    void began(const Pair& p) {
        if (p.trigger) {
            events.push_back({EventKind::TriggerEnter, p.a, p.b});
            return;
        }
        Event e{EventKind::CollisionEnter, p.a, p.b};
        e.pointBegin = static_cast<std::uint32_t>(points.size());
        const btPersistentManifold* m = p.manifold;
        btVector3 at(0, 0, 0);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const ColliderRec* r0 = resolve(m->getBody0(), pt.m_index0);
            const ColliderRec* r1 = resolve(m->getBody1(), pt.m_index1);
            btScalar side;
            if (r0 == p.a && r1 == p.b)
                side = 1;
            else if (r0 == p.b && r1 == p.a)
                side = -1;
            else
                continue;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5f);
            // Bullet's normal points from body 1 towards body 0.
            points.push_back({toGlm(mid), toGlm(pt.m_normalWorldOnB * side), pt.getDistance()});
            at += mid;
        }
        e.pointCount = static_cast<std::uint32_t>(points.size()) - e.pointBegin;
        if (e.pointCount) at /= btScalar(e.pointCount);
        e.relative = velocityAt(*p.a, at) - velocityAt(*p.b, at);
        events.push_back(e);
    }

    static btVector3 velocityAt(const ColliderRec& c, const btVector3& at) {
        if (!c.body || !c.body->inWorld) return {0, 0, 0};
        const BodyRec& b = *c.body;
        const btVector3 arm = at - b.body->getWorldTransform().getOrigin();
        // Kinematic bodies report the speed they moved with in this step; dynamic ones the
        // speed they came in with.
        if (b.kinematic) return b.body->getLinearVelocity() + b.body->getAngularVelocity().cross(arm);
        return b.preVelocity + b.preAngular.cross(arm);
    }

    // Ends `c`'s pairs now. Enters not yet delivered are dropped instead (the pair never
    // reached its handlers); exits of trigger pairs go to the other side, and to `c`'s
    // side too when `selfToo` (a trigger turned solid).
    void endPairs(const ColliderRec& c, bool selfToo, bool triggers, bool contacts) {
        for (std::size_t i = 0; i < pairs.size();) {
            const Pair p = pairs[i];
            if ((p.a != &c && p.b != &c) || (p.trigger ? !triggers : !contacts)) {
                ++i;
                continue;
            }
            bool undelivered = false;
            for (std::size_t k = dispatching ? cursor + 1 : 0; k < events.size(); ++k) {
                Event& e = events[k];
                if (e.a == p.a && e.b == p.b && !e.cancelled && e.kind != EventKind::TriggerExit) {
                    e.cancelled = true;
                    undelivered = true;
                }
            }
            if (p.trigger && !undelivered) {
                Event e{EventKind::TriggerExit, p.a, p.b};
                e.toA = selfToo || p.a != &c;
                e.toB = selfToo || p.b != &c;
                events.push_back(e);
            }
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Delivers queued events; handlers may queue more (removals), which run in the same pass.
    void drain() {
        if (dispatching) return;
        dispatching = true;
        for (cursor = 0; cursor < events.size(); ++cursor) {
            if (events[cursor].cancelled) continue;
            const Event e = events[cursor];
            deliver(e);
        }
        events.clear();
        points.clear();
        cursor = 0;
        dispatching = false;
    }

    template <class F>
    void sendTo(SceneObject& o, const char* moment, F&& fn) {
        if (!o.alive() || !o.activeInHierarchy()) return;
        const std::size_t n = o.components().size();
        for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
            if (!o.activeInHierarchy()) return;
            Component* c = o.components()[i].get();
            if (!c || !c->alive()) continue;
            engine.world().safeCall(*c, moment, [&] { fn(*c); });
        }
    }

    // The collider's object and its body's object, once each.
    template <class F>
    void sendToSide(const ColliderRec& self, const char* moment, F&& fn) {
        if (self.removed) return;
        SceneObject& o = self.collider->object();
        sendTo(o, moment, fn);
        if (self.removed || !self.body || self.body->removed) return;
        SceneObject& bo = self.body->rigidbody->object();
        if (&bo != &o) sendTo(bo, moment, fn);
    }

    void fillCollision(const Event& e, const ColliderRec& other, btScalar side) {
        collision.collider = Handle<Collider>(other.collider);
        collision.rigidbody = other.body && !other.body->removed ? Handle<Rigidbody>(other.body->rigidbody) : nullptr;
        collision.gameObject = Handle<SceneObject>(&other.collider->object());
        collision.contacts.assign(points.begin() + e.pointBegin, points.begin() + e.pointBegin + e.pointCount);
        for (ContactPoint& p : collision.contacts) p.normal *= side;
        collision.relativeVelocity = toGlm(e.relative * side);
    }

    void deliver(const Event& e) {
        switch (e.kind) {
            case EventKind::TriggerEnter:
            case EventKind::TriggerExit: {
                const bool enter = e.kind == EventKind::TriggerEnter;
                const char* moment = enter ? "onTriggerEnter" : "onTriggerExit";
                auto send = [&](const ColliderRec& self, const ColliderRec& other) {
                    Collider& o = *other.collider;
                    sendToSide(self, moment, [&](Component& c) {
                        if (enter)
                            c.onTriggerEnter(o);
                        else
                            c.onTriggerExit(o);
                    });
                };
                if (e.toA) send(*e.a, *e.b);
                if (e.toB) send(*e.b, *e.a);
                break;
            }
            case EventKind::CollisionEnter: {
                if (e.a->removed || e.b->removed) return;
                fillCollision(e, *e.b, 1);
                sendToSide(*e.a, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(collision); });
                if (e.a->removed || e.b->removed) return;
                fillCollision(e, *e.a, -1);
                sendToSide(*e.b, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(collision); });
                break;
            }
        }
    }

    // ---- queries ----

    void prepareQuery() {
        flush();
        sync(false);
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::vector<std::pair<ColliderRec*, btVector3>> found;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0) return 0;
            const bool probeFirst = w0->getCollisionObject() == probe;
            ColliderRec* rec =
                probeFirst ? resolve(w1->getCollisionObject(), index1) : resolve(w0->getCollisionObject(), index0);
            if (rec && !rec->removed)
                found.emplace_back(rec, probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
            return 0;
        }
    };

    struct SweepCollector : btCollisionWorld::ConvexResultCallback {
        struct Hit {
            ColliderRec* rec;
            btScalar fraction;
            btVector3 point, normal;
        };
        std::vector<Hit> found;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* rec = resolve(r.m_hitCollisionObject, index);
            if (rec && !rec->removed) {
                const btVector3 n = normalInWorldSpace
                                        ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                found.push_back({rec, r.m_hitFraction, r.m_hitPointLocal, n});
            }
            // Left at 1, so Bullet reports every hit rather than only ever-closer ones.
            return m_closestHitFraction;
        }
    };

    // Sphere casts' working lists, kept between casts.
    struct Ranked {
        RaycastHit hit;
        std::uint64_t serial;
    };
    std::vector<Ranked> castRanked;
    std::vector<const ColliderRec*> castSeen;
    std::vector<std::pair<ColliderRec*, btVector3>> castOverlaps;
    std::vector<SweepCollector::Hit> castSweeps;

    void overlaps(btCollisionShape& shape, const btTransform& pose, OverlapCollector& out) {
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(pose);
        out.probe = &probe;
        world.contactTest(&probe, out);
        out.probe = nullptr;
    }
};

// ---- module ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this, engine)) {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    impl_->world.setGravity(toBt(gravity_));
    // Static objects sleep and are refreshed by the module when they move.
    impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
}

int PhysicsWorld::bulletObjectCount() const { return impl_->world.getNumCollisionObjects(); }

void PhysicsWorld::beforeFixedUpdate() {
    Impl& m = *impl_;
    for (BodyRec* b : m.kinematicBodies)
        if (!b->removed) b->versionBeforeFixed = b->transform->version();
    m.fixedPhaseSeen = true;
}

void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    m.flush();
    m.sync(true);
    m.beforeStep(dt);
    // Variable-step call: exactly one internal step of dt, no interpolated poses.
    m.world.stepSimulation(dt, 0, dt);
    ++steps_;
    m.afterStep();
    m.scan();
    m.drain();
    m.flush();
    m.fixedPhaseSeen = false;
}

void PhysicsWorld::add(Collider& c) {
    if (c.physicsRecord) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->serial = impl_->nextSerial++;
    c.physicsRecord = rec.get();
    impl_->colliders.push_back(std::move(rec));
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    ColliderRec* rec = c.physicsRecord;
    if (!rec) return;
    c.physicsRecord = nullptr;
    rec->removed = true;
    impl_->unwatch(*rec);
    if (rec->body) rec->body->dirty = true;
    impl_->structureDirty = true;
    impl_->endPairs(*rec, false, true, true);
    impl_->drain();
}

void PhysicsWorld::changed(Collider& c) {
    if (c.physicsRecord) impl_->markDirty(*c.physicsRecord);
}

void PhysicsWorld::triggerSwitched(Collider& c, bool nowTrigger) {
    ColliderRec* rec = c.physicsRecord;
    if (!rec) return;
    if (nowTrigger)
        impl_->endPairs(*rec, false, false, true);
    else
        impl_->endPairs(*rec, true, true, false);
    impl_->markDirty(*rec);
    impl_->drain();
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.physicsRecord) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &b;
    rec->transform = &b.transform();
    rec->serial = impl_->nextSerial++;
    b.physicsRecord = rec.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
    BodyRec* rec = b.physicsRecord;
    if (!rec) return;
    // Kept for a later enable.
    if (rec->body && !rec->kinematic) {
        b.pendingVelocity = toGlm(rec->body->getLinearVelocity());
        b.pendingAngularVelocity = toGlm(rec->body->getAngularVelocity());
    }
    b.physicsRecord = nullptr;
    rec->removed = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::changed(Rigidbody& b, bool subtreeToo) {
    BodyRec* rec = b.physicsRecord;
    if (!rec) return;
    rec->dirty = true;
    impl_->structureDirty = true;
    if (subtreeToo)
        for (auto& c : impl_->colliders)
            if (c->body == rec) impl_->markDirty(*c);
}

bool PhysicsWorld::hasBody(const Rigidbody& b) const { return b.physicsRecord && b.physicsRecord->body; }

Vec3 PhysicsWorld::velocityOf(const Rigidbody& b) const { return toGlm(b.physicsRecord->body->getLinearVelocity()); }

Vec3 PhysicsWorld::angularVelocityOf(const Rigidbody& b) const {
    return toGlm(b.physicsRecord->body->getAngularVelocity());
}

void PhysicsWorld::setVelocityOf(Rigidbody& b, const Vec3& v) {
    BodyRec& rec = *b.physicsRecord;
    if (!rec.kinematic) rec.body->setLinearVelocity(toBt(v));
}

void PhysicsWorld::setAngularVelocityOf(Rigidbody& b, const Vec3& w) {
    BodyRec& rec = *b.physicsRecord;
    if (!rec.kinematic) rec.body->setAngularVelocity(toBt(w) * rec.body->getAngularFactor());
}

void PhysicsWorld::addForceTo(Rigidbody& b, const Vec3& v, ForceMode mode, bool torque) {
    BodyRec& rec = *b.physicsRecord;
    if (rec.kinematic) return;
    btRigidBody& body = *rec.body;
    const btVector3 f = toBt(v);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force: body.applyCentralForce(f); break;
            case ForceMode::Acceleration: body.applyCentralForce(f * btScalar(b.mass())); break;
            case ForceMode::Impulse: body.applyCentralImpulse(f); break;
            case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f); break;
        }
        return;
    }
    switch (mode) {
        case ForceMode::Force: body.applyTorque(f); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(f); break;
        case ForceMode::Acceleration:
            body.setAngularVelocity(body.getAngularVelocity() + f * body.getAngularFactor() * Time::kFixedDeltaTime);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + f * body.getAngularFactor());
            break;
    }
}

Rigidbody* PhysicsWorld::bodyOf(const Collider& c) const {
    const ColliderRec* rec = c.physicsRecord;
    if (rec && !rec->dirty && (!rec->body || !rec->body->removed)) return rec->body ? rec->body->rigidbody : nullptr;
    BodyRec* owner = Impl::findOwner(c);
    return owner ? owner->rigidbody : nullptr;
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance) {
    std::vector<RaycastHit> hits;
    sphereCastAll(origin, radius, direction, maxDistance, hits);
    return hits;
}

void PhysicsWorld::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                 std::vector<RaycastHit>& hits) {
    Impl& m = *impl_;
    m.prepareQuery();
    hits.clear();
    const float r = std::max(std::fabs(radius), 1e-4f);
    const float len = glm::length(direction);
    const Vec3 dir = len > 0.f ? direction / len : Vec3(0.f);
    btSphereShape sphere(r);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));

    auto hitOf = [](const ColliderRec& rec, const btVector3& point, const btVector3& normal, float distance) {
        RaycastHit h;
        h.collider = Handle<Collider>(rec.collider);
        h.object = Handle<SceneObject>(&rec.collider->object());
        if (rec.body && !rec.body->removed) h.rigidbody = Handle<Rigidbody>(rec.body->rigidbody);
        h.point = toGlm(point);
        h.normal = toGlm(normal);
        h.distance = distance;
        return h;
    };
    std::vector<Impl::Ranked>& ranked = m.castRanked;
    std::vector<const ColliderRec*>& seen = m.castSeen;
    ranked.clear();
    seen.clear();

    Impl::OverlapCollector start;
    start.found.swap(m.castOverlaps);
    start.found.clear();
    m.overlaps(sphere, from, start);
    for (const auto& [rec, point] : start.found) {
        if (std::find(seen.begin(), seen.end(), rec) != seen.end()) continue;
        seen.push_back(rec);
        ranked.push_back({hitOf(*rec, point, toBt(-dir), 0.f), rec->serial});
    }

    if (len > 0.f && maxDistance > 1e-6f) {
        const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
        Impl::SweepCollector sweep;
        sweep.found.swap(m.castSweeps);
        sweep.found.clear();
        m.world.convexSweepTest(&sphere, from, to, sweep, 0);
        // Nearest first per collider, so a mesh's first triangle stands for it.
        std::sort(sweep.found.begin(), sweep.found.end(),
                  [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
        for (const auto& h : sweep.found) {
            if (std::find(seen.begin(), seen.end(), h.rec) != seen.end()) continue;
            seen.push_back(h.rec);
            ranked.push_back({hitOf(*h.rec, h.point, h.normal, h.fraction * maxDistance), h.rec->serial});
        }
        sweep.found.swap(m.castSweeps);
    }
    start.found.swap(m.castOverlaps);
    std::sort(ranked.begin(), ranked.end(), [](const Impl::Ranked& x, const Impl::Ranked& y) {
        return x.hit.distance != y.hit.distance ? x.hit.distance < y.hit.distance : x.serial < y.serial;
    });
    hits.reserve(ranked.size());
    for (auto& r2 : ranked) hits.push_back(std::move(r2.hit));
    ranked.clear();
}

std::vector<Handle<Collider>> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents,
                                                       const Quat& rotation) {
    Impl& m = *impl_;
    m.prepareQuery();
    auto box = makeBoxShape(toBt(glm::abs(halfExtents)));
    Impl::OverlapCollector found;
    m.overlaps(*box, btTransform(toBt(glm::normalize(rotation)), toBt(center)), found);
    std::vector<ColliderRec*> recs;
    for (const auto& f : found.found) recs.push_back(f.first);
    std::sort(recs.begin(), recs.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
    recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    std::vector<Handle<Collider>> out;
    out.reserve(recs.size());
    for (ColliderRec* r : recs) out.emplace_back(r->collider);
    return out;
}

}  // namespace tw
