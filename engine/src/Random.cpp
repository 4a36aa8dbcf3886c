#include "engine/Random.h"

namespace eng {

std::mt19937& Random::engine() {
    static std::mt19937 gen(5489u);
    return gen;
}

std::mt19937& Random::cosmetic() {
    static std::mt19937 gen(0x5eedf00du);
    return gen;
}

void Random::seed(uint32_t s) {
    engine().seed(s);
    cosmetic().seed(s ^ 0x5eedf00du);
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float Random::randomFloat(float lo, float hi) {
    if (!(lo < hi)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine());
}

float Random::cosmeticFloat(float lo, float hi) {
    if (!(lo < hi)) return lo;
    // 24 random bits: every value a float can hold evenly in [0, 1).
    const float u = float(cosmetic()() >> 8) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * u;
}

int Random::cosmeticInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    return int(int64_t(lo) + int64_t(uint64_t(cosmetic()()) % span));
}

float Random::minus1To1() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine()); }
float Random::zeroTo1() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine()); }

} // namespace eng
