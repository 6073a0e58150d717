// Physics step cost: a level-sized scene (1 ball, 200 static boxes, 10 kinematic boxes
// moved every step, 10 trigger volumes) stepped 10,000 times through our physics module
// and through raw Bullet set up the same way, with heap allocations counted per step.
//
// Goals: at most 1.3x raw Bullet per step; no heap allocation in our code per steady step.
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_count.h"

// ---- Bullet's own allocations (our code's are counted by support/alloc_count) ----

namespace {
// Counts Bullet's calls for memory from program start on, so a single value says nothing: runChunk
// reads it before and after a turn and keeps the difference.
std::atomic<long> gBulletAllocs{0};

// main hands this pair to Bullet. Memory comes from malloc and not operator new, so Bullet's
// requests stay out of the count kept for our own code. Blocks taken here must go back through
// bulletFree.
void* bulletAlloc(std::size_t n) {
    gBulletAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void bulletFree(void* p) { std::free(p); }
}  // namespace

namespace {

// Must stay a multiple of kChunk: main runs kSteps / kChunk = 20 turns a side, and the per-step
// averages divide by kSteps.
constexpr int kSteps = 10000;
constexpr int kWarmUp = 500;
constexpr int kChunk = 500;  // the two sides take turns, so machine noise hits both alike
// 50 steps to a simulated second, so a turn of 500 steps covers 10 s of motion.
constexpr float kDt = 0.02f;

// ---- the scene, shared by both sides ----

struct BoxSpec {
    tw::Vec3 pos, size;
};

// An arena of 18 × 10 floor tiles with 20 wall blocks round it (200 static boxes), a
// ball, 10 kinematic sweepers crossing it and 10 trigger volumes on the floor.
std::vector<BoxSpec> staticBoxes() {
    std::vector<BoxSpec> out;
    // Tile centres run from -8.5 to 8.5 and from -4.5 to 4.5, so the floor spans x ±9 and z ±5.
    // Its top lies at -0.25 + 0.25 = 0, the height the other pieces are placed against.
    for (int x = 0; x < 18; ++x)
        for (int z = 0; z < 10; ++z) out.push_back({{x - 8.5f, -0.25f, z - 4.5f}, {1, 0.5f, 1}});
    // The long walls: six blocks 3 wide, centred from -7.5 to 7.5, cover x from -9 to 9, with
    // their inner faces on the floor's edge at z ±5.
    for (int i = 0; i < 6; ++i) {
        out.push_back({{-7.5f + i * 3.f, 0.5f, -5.5f}, {3, 1, 1}});
        out.push_back({{-7.5f + i * 3.f, 0.5f, 5.5f}, {3, 1, 1}});
    }
    // The short walls: four blocks 2.5 deep cover z from -5 to 5. With these 8, the 12 above and
    // the 180 tiles the total is 200.
    for (int i = 0; i < 4; ++i) {
        out.push_back({{-9.5f, 0.5f, -3.75f + i * 2.5f}, {1, 1, 2.5f}});
        out.push_back({{9.5f, 0.5f, -3.75f + i * 2.5f}, {1, 1, 2.5f}});
    }
    return out;
}

// Depends on nothing but the index and the step number, so both worlds move their sweepers along
// identical paths. The lanes are 0.9 apart and a sweeper is 0.6 deep, which leaves 0.3 between
// neighbours. The swing of ±7 plus half a width, 7.6, stops short of the walls at 9.
tw::Vec3 sweeperAt(int i, int step) {
    const float t = static_cast<float>(step) * kDt;
    const float lane = -4.f + static_cast<float>(i) * 0.9f;
    return {7.f * std::sin(t * (0.6f + 0.07f * static_cast<float>(i)) + static_cast<float>(i)), 0.4f, lane};
}

// Centres go from x -7 to 7.4, even ones at z -2.5 and odd ones at 2.5. At height 0.5 a volume 1
// high stands on the floor.
tw::Vec3 triggerAt(int i) { return {-7.f + static_cast<float>(i) * 1.6f, 0.5f, (i % 2 ? 2.5f : -2.5f)}; }

// Every 150 steps the ball is sent off somewhere new (a punch pad's kick), so it keeps
// crossing the trigger volumes.
bool kickDue(int step) { return step % 150 == 0; }
// The integer division numbers the kicks: step 150 gives 1, step 300 gives 2. Each turns the
// direction by a further 2.4 radians or so (about 137.5 degrees), at a steady 6 units a second
// across the floor and 1 upwards.
tw::Vec3 kickAt(int step) {
    const float a = static_cast<float>(step / 150) * 2.39996f;
    return {6.f * std::cos(a), 1.f, 6.f * std::sin(a)};
}

// Full edge lengths; the raw side halves them because Bullet's boxes take half extents.
const tw::Vec3 kSweeperSize{1.2f, 0.8f, 0.6f};
const tw::Vec3 kTriggerSize{1.f, 1.f, 1.f};
const tw::Vec3 kBallStart{0.3f, 1.f, 0.2f};

// ---- raw Bullet, with the same groups and settings as the module ----

struct RawWorld {
    // Declaration order matters: the world keeps pointers to the four parts above it, and members
    // are destroyed in reverse, so it goes before they do.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet owns none of these. Shapes come before the objects that use them, so they are
    // destroyed after them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* ball = nullptr;
    std::vector<btRigidBody*> sweepers;
    int step = 0;

