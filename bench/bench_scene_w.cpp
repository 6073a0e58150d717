// Scene W, the shared physics workload, built twice in one binary: through the engine (scene
// objects, components with fixedUpdate, rigid bodies, colliders, triggers, stepped by the
// engine's frame loop) and written directly on Bullet. The two run in turns, a whole run of
// 10,000 steps each, for several rounds; the medians of the rounds are compared. The
// checksum of the scripted objects and the trigger counts show both did the same work.
//
// W: gravity (0, -9.81, 0), fixed step 0.02 s. One dynamic sphere r 0.25, mass 0.1, from
// (0, 5, 0) at (1.5, 0, 0.3), linear and angular damping 0.1. N static boxes 2 x 0.5 x 2
// (one shared shape on the Bullet side), box i at x = (i%20)*2 - 20, y = -0.25 - 0.05*(i/20),
// z = (i/20)*2 - 10. K kinematic boxes 1 x 0.2 x 1, box k at x = -15 + 3*(k%10), y = 0.3 +
// 0.6*(k/10), set before every step to z = sin(2t + k)*2 (t: physics time at the step's
// start). 10 trigger boxes 1 x 1 x 1 at x = -14 + 3k, y = 0.5, z = 1 counting the ball's
// enters and leaves. 50 scripted objects that each step move 10 % of the way to A = (i,0,0)
// or B = (i,1,1), turning round on arrival (closer than 0.01). Friction 1, restitution 0.
// The standard W has N = 200 and K = 10; the variants scale one of them.
//
//   bench_scene_w [--rounds N] [--only NAME] [--half raw|engine]
//     NAME: W, W-2000-static, W-20000-static, W-100-kinematic, W-1000-kinematic
//     --half: runs one side alone, for a profiler (no ratio). Under
//     `valgrind --tool=callgrind --collect-atstart=no` only the timed steps are counted.
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_count.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TW_COUNT_STEPS() CALLGRIND_TOGGLE_COLLECT
#else
#define TW_COUNT_STEPS()
#endif

