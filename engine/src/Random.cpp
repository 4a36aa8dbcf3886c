#include "engine/Random.h"

namespace eng {

std::mt19937& Random::engine() {
    static std::mt19937 gen(5489u);
    return gen;
}

void Random::seed(uint32_t s) { engine().seed(s); }

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float Random::randomFloat(float lo, float hi) {
    if (!(lo < hi)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine());
}

float Random::minus1To1() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine()); }
float Random::zeroTo1() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine()); }

} // namespace eng
