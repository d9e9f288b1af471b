#pragma once
// The running engine's uniform random source (each engine keeps its own). A run seeded the
// same way, with the same inputs, draws the same numbers.

#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    // A fraction in [0, 1]; both ends are possible.
    static float Value();
    // A float in [min, max]; both ends possible. Arguments in either order.
    static float Range(float min, float max);
    // An int in [min, max): max itself is never returned; min when max <= min.
    static int Range(int min, int max);
    // 64 raw bits: a seed for a later stretch of play (a run reseeds the source with one).
    static uint64_t Bits();
    // A unit vector, every direction equally likely (a height, then an angle around).
    static glm::vec3 Direction();

private:
    static std::mt19937_64& Generator();
};

}  // namespace eng
