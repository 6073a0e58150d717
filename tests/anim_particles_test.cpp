// Particle systems: bursts, emission rate, lifetime, colour and size over life, spaces,
// determinism, and a copied effect that is destroyed with its particles.
#include <gtest/gtest.h>

#include "platform/anim/particle_system.h"
#include "test_support.h"

using namespace tw;

namespace {

// Fixture that gives each test an engine of its own, so emitters, game time and particles cannot
// leak from one test to the next.
struct ParticlesTest : ::testing::Test {
    twtest::TestEngine e;
    // Makes a new object on every call, so a test that calls it twice has two emitters alive side
    // by side.
    SceneObject& emitter() { return e->world().createObject("fx", 0); }
    // A one-shot burst that waits for play(); set up while inactive, as a fresh system
    // plays at once when it wakes.
    ParticleSystem& burst(SceneObject& o, int count, float lifetime) {
        o.setActive(false);
        auto& ps = o.addComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.looping = false;
        ps.duration = 0.5f;
        // With no steady rate and no looping, the burst is the only source of particles and counts
        // can be checked exactly.
        ps.emissionRate = 0.f;
        ps.burstCount = count;
        ps.startLifetime = lifetime;
        o.setActive(true);
        return ps;
    }
};

TEST_F(ParticlesTest, BurstEmitsItsCountAndParticlesExpireAtTheirLifetime) {
    SceneObject& o = emitter();
    ParticleSystem& ps = burst(o, 12, 1.f);
    // Idle frames after activation show that waking alone started nothing.
    e.frames(2);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());

    ps.play();
    // The first frame emits the particles at age 0, so after n frames they are (n - 1)/30 s old:
    // frame 30 leaves them at 29/30 s and frame 31 reaches the lifetime.
    e.frames(1);
    EXPECT_EQ(ps.particleCount(), 12u);
    e.frames(29);  // 29/30 s old
    EXPECT_EQ(ps.particleCount(), 12u);
    // The 0.5 s duration is long over by now; the system still counts as playing because particles
    // are alive.
    EXPECT_TRUE(ps.isPlaying());
    e.frames(1);  // one second old
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticlesTest, EmissionRateAndLoopingCycles) {
    SceneObject& o = emitter();
    auto& ps = o.addComponent<ParticleSystem>();  // plays on awake, loops
    ps.emissionRate = 30.f;
    ps.burstCount = 5;
    ps.duration = 1.f;
    // Longer than the whole test, so nothing expires and the living count equals the number
    // emitted.
    ps.startLifetime = 10.f;
    e.frames(30);
    // One cycle: its burst and a second of the rate.
    EXPECT_NEAR(static_cast<double>(ps.particleCount()), 5 + 30, 1.0);
    e.frames(30);
    EXPECT_NEAR(static_cast<double>(ps.particleCount()), 2 * (5 + 30), 2.0);

    // Three more seconds would emit about 3 * 35 = 105 particles, so the count can only stay at 50
    // through the cap. The clear is needed because about 70 are already alive.
    ps.maxParticles = 50;
    ps.clear();
    e.frames(90);
    EXPECT_EQ(ps.particleCount(), 50u);
    ps.stop();
    EXPECT_FALSE(ps.isEmitting());
    // The oldest particle is about 4 s old after this, well short of its 10 s, so none may vanish.
    e.frames(30);
    EXPECT_EQ(ps.particleCount(), 50u);  // living ones play out
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheLifetimeAndGravityPulls) {
    SceneObject& o = emitter();
    ParticleSystem& ps = burst(o, 1, 2.f);
    ps.startColor = Color(1, 0, 0, 1);
    ps.endColor = Color(0, 0, 1, 0);
    ps.startSize = 2.f;
    ps.endSize = 0.f;
    ps.startSpeed = 0.f;
    ps.gravityModifier = 1.f;
    ps.play();
    // The first frame only emits; the other 30 age the particle to 1 s, half its 2 s life. Each
    // blended value is then midway: red 1 to 0 gives 0.5, size 2 to 0 gives 1.
    e.frames(31);  // one second of life
    ASSERT_EQ(ps.particleCount(), 1u);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.size, 1.f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // Free fall over 1 s is about 4.9 units; the loose bound leaves room for the error of stepping
    // frame by frame.
    EXPECT_LT(p.position.y, -4.f);
}

TEST_F(ParticlesTest, DirectionsStayInsideTheConeAroundTheEmittersUpAxis) {
    SceneObject& o = emitter();
    o.transform().setLocalEulerAngles(Vec3(90, 0, 0));  // up axis turned to +z
    const Vec3 axis = o.transform().up();
    ParticleSystem& ps = burst(o, 200, 5.f);
    ps.coneAngle = 20.f;
    ps.startSpeed = 3.f;
    ps.play();
    e.frames(1);
    ASSERT_EQ(ps.particleCount(), 200u);
    float widest = 0.f;
    for (const Particle& p : ps.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 3.f, 1e-4f);
        // Rounding can push the dot product just past 1, where acos gives NaN. std::max would then
        // keep the old value and hide that particle, hence the clamp.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), axis), -1.f, 1.f))));
    }
    EXPECT_LE(widest, 20.01f);
    EXPECT_GT(widest, 10.f);  // spread, not a line
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollow) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        SceneObject& o = emitter();
        ParticleSystem& ps = burst(o, 1, 5.f);
        ps.startSpeed = 0.f;
        ps.simulateInWorldSpace = world;
        ps.play();
        e.frames(1);
        // The particle was born at the origin; moving the emitter afterwards is what tells the two
        // spaces apart.
        o.transform().setPosition(Vec3(10, 0, 0));
        e.frames(1);
        // Stored positions are in the simulation's own space, so they must go through
        // particleToWorld before being compared in world coordinates.
        const Vec3 p = Vec3(ps.particleToWorld() * Vec4(ps.particles()[0].position, 1.f));
        EXPECT_NEAR(p.x, world ? 0.f : 10.f, 1e-4f);
    }
}

