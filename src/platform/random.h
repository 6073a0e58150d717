#pragma once
// Seedable uniform random numbers, identical on every machine for a given seed.
#include <cstdint>

namespace tw {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // Uniform float in the closed range [min, max] (either order).
    float range(float min, float max);
    // Uniform integer in [min, max).
    int rangeInt(int min, int maxExclusive);
    // Next raw 64-bit value (splitmix64).
    std::uint64_t next();

private:
    std::uint64_t state_ = 0;
};

}  // namespace tw