namespace {

constexpr int kSteps = 10000;
constexpr double kDt = 0.02;
constexpr int kTriggers = 10;
constexpr int kScripted = 50;

struct Variant {
    const char* name;
    int statics;
    int kinematics;
    double goal;        // engine / raw at most; 0: none of its own
    const char* about;  // what the goal is about
};

// ---- what both sides share ----

tw::Vec3 staticAt(int i) {
    return {static_cast<float>((i % 20) * 2 - 20), -0.25f - 0.05f * static_cast<float>(i / 20),
            static_cast<float>((i / 20) * 2 - 10)};
}
tw::Vec3 kinematicAt(int k, int step) {
    // t from the step count, so both sides feed Bullet the same bits.
    const float t = static_cast<float>(static_cast<double>(step) * kDt);
    return {static_cast<float>(-15 + 3 * (k % 10)), 0.3f + 0.6f * static_cast<float>(k / 10),
            std::sin(2.f * t + static_cast<float>(k)) * 2.f};
}
tw::Vec3 triggerAt(int k) { return {static_cast<float>(-14 + 3 * k), 0.5f, 1.f}; }

const tw::Vec3 kBallStart{0.f, 5.f, 0.f};
const tw::Vec3 kBallVelocity{1.5f, 0.f, 0.3f};
constexpr float kBallRadius = 0.25f;
constexpr float kBallMass = 0.1f;
constexpr float kDamping = 0.1f;
const tw::Vec3 kStaticSize{2.f, 0.5f, 2.f};
const tw::Vec3 kKinematicSize{1.f, 0.2f, 1.f};
const tw::Vec3 kTriggerSize{1.f, 1.f, 1.f};

// One scripted object's step: 10 % of the way to its target, turning round on arrival.
struct Shuttle {
    tw::Vec3 a, b, at;
    bool toB = true;
    explicit Shuttle(int i) : a(static_cast<float>(i), 0.f, 0.f), b(static_cast<float>(i), 1.f, 1.f), at(a) {}
    void step() {
        const tw::Vec3 target = toB ? b : a;
        at = at + (target - at) * 0.1f;
        if (glm::length(target - at) < 0.01f) toB = !toB;
    }
};

struct Result {
    double microsPerStep = 0;
    double checksum = 0;
    long enters = 0, leaves = 0;
    tw::Vec3 ball{0.f};
    long news = 0;  // operator new calls during the timed steps
    int steps = 0;
};

// ---- raw Bullet ----

class RawW {
public:
    RawW(int statics, int kinematics) {
        world_.setGravity({0, -9.81f, 0});
        // As the engine does: sleeping static objects keep their bounds.
        world_.setForceUpdateAllAabbs(false);
        staticShape_ = std::make_unique<btBoxShape>(btVector3(1.f, 0.25f, 1.f));
        for (int i = 0; i < statics; ++i) addBody(staticShape_.get(), 0.f, staticAt(i), 0);
        // In the order the engine hands its objects to Bullet: static ones, then bodies.
        triggerShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        for (int k = 0; k < kTriggers; ++k) {
            btRigidBody* t = addBody(triggerShape_.get(), 0.f, triggerAt(k), btCollisionObject::CF_NO_CONTACT_RESPONSE);
            t->setUserIndex(k + 1);
        }
        kinematicShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.1f, 0.5f));
        kinematicShape_->setMargin(0.025f);  // the engine's margin for a box this thin
        for (int k = 0; k < kinematics; ++k)
            kinematic_.push_back(addBody(kinematicShape_.get(), 0.f, kinematicAt(k, 0), btCollisionObject::CF_KINEMATIC_OBJECT));
        ballShape_ = std::make_unique<btSphereShape>(kBallRadius);
        ball_ = addBody(ballShape_.get(), kBallMass, kBallStart, 0);
        ball_->setLinearVelocity({kBallVelocity.x, kBallVelocity.y, kBallVelocity.z});
        ball_->setActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < kScripted; ++i) shuttles_.emplace_back(i);
    }
    ~RawW() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }
    void step() {
        for (std::size_t k = 0; k < kinematic_.size(); ++k) {
            const tw::Vec3 p = kinematicAt(static_cast<int>(k), step_);
            kinematic_[k]->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        }
        for (Shuttle& s : shuttles_) s.step();
        // The engine's drag (v *= 1 - drag * dt before the step), so both integrate alike.
        const btScalar keep = 1.f - kDamping * static_cast<float>(kDt);
        ball_->setLinearVelocity(ball_->getLinearVelocity() * keep);
        ball_->setAngularVelocity(ball_->getAngularVelocity() * keep);
        world_.stepSimulation(static_cast<btScalar>(kDt), 0, static_cast<btScalar>(kDt));
        ++step_;
        countTriggers();
    }
    Result finish() const {
        Result r;
        for (const Shuttle& s : shuttles_) r.checksum += static_cast<double>(s.at.x + s.at.y + s.at.z);
        r.enters = enters_;
        r.leaves = leaves_;
        const btVector3& b = ball_->getWorldTransform().getOrigin();
        r.ball = {b.x(), b.y(), b.z()};
        return r;
    }