TEST_F(ParticlesTest, TimeScaleZeroFreezesTheSimulation) {
    SceneObject& o = emitter();
    ParticleSystem& ps = burst(o, 3, 1.f);
    ps.play();
    e.frames(10);
    const Vec3 before = ps.particles()[0].position;
    e->time().setTimeScale(0.f);
    // Two seconds' worth of frames, twice the lifetime: if any time reached the simulation, the
    // particles would be gone.
    e.frames(60);
    ASSERT_EQ(ps.particleCount(), 3u);
    EXPECT_EQ(ps.particles()[0].position, before);
}

// play() keeps room for everything that can be alive at once: the list never grows while the
// effect plays (that would allocate in its frames), and a one-shot cycle does not keep room
// for a whole lifetime of emission it never makes.
TEST_F(ParticlesTest, PlayKeepsRoomForWhatCanBeAliveAndNoMore) {
    struct Case {
        const char* name;
        bool looping;
        float duration, lifetime, rate;
        int burst;
    };
    const Case cases[] = {
        {"one-shot confetti", false, 0.6f, 3.2f, 90.f, 90},
        {"one-shot longer than its particles live", false, 3.f, 1.f, 30.f, 10},
        {"looping, a burst every half second", true, 0.5f, 2.f, 10.f, 5},
        {"looping rate only", true, 1.f, 1.5f, 40.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = emitter();
        ParticleSystem& ps = burst(o, c.burst, c.lifetime);
        ps.looping = c.looping;
        ps.duration = c.duration;
        ps.emissionRate = c.rate;
        ps.play();
        const std::size_t room = ps.particles().capacity();
        std::size_t most = 0;
        for (int f = 0; f < 30 * 6; ++f) {
            e.frames(1);
            most = std::max(most, ps.particleCount());
            ASSERT_EQ(ps.particles().capacity(), room) << "grew in frame " << f;
        }
        EXPECT_GT(most, 0u);
        EXPECT_LT(room, most + most / 4 + 4);
        o.setActive(false);
    }
}

// prepare() takes the room play() would, ahead of it, and leaves a playing effect alone.
TEST_F(ParticlesTest, PrepareTakesThePlaysRoomAheadAndKeepsLivingParticles) {
    ParticleSystem& played = burst(emitter(), 40, 2.f);
    played.play();
    ParticleSystem& ps = burst(emitter(), 40, 2.f);
    ps.prepare();
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_EQ(ps.particles().capacity(), played.particles().capacity());
    const Particle* room = ps.particles().data();
    ps.play();
    e.frames(5);
    ASSERT_EQ(ps.particleCount(), 40u);
    EXPECT_EQ(ps.particles().data(), room);
    const Vec3 first = ps.particles().front().position;
    ps.prepare();
    ASSERT_EQ(ps.particleCount(), 40u);
    EXPECT_EQ(ps.particles().front().position, first);
}

TEST(ParticlesDeterminism, SameSeedSameParticles) {
    // Each run builds a fresh engine, so both start from the same state and must match exactly,
    // not just closely.
    auto run = [] {
        twtest::TestEngine e;
        auto& ps = e->world().createObject("fx", 0).addComponent<ParticleSystem>();
        ps.burstCount = 20;
        ps.coneAngle = 60.f;
        e.frames(10);
        std::vector<Vec3> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    const auto a = run();
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, run());
}

// A finish effect: a template copied into the level and destroyed two seconds later.
TEST(ParticlesTemplate, CopyDestroyedAfterADelayTakesItsParticlesAlong) {
    twtest::TestEngine e;
    e.dir.write("templates/confetti.json", R"({ "object": { "name": "confetti", "children": [
        { "name": "burst", "components": [ { "type": "ParticleSystem", "burstCount": 40, "startLifetime": 5,
          "emissionRate": 20, "startColor": [1, 0.8, 0, 1], "endColor": [1, 0.8, 0, 0] } ] } ] } })");
    auto* module = e->module<ParticleModule>();
    ASSERT_NE(module, nullptr);
    SceneObject& proto = e->assets().prototype("confetti");
    e.frames(3);
    EXPECT_TRUE(module->systems().empty());  // a prototype never plays

    SceneObject& copy = e->world().instantiate(proto, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    e->world().destroy(copy, 2.0);
    // One second in, the burst of 40 has been joined by some of the 20 per second, and none has
    // reached its 5 s life.
    e.frames(30);
    ASSERT_EQ(module->systems().size(), 1u);
    EXPECT_GT(module->particleCount(), 40u);
    EXPECT_EQ(module->systems()[0]->particles()[0].position.y > 1.f, true);

    // 61 frames in all, just past the 2 s delay. The particles had up to 5 s to live, so they go
    // because their object went, not by expiring.
    e.frames(31);
    EXPECT_TRUE(module->systems().empty());
    EXPECT_EQ(module->particleCount(), 0u);
    EXPECT_EQ(e->world().objectCount(), 0u);
    e.frames(5);  // nothing dangles in the module
}

}  // namespace
