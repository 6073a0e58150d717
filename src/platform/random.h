#pragma once
// Seedable uniform random numbers, identical on every machine for a given seed.
// Inline: a burst of particles draws several hundred at once.
#include <cstdint>

namespace tw {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed) { state_ = seed; }
    // Uniform float in the closed range [min, max] (either order).
    float range(float min, float max) {
        // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
        const auto bits = static_cast<float>(next() % ((1u << 24) + 1));
        const float t = bits / static_cast<float>(1u << 24);
        return min + (max - min) * t;
    }
    // Uniform integer in [min, max).
    int rangeInt(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
    }
    // Next raw 64-bit value (splitmix64).
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_ = 0;
};

}  // namespace tw
