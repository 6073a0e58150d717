#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace tw {

namespace {
constexpr float kGravity = 9.81f;
// Summed frame times drift below exact values (30 × 1/30 s < 1 s); don't let that buy a frame.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("confettiColors", &ParticleSystem::confettiColors)
        .field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
        .call("play", &ParticleSystem::play)
        .call("stop", &ParticleSystem::stop)
        .call("clear", &ParticleSystem::clear)
        .call("emit", &ParticleSystem::emit);
}
TW_COMPONENT(ParticleSystem);

void ParticleSystem::reserveForRate(float rate) {
    // Room for what can be alive at once, so the effect does not grow its list particle by
    // particle in the frames it plays. A particle goes in the first frame past its lifetime,
    // after that frame's new ones came: one slow frame's emission more. A one-shot cycle emits
    // for its duration only, and a looping one adds a burst every cycle.
    constexpr float kSlowFrame = 0.1f;
    const float life = std::max(0.f, startLifetime) + kSlowFrame;
    const float cycle = std::max(0.f, duration);
    const float emitting = looping ? life : std::min(life, cycle + kSlowFrame);
    const float bursts = looping && cycle > 0.f ? std::floor(life / cycle) + 1.f : 1.f;
    const float alive = static_cast<float>(std::max(0, burstCount)) * bursts + std::max(0.f, rate) * emitting + 2.f;
    const float cap = static_cast<float>(std::max(0, maxParticles));
    particles_.reserve(static_cast<std::size_t>(std::min(alive, cap)));
}

void ParticleSystem::play() {
    reserveForRate(emissionRate);
    playing_ = emitting_ = true;
    // The burst is only marked here and comes with the next simulate, so two calls to play before
    // that step still give one burst.
    burstDue_ = true;
    cycleTime_ = 0.f;
    rateCarry_ = 0.f;
}

void ParticleSystem::prepare() {
    reserveForRate(emissionRate);
    if (!particles_.empty()) return;
    particles_.resize(particles_.capacity());
    particles_.clear();
}

void ParticleSystem::stop() {
    emitting_ = false;
    burstDue_ = false;
    // With particles still alive playing_ stays set, and simulate clears it once the last one has
    // gone.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
    // Asks for the memory back as well; the next play reserves it again.
    particles_.shrink_to_fit();
    if (!emitting_) playing_ = false;
}

namespace {
// A point on the unit circle, uniform in angle, from 24 random bits: 21 of them place it within
// an eighth of the circle, where short series are good to a few parts in ten million, and three
// pick which eighth (by swapping and mirroring the pair). Effects need the spread, not sincos.
inline Vec2 unitCircle(std::uint32_t bits) {
    constexpr float kEighth = 0.785398163397f / static_cast<float>(1u << 21);  // pi/4 over 2^21
    const float a = static_cast<float>(bits & ((1u << 21) - 1)) * kEighth;
    const float a2 = a * a;
    const float s = a * (1.f + a2 * (-1.f / 6 + a2 * (1.f / 120 + a2 * (-1.f / 5040))));
    const float c = 1.f + a2 * (-0.5f + a2 * (1.f / 24 + a2 * (-1.f / 720 + a2 * (1.f / 40320))));
    const bool swap = bits & (1u << 21);
    float x = swap ? s : c, y = swap ? c : s;
    if (bits & (1u << 22)) x = -x;
    if (bits & (1u << 23)) y = -y;
    return {x, y};
}
}  // namespace

void ParticleSystem::emit(int count) {
    const int cap = std::max(0, maxParticles);
    if (count <= 0 || particles_.size() >= static_cast<std::size_t>(cap) || !(startLifetime > 0.f)) return;
    count = std::min(count, cap - static_cast<int>(particles_.size()));
    // The pose is worked out once for the whole batch: a burst of confetti deep in the UI
    // would otherwise walk its parents twice per particle.
    const Vec3 position = simulateInWorldSpace ? transform().position() : Vec3(0.f);
    const glm::mat3 turn = simulateInWorldSpace ? glm::mat3_cast(transform().rotation()) : glm::mat3(1.f);
    auto* module = engine().module<ParticleModule>();
    Random& rnd = module ? module->random() : engine().random();
    const float cone = glm::radians(std::clamp(coneAngle, 0.f, 180.f));
    // 1 - cos of the cone's half angle: how far down the unit sphere it reaches.
    const float capDepth = 1.f - std::cos(cone);
    static const Color palette[] = {{1.f, 0.36f, 0.42f, 1.f}, {1.f, 0.78f, 0.2f, 1.f}, {0.3f, 0.78f, 0.45f, 1.f},
                                    {0.3f, 0.6f, 1.f, 1.f},   {0.72f, 0.45f, 1.f, 1.f}, {1.f, 0.55f, 0.2f, 1.f}};
    // Kept in locals: the stores into the list would make the compiler read every setting again.
    const bool colours = confettiColors;
    const float speed = startSpeed, size = startSize, lifetime = startLifetime;
    const Color colour = startColor;
    for (int i = 0; i < count; ++i) {
        // One draw a particle: 24 bits for the height on the cone's spherical cap (uniform over
        // its area), 24 for the way round, 16 for the colour.
        const std::uint64_t bits = rnd.next();
        const float cosT = 1.f - static_cast<float>(bits & 0xffffff) * (capDepth / static_cast<float>(1u << 24));
        const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
        const Vec2 round = unitCircle(static_cast<std::uint32_t>(bits >> 24) & 0xffffff);
        const Vec3 dir = turn * Vec3(sinT * round.x, cosT, sinT * round.y);
        const Color tint = colours ? palette[((bits >> 48) * 6) >> 16] : Color(1.f);
        particles_.push_back(Particle{position, dir * speed, colour * tint, size, 0.f, lifetime, tint});
    }
}