    RawWorld() {
        using namespace tw::physics;
        world.setGravity({0, -9.81f, 0});
        // Bullet then refreshes bounding boxes for active objects only. The static boxes are put
        // to sleep below and cost nothing here, while whatever moves has to be kept awake.
        world.setForceUpdateAllAabbs(false);
        auto addStatic = [&](const tw::Vec3& pos, const tw::Vec3& size, bool trigger) {
            shapes.push_back(makeBoxShape(toBt(size * 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            // A trigger still produces overlaps, but nothing is pushed away by it.
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->forceActivationState(ISLAND_SLEEPING);
            o->setFriction(0.6f);
            const int group = trigger ? kStaticTrigger : kStatic;
            world.addCollisionObject(o.get(), group, maskFor(group));
            statics.push_back(std::move(o));
        };
        for (const auto& b : staticBoxes()) addStatic(b.pos, b.size, false);
        for (int i = 0; i < 10; ++i) addStatic(triggerAt(i), kTriggerSize, true);
        for (int i = 0; i < 10; ++i) {
            shapes.push_back(makeBoxShape(toBt(kSweeperSize * 0.5f)));
            // Zero mass makes Bullet mark the body static. The flags set below replace that mark,
            // and must do so before addRigidBody, which puts static bodies to sleep.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), toBt(sweeperAt(i, 0)));
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
            b->setFriction(0.6f);
            world.addRigidBody(b.get(), kKinematic, maskFor(kKinematic));
            sweepers.push_back(b.get());
            bodies.push_back(std::move(b));
        }
        shapes.push_back(std::make_unique<btSphereShape>(0.5f));
        btVector3 inertia;
        // Without this inertia the sphere could slide but never roll, since Bullet takes zero to
        // mean that it cannot be turned.
        shapes.back()->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), toBt(kBallStart));
        auto b = std::make_unique<btRigidBody>(info);
        // Setting a velocity does not wake a Bullet body, so a ball that had fallen asleep would
        // ignore the next kick.
        b->forceActivationState(DISABLE_DEACTIVATION);
        b->setDamping(0, 0);
        b->setFriction(0.6f);
        world.addRigidBody(b.get(), kDynamic, maskFor(kDynamic));
        ball = b.get();
        bodies.push_back(std::move(b));
    }
    // The bodies and objects are destroyed before the world, so they are taken out of it first;
    // otherwise it would be left with dangling pointers.
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    // The constructor placed the sweepers for step 0, so the count goes up first and the opening
    // call moves them to step 1. The first kick therefore falls on step 150.
    void stepOnce() {
        ++step;
        for (int i = 0; i < 10; ++i)
            sweepers[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), tw::physics::toBt(sweeperAt(i, step))));
        if (kickDue(step)) ball->setLinearVelocity(tw::physics::toBt(kickAt(step)));
        // Zero sub-steps means one step of exactly kDt, with no left-over time carried between
        // calls.
        world.stepSimulation(kDt, 0, kDt);
    }
    tw::Vec3 ballPosition() const { return tw::physics::toGlm(ball->getWorldTransform().getOrigin()); }
};

// ---- our engine ----

class EnterCounter : public tw::Component {
public:
    long enters = 0;
    long exits = 0;
    // Adds 1 for the ball, the one object tagged Player, and 0 for a sweeper passing through.
    void onTriggerEnter(tw::Collider& other) override { enters += other.compareTag("Player"); }
    void onTriggerExit(tw::Collider& other) override { exits += other.compareTag("Player"); }
};

struct OurWorld {
    // Must stay above the reference below, which is looked up from it during construction.
    tw::Engine engine;
    tw::PhysicsWorld& physics;
    // Plain pointers used at every step, so these objects must stay alive as long as the benchmark
    // runs.
    std::vector<tw::SceneObject*> sweepers;
    std::vector<EnterCounter*> counters;
    tw::SceneObject* ball = nullptr;
    int step = 0;

