/*
 * Turns raw draws of the running engine's 64-bit Mersenne Twister into fractions, ranges and
 * directions. Calls share one sequence, so adding or reordering a draw changes what later calls
 * return.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"

namespace eng {

std::mt19937_64& Random::Generator() {
    return Engine::Get().context().random;  // the running engine's
}

void Random::Seed(uint64_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // 2^24 + 1 equally likely steps so that both 0 and 1 come out exactly.
    constexpr uint64_t kSteps = (1u << 24);
    uint64_t n = Generator()() % (kSteps + 1);
    return static_cast<float>(static_cast<double>(n) / static_cast<double>(kSteps));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits first, since max - min can overflow an int. With min -2 and max 3 the
    // span is 5, and a draw of 13 gives 13 % 5 = 3, so 1.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Generator()() % span));
}

uint64_t Random::Bits() {
    return Generator()();
}

glm::vec3 Random::Direction() {
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace eng