// Doesn't look at playing_ before moving particles, so those from a direct emit call live out
// their time without play. Emission comes after the ageing, so a new particle ends its first step
// at age 0, still at its starting point.
void ParticleSystem::simulate(float dt) {
    if (dt > 0.f && !particles_.empty()) {
        const Vec3 pull(0.f, -kGravity * gravityModifier * dt, 0.f);
        for (Particle& p : particles_) {
            p.age += dt;
            // Velocity changes before position: at full gravity and dt 0.1 a resting particle
            // gains -0.981 and moves -0.0981 in the same step.
            p.velocity += pull;
            p.position += p.velocity * dt;
            // f can pass 1 in a particle's final step, but the erase below removes it before its
            // colour or size is read. Both blends use the current settings, so changing those
            // affects living particles, whereas lifetime is fixed at birth.
            const float f = p.age / p.lifetime;
            p.color = lerp(startColor, endColor, f) * p.tint;
            p.size = lerp(startSize, endSize, f);
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age + kTimeSlack >= p.lifetime; });
    }

    if (emitting_) {
        if (burstDue_) {
            burstDue_ = false;
            emit(burstCount);
        }
        // The fraction carries over between frames: at 10 per second and dt 0.25 the first step
        // owes 2.5 and emits 2, the next owes 3 and emits 3. Particles refused by the cap are not
        // owed later.
        rateCarry_ += std::max(0.f, emissionRate) * dt;
        const float whole = std::floor(rateCarry_);
        rateCarry_ -= whole;
        emit(static_cast<int>(whole));

        cycleTime_ += dt;
        // A duration of zero or less ends a cycle on every step: a looping system then bursts each
        // step, a one-shot emits once and stops.
        if (duration <= 0.f || cycleTime_ + kTimeSlack >= duration) {
            if (looping) {
                // Keeps the overshoot, so 5.02 s into a 5 s cycle starts the next at 0.02. A step
                // longer than several cycles still marks just one burst.
                cycleTime_ = duration > 0.f ? std::fmod(cycleTime_, duration) : 0.f;
                // A cycle ended by the slack, just short of duration, passes through fmod
                // unchanged and would end again on the next step.
                if (cycleTime_ + kTimeSlack >= duration) cycleTime_ = 0.f;
                burstDue_ = true;
            } else {
                emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Mat4 ParticleSystem::particleToWorld() const {
    return simulateInWorldSpace ? Mat4(1.f) : transform().localToWorldMatrix();
}

void ParticleSystem::onEnable() {
    if (auto* m = engine().module<ParticleModule>()) m->add(*this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    if (auto* m = engine().module<ParticleModule>()) m->remove(*this);
    // Unlike stop, disabling drops the living particles at once.
    emitting_ = playing_ = false;
    clear();
}

void ParticleSystem::onDestroy() {
    // The module holds plain pointers, so a destroyed system must be out of its list. Removing one
    // that onDisable already took out does nothing.
    if (auto* m = engine().module<ParticleModule>()) m->remove(*this);
    clear();
}

namespace {
// Kept apart from the game's own sequence by a fixed offset of the seed.
constexpr std::uint64_t kParticleSeedOffset = 0x5eed0f0a11c1e5ull;
}  // namespace

ParticleModule::ParticleModule(Engine& engine) : engine_(engine), random_(engine.config().seed ^ kParticleSeedOffset) {}

void ParticleModule::reseed() { random_.setSeed(engine_.config().seed ^ kParticleSeedOffset); }

void ParticleModule::add(ParticleSystem& s) {
    // A system listed twice would be simulated twice a frame and run at double speed.
    if (std::find(systems_.begin(), systems_.end(), &s) == systems_.end()) systems_.push_back(&s);
}

void ParticleModule::remove(ParticleSystem& s) { std::erase(systems_, &s); }

std::size_t ParticleModule::particleCount() const {
    std::size_t n = 0;
    for (const ParticleSystem* s : systems_) n += s->particleCount();
    return n;
}

void ParticleModule::afterUpdate() {
    const float dt = engine_.time().deltaTime();
    // simulate must not add or remove systems, as either would change the vector during this walk.
    for (ParticleSystem* s : systems_) s->simulate(dt);
}

TW_ENGINE_MODULE(ParticleModule, 410);

}  // namespace tw