    OurWorld() : engine(tw::EngineConfig{}), physics(tw::PhysicsWorld::of(engine)) {
        engine.log().setStderrLevel(tw::LogLevel::Error);
        auto& world = engine.world();
        auto addBox = [&](const char* name, const tw::Vec3& pos, const tw::Vec3& size) -> tw::SceneObject& {
            tw::SceneObject& o = world.createObject(name, 0);
            o.transform().setPosition(pos);
            o.addComponent<tw::BoxCollider>().setSize(size);
            return o;
        };
        for (const auto& b : staticBoxes()) addBox("tile", b.pos, b.size);
        for (int i = 0; i < 10; ++i) {
            tw::SceneObject& t = addBox("zone", triggerAt(i), kTriggerSize);
            t.getComponent<tw::BoxCollider>()->setTrigger(true);
            counters.push_back(&t.addComponent<EnterCounter>());
        }
        for (int i = 0; i < 10; ++i) {
            tw::SceneObject& s = addBox("sweeper", sweeperAt(i, 0), kSweeperSize);
            s.addComponent<tw::Rigidbody>().setIsKinematic(true);
            sweepers.push_back(&s);
        }
        ball = &world.createObject("ball_base", 0);
        ball->setTag("Player");
        ball->transform().setPosition(kBallStart);
        ball->addComponent<tw::SphereCollider>();
        auto& rb = ball->addComponent<tw::Rigidbody>();
        rb.setAngularDrag(0.f);
        rb.setMaxAngularVelocity(1e6f);  // as raw Bullet: no clamp
    }
    // Same order as the raw side: sweepers, kick, step. It calls the physics step directly instead
    // of engine.frame(), so the time covers moving the objects and the physics, not a whole frame.
    void stepOnce() {
        ++step;
        for (int i = 0; i < 10; ++i) sweepers[static_cast<std::size_t>(i)]->transform().setPosition(sweeperAt(i, step));
        if (kickDue(step)) ball->getComponent<tw::Rigidbody>()->setVelocity(kickAt(step));
        engine.time().setInPhysics(true);
        physics.physicsStep(kDt);
        engine.time().setInPhysics(false);
    }
    tw::Vec3 ballPosition() const { return ball->transform().position(); }
    long enters() const {
        long n = 0;
        for (auto* c : counters) n += c->enters;
        return n;
    }
};

struct Side {
    std::vector<double> chunkMicros;  // per-step time of each chunk
    long news = 0;
    long bulletAllocs = 0;
    // Sorts a copy, leaving the turns in the order they ran. With 20 turns it takes v[10], the
    // upper of the two middle values. At least one turn must have been recorded.
    double median() const {
        std::vector<double> v = chunkMicros;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double mean() const {
        double sum = 0;
        for (double x : chunkMicros) sum += x;
        return sum / static_cast<double>(chunkMicros.size());
    }
};

template <class W>
void runChunk(W& w, Side& side) {
    // Counters are read before the clock starts and again after it stops, so reading them is not
    // timed.
    const long news0 = twbench::allocations(), bullet0 = gBulletAllocs.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kChunk; ++i) w.stepOnce();
    const auto t1 = std::chrono::steady_clock::now();
    // Read before the push_back below, whose growing vector would otherwise count as an allocation
    // of the step.
    side.news += twbench::allocations() - news0;
    side.bulletAllocs += gBulletAllocs.load() - bullet0;
    side.chunkMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kChunk);
}

}  // namespace

int main() {
    twbench::countEveryThread();  // our code's operator new; Bullet has its own allocator
    // Comes before either world exists, so their Bullet blocks are both taken and returned through
    // this pair.
    btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
    RawWorld raw;
    OurWorld ours;
    // Lets the ball land and take its first three kicks, and buffers grow, before anything is
    // recorded. Both sides enter the measured turns at step 500.
    for (int i = 0; i < kWarmUp; ++i) {
        raw.stepOnce();
        ours.stepOnce();
    }
    Side r, o;
    for (int c = 0; c < kSteps / kChunk; ++c) {
        runChunk(raw, r);
        runChunk(ours, o);
    }
    const double ratio = o.median() / r.median();
    const double perStep = 1.0 / kSteps;
    std::printf("physics step, %d steps a side after %d warm-up, in turns of %d (medians of the turns)\n", kSteps,
                kWarmUp, kChunk);
    std::printf("  scene: 1 ball, 200 static boxes, 10 kinematic boxes moved every step, 10 trigger volumes\n");
    std::printf("  raw Bullet      %8.2f us/step   (mean %.2f)\n", r.median(), r.mean());
    std::printf("  PhysicsWorld    %8.2f us/step   (mean %.2f)\n", o.median(), o.mean());
    // The verdict uses the unrounded ratio: 1.304 prints as 1.30 and still misses.
    std::printf("  ratio           %8.2fx   goal: at most 1.3x raw Bullet  [%s]\n", ratio,
                ratio <= 1.3 ? "met" : "MISSED");
    std::printf("  heap allocations per steady step\n");
    // Judged on the total, not the average: one allocation in 10,000 steps prints as 0.000 but
    // misses the goal.
    std::printf("    our code (operator new)       %6.3f   goal: 0  [%s] (%ld in all %d steps)\n",
                static_cast<double>(o.news) * perStep, o.news == 0 ? "met" : "MISSED", o.news, kSteps);
    std::printf("    Bullet inside our step        %6.3f\n", static_cast<double>(o.bulletAllocs) * perStep);
    std::printf("    Bullet inside the raw step    %6.3f\n", static_cast<double>(r.bulletAllocs) * perStep);
    // Nine significant digits tell any two different floats apart, so even the smallest drift
    // between the two simulations shows.
    const tw::Vec3 a = raw.ballPosition(), b = ours.ballPosition();
    std::printf("  ball ends at (%.9g, %.9g, %.9g) raw\n               (%.9g, %.9g, %.9g) ours; %ld trigger entries\n",
                a.x, a.y, a.z, b.x, b.y, b.z, ours.enters());
    return 0;
}
