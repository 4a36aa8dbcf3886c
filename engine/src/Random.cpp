#include "engine/Random.h"

#include <cmath>
#include <utility>

namespace eng {

// The standard distributions leave their algorithms to each library, so one seed would draw
// different numbers in the desktop and the browser builds. These are written out: the same
// arithmetic on every platform, chosen to match what the desktop drew before, so a seed
// keeps its run.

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

uint32_t Random::below(uint32_t n) {
    // Lemire's multiply-and-shift with rejection: unbiased, mostly one draw.
    std::mt19937& g = engine();
    uint64_t product = uint64_t(uint32_t(g())) * n;
    uint32_t low = uint32_t(product);
    if (low < n) {
        const uint32_t threshold = uint32_t(-n) % n;
        while (low < threshold) {
            product = uint64_t(uint32_t(g())) * n;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    const uint32_t offset = span >= 0xFFFFFFFFull ? uint32_t(engine()()) : below(uint32_t(span + 1));
    return int(int64_t(lo) + int64_t(offset));
}

float Random::canonical() {
    // One 32-bit draw over 2^32, rounded to float; a draw that rounds up to 1 stays below it.
    const float u = float(uint32_t(engine()())) / 4294967296.0f;
    return u >= 1.0f ? std::nextafter(1.0f, 0.0f) : u;
}

float Random::randomFloat(float lo, float hi) {
    if (!(lo < hi)) return lo;
    return canonical() * (hi - lo) + lo;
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

float Random::minus1To1() { return canonical() * 2.0f - 1.0f; }
float Random::zeroTo1() { return canonical(); }

} // namespace eng