private:
    btRigidBody* addBody(btCollisionShape* shape, float mass, const tw::Vec3& at, int flags) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z});
        info.m_friction = 1.f;
        info.m_restitution = 0.f;
        auto b = std::make_unique<btRigidBody>(info);
        b->setCollisionFlags(b->getCollisionFlags() | flags);
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) b->setActivationState(DISABLE_DEACTIVATION);
        // Bullet's default filter: static and kinematic objects pair only with dynamic ones.
        world_.addRigidBody(b.get());
        bodies_.push_back(std::move(b));
        return bodies_.back().get();
    }
    // A trigger touches the ball while a manifold between them has points.
    void countTriggers() {
        bool now[kTriggers] = {};
        const int n = dispatcher_.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = m->getBody0() == ball_ ? m->getBody1() : m->getBody1() == ball_ ? m->getBody0() : nullptr;
            if (other && other->getUserIndex() > 0) now[other->getUserIndex() - 1] = true;
        }
        for (int k = 0; k < kTriggers; ++k) {
            if (now[k] && !touching_[k]) ++enters_;
            if (!now[k] && touching_[k]) ++leaves_;
            touching_[k] = now[k];
        }
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::unique_ptr<btCollisionShape> staticShape_, kinematicShape_, triggerShape_, ballShape_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> kinematic_;
    btRigidBody* ball_ = nullptr;
    std::vector<Shuttle> shuttles_;
    bool touching_[kTriggers] = {};
    long enters_ = 0, leaves_ = 0;
    int step_ = 0;
};

// ---- through the engine ----

class Sweeper : public tw::Component {
public:
    int k = 0;
    void fixedUpdate() override {
        const auto step = static_cast<int>(tw::PhysicsWorld::of(engine()).stepCount());
        transform().setPosition(kinematicAt(k, step));
    }
};

class TriggerCounter : public tw::Component {
public:
    const tw::SceneObject* ball = nullptr;
    long enters = 0, leaves = 0;
    void onTriggerEnter(tw::Collider& other) override { enters += &other.object() == ball; }
    void onTriggerExit(tw::Collider& other) override { leaves += &other.object() == ball; }
};

class ScriptedShuttle : public tw::Component {
public:
    Shuttle s{0};
    void fixedUpdate() override {
        s.step();
        transform().setLocalPosition(s.at);
    }
};

class EngineW {
public:
    EngineW(int statics, int kinematics) {
        engine_.log().setStderrLevel(tw::LogLevel::Error);
        tw::World& world = engine_.world();
        const tw::PhysicsMaterial surface{1.f, 0.f};
        auto box = [&](const char* name, const tw::Vec3& at, const tw::Vec3& size) -> tw::SceneObject& {
            tw::SceneObject& o = world.createObject(name, 0);
            o.transform().setPosition(at);
            auto& c = o.addComponent<tw::BoxCollider>();
            c.setSize(size);
            c.setMaterial(surface);
            return o;
        };
        ball_ = &world.createObject("ball", 0);
        for (int i = 0; i < statics; ++i) box("floor", staticAt(i), kStaticSize);
        for (int k = 0; k < kinematics; ++k) {
            tw::SceneObject& o = box("sweeper", kinematicAt(k, 0), kKinematicSize);
            o.addComponent<tw::Rigidbody>().setIsKinematic(true);
            o.addComponent<Sweeper>().k = k;
        }
        for (int k = 0; k < kTriggers; ++k) {
            tw::SceneObject& o = box("zone", triggerAt(k), kTriggerSize);
            o.getComponent<tw::BoxCollider>()->setTrigger(true);
            auto& c = o.addComponent<TriggerCounter>();
            c.ball = ball_;
            counters_.push_back(&c);
        }
        ball_->transform().setPosition(kBallStart);
        auto& sphere = ball_->addComponent<tw::SphereCollider>();
        sphere.setRadius(kBallRadius);
        sphere.setMaterial(surface);
        auto& rb = ball_->addComponent<tw::Rigidbody>();
        rb.setMass(kBallMass);
        rb.setDrag(kDamping);
        rb.setAngularDrag(kDamping);
        rb.setMaxAngularVelocity(1e6f);  // as raw Bullet: no spin clamp
        rb.setVelocity(kBallVelocity);
        for (int i = 0; i < kScripted; ++i) {
            tw::SceneObject& o = world.createObject("shuttle", 0);
            auto& c = o.addComponent<ScriptedShuttle>();
            c.s = Shuttle(i);
            o.transform().setLocalPosition(c.s.at);
            shuttles_.push_back(&c);
        }
    }
    tw::PhysicsWorld& physics() { return tw::PhysicsWorld::of(engine_); }
    // One frame of the engine's loop: one or two physics steps at 30 frames a second.
    void frame() {
        engine_.input().beginFrame();
        engine_.frame();
    }
    Result finish() const {
        Result r;
        for (const ScriptedShuttle* s : shuttles_) {
            const tw::Vec3 p = s->transform().position();
            r.checksum += static_cast<double>(p.x + p.y + p.z);
        }
        for (const TriggerCounter* c : counters_) {
            r.enters += c->enters;
            r.leaves += c->leaves;
        }
        r.ball = ball_->transform().position();
        return r;
    }

private:
    tw::Engine engine_{tw::EngineConfig{}};
    tw::SceneObject* ball_ = nullptr;
    std::vector<TriggerCounter*> counters_;
    std::vector<ScriptedShuttle*> shuttles_;
};

