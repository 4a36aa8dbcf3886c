#pragma once
// The one shared 32-bit Mersenne twister behind every random choice, so that a seed
// replays a whole run.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static std::mt19937& engine();
    static void seed(uint32_t s);
    /// Uniform integer in [lo, hi], both ends included. lo > hi swaps them.
    static int randomInt(int lo, int hi);
    /// Uniform real in [lo, hi).
    static float randomFloat(float lo, float hi);
    /// Uniform in [-1, 1].
    static float minus1To1();
    /// Uniform in [0, 1).
    static float zeroTo1();
};

} // namespace eng
