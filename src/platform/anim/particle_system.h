#pragma once
// Particle effects: a ParticleSystem emits bursts and a steady rate of particles into a
// cone around its up axis; the particle module simulates every active system after the
// frame's updates in scaled game time, drawing on a Random of its own (seeded from the
// engine's seed on every scene load) so runs repeat and effects never shift the numbers the
// game itself draws.
// The renderer reads `particles()` (position, colour, size) of each system in `systems()`;
// a system inside a UI tree lives in screen pixels and is drawn over the canvases.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/engine_module.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/registry.h"

namespace tw {

struct Particle {
    Vec3 position{0.f};  // world space, or the emitter's local space (see simulateInWorldSpace)
    Vec3 velocity{0.f};
    Color color{1.f};
    float size = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
    Color tint{1.f};  // one of the confetti colours, or white
};

class ParticleSystem final : public Component {
public:
    // Settings.
    float duration = 5.f;         // seconds of one emission cycle
    bool looping = true;          // start a new cycle (with its burst) when one ends
    bool playOnAwake = true;      // play whenever the object becomes active
    float startLifetime = 5.f;    // seconds each particle lives
    float startSpeed = 5.f;       // units per second along its direction
    float coneAngle = 25.f;       // degrees between the up axis and the widest direction
    float startSize = 1.f;
    float endSize = 1.f;          // size at the end of a particle's life (linear)
    Color startColor{1.f};
    Color endColor{1.f};          // colour at the end of a particle's life (linear)
    float gravityModifier = 0.f;  // share of the world's 9.81 m/s² pulling down
    float emissionRate = 10.f;    // particles per second while emitting
    int burstCount = 0;           // particles at the start of each cycle
    int maxParticles = 1000;
    bool simulateInWorldSpace = true;  // false: particles move with the emitter
    // Each particle's colour is multiplied by one of a few bright confetti colours.
    bool confettiColors = false;

    // Starts a new cycle from the beginning (keeps living particles).
    void play();
    // Keeps room for emission at up to `rate` particles a second, for a script that raises
    // the rate while the system plays.
    void reserveForRate(float rate);
    // Takes the room play() keeps and writes it once, ahead of the frame that plays: that
    // frame then neither allocates for its particles nor touches a memory page for the first
    // time (a fault, a few microseconds on a VM). Living particles are kept.
    void prepare();
    // Stops emitting; living particles play out.
    void stop();
    // Removes every particle.
    void clear();
    // Emits `count` particles now.
    void emit(int count);
    // Playing until stopped, or until a one-shot cycle is over and its particles are gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Maps particle positions to world space (identity when simulated in world space).
    Mat4 particleToWorld() const;

    // Module side: one step of `dt` scaled seconds.
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
    float cycleTime_ = 0.f;
    float rateCarry_ = 0.f;  // fraction of a particle owed by the emission rate
};

class ParticleModule : public EngineModule {
public:
    explicit ParticleModule(Engine& engine);
    void afterUpdate() override;

    Random& random() { return random_; }
    // Starts the directions over, as a scene load does with the game's numbers.
    void reseed();

    void add(ParticleSystem& s);
    void remove(ParticleSystem& s);
    // Active systems, for the renderer.
    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    std::size_t particleCount() const;

private:
    Engine& engine_;
    Random random_;
    std::vector<ParticleSystem*> systems_;
};

}  // namespace tw