using Clock = std::chrono::steady_clock;

Result runRaw(const Variant& v) {
    RawW w(v.statics, v.kinematics);
    const long news0 = twbench::allocations();
    const auto t0 = Clock::now();
    TW_COUNT_STEPS();
    for (int s = 0; s < kSteps; ++s) w.step();
    TW_COUNT_STEPS();
    const auto t1 = Clock::now();
    Result r = w.finish();
    r.news = twbench::allocations() - news0;
    r.steps = kSteps;
    r.microsPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps;
    return r;
}

Result runEngine(const Variant& v) {
    EngineW w(v.statics, v.kinematics);
    // A query builds the Bullet world now, outside the timing, as the raw side is built
    // before its clock starts; the first frame then only starts the components.
    w.physics().overlapBox(tw::Vec3(0.f, -1e4f, 0.f), tw::Vec3(0.1f));
    const long news0 = twbench::allocations();
    const auto t0 = Clock::now();
    TW_COUNT_STEPS();
    while (static_cast<long>(w.physics().stepCount()) < kSteps) w.frame();
    TW_COUNT_STEPS();
    const auto t1 = Clock::now();
    Result r = w.finish();
    r.news = twbench::allocations() - news0;
    r.steps = static_cast<int>(w.physics().stepCount());
    r.microsPerStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / r.steps;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void runVariant(const Variant& v, int rounds) {
    std::vector<double> raw, ours;
    Result lastRaw, lastOurs;
    bool sameEveryRound = true;
    for (int round = 0; round < rounds; ++round) {
        // Turn about, so a slow spell of the shared machine hits both sides alike.
        Result r, o;
        if (round % 2 == 0) {
            r = runRaw(v);
            o = runEngine(v);
        } else {
            o = runEngine(v);
            r = runRaw(v);
        }
        if (round > 0)
            sameEveryRound = sameEveryRound && r.checksum == lastRaw.checksum && o.checksum == lastOurs.checksum &&
                             r.enters == lastRaw.enters && o.enters == lastOurs.enters;
        raw.push_back(r.microsPerStep);
        ours.push_back(o.microsPerStep);
        lastRaw = r;
        lastOurs = o;
    }
    const double mr = median(raw), mo = median(ours), ratio = mo / mr;
    std::printf("%s: %d static, %d kinematic, %d triggers, %d scripted; %d steps a side, %d rounds in turns\n", v.name,
                v.statics, v.kinematics, kTriggers, kScripted, kSteps, rounds);
    std::printf("  raw Bullet            %8.2f us/step (median; rounds", mr);
    for (double x : raw) std::printf(" %.2f", x);
    std::printf(")\n  engine frame loop     %8.2f us/step (median; rounds", mo);
    for (double x : ours) std::printf(" %.2f", x);
    if (v.goal > 0)
        std::printf(")\n  ratio                 %8.2fx   goal: at most %.2fx%s  [%s]\n", ratio, v.goal, v.about,
                    ratio <= v.goal ? "met" : "MISSED");
    else
        std::printf(")\n  ratio                 %8.2fx   (no goal of its own%s)\n", ratio, v.about);
    // The two halves of a round ran back to back: their ratio shrugs off a slow spell that hit
    // a different number of rounds of each side.
    std::vector<double> perRound;
    for (std::size_t i = 0; i < raw.size(); ++i) perRound.push_back(ours[i] / raw[i]);
    std::printf("  ratio within a round  %8.2fx   (median of the rounds' own ratios)\n", median(perRound));
    if (v.statics >= 20000) {
        const double share = (mo - mr) / mo * 100.0;
        std::printf("  engine share outside Bullet %5.1f %%   goal: at most 10 %%  [%s]\n", share,
                    share <= 10.0 ? "met" : "MISSED");
    }
    std::printf("  checksum of the scripted objects: raw %.4f, engine %.4f (expected 1322.7630)  [%s]\n",
                lastRaw.checksum, lastOurs.checksum,
                std::fabs(lastRaw.checksum - 1322.763) < 5e-4 && std::fabs(lastOurs.checksum - 1322.763) < 5e-4 ? "same"
                                                                                                                 : "DIFFERENT");
    std::printf("  ball in the triggers: raw %ld enters / %ld leaves, engine %ld / %ld  [%s]\n", lastRaw.enters,
                lastRaw.leaves, lastOurs.enters, lastOurs.leaves,
                lastRaw.enters == lastOurs.enters && lastRaw.leaves == lastOurs.leaves ? "same" : "DIFFERENT");
    std::printf("  ball ends at (%.6f, %.6f, %.6f) raw, (%.6f, %.6f, %.6f) engine\n", lastRaw.ball.x, lastRaw.ball.y,
                lastRaw.ball.z, lastOurs.ball.x, lastOurs.ball.y, lastOurs.ball.z);
    std::printf("  engine heap allocations per step %.3f   goal: 0  [%s]; every round alike: %s\n",
                static_cast<double>(lastOurs.news) / lastOurs.steps, lastOurs.news == 0 ? "met" : "MISSED",
                sameEveryRound ? "yes" : "NO");
}

// One side alone, for a profiler or a counter that cannot tell the two apart.
void runHalf(const Variant& v, int rounds, bool engine) {
    std::vector<double> times;
    Result last;
    for (int round = 0; round < rounds; ++round) {
        last = engine ? runEngine(v) : runRaw(v);
        times.push_back(last.microsPerStep);
    }
    std::printf("%s, %s alone: %.3f us/step (median of %d; fastest %.3f), checksum %.4f, %ld enters / %ld leaves\n",
                v.name, engine ? "engine frame loop" : "raw Bullet", median(times), rounds,
                *std::min_element(times.begin(), times.end()), last.checksum, last.enters, last.leaves);
}

}  // namespace

int main(int argc, char** argv) {
    twbench::countEveryThread();  // our code's operator new; Bullet has its own allocator
    int rounds = 5;
    const char* only = nullptr;
    const char* half = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--half") && i + 1 < argc &&
                 (!std::strcmp(argv[i + 1], "raw") || !std::strcmp(argv[i + 1], "engine")))
            half = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_scene_w [--rounds N] [--only NAME] [--half raw|engine]\n");
            return 2;
        }
    }
    const Variant variants[] = {
        {"W", 200, 10, 1.10, ""},
        {"W-2000-static", 2000, 10, 0, ""},
        {"W-20000-static", 20000, 10, 0, "; the share below has one"},
        {"W-100-kinematic", 200, 100, 0, ""},
        {"W-1000-kinematic", 200, 1000, 1.30, ""},
    };
    for (const Variant& v : variants) {
        if (only && std::strcmp(only, v.name)) continue;
        if (half)
            runHalf(v, rounds, !std::strcmp(half, "engine"));
        else
            runVariant(v, rounds);
    }
    return 0;
}
