#pragma once
// The one shared 32-bit Mersenne twister behind every random choice, so that a seed
// replays a whole run.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static std::mt19937& engine();
    /// Seeds the shared generator, and the show generator from the same number.
    static void seed(uint32_t s);
    /// Uniform integer in [lo, hi], both ends included. lo > hi swaps them.
    static int randomInt(int lo, int hi);
    /// Uniform real in [lo, hi).
    static float randomFloat(float lo, float hi);
    /// Uniform in [-1, 1].
    static float minus1To1();
    /// Uniform in [0, 1).
    static float zeroTo1();

    /// A second generator for what is only for show (the scatter of sparks and debris, the
    /// jitter of a shake): drawing from it never moves the shared one, so effects can be
    /// added, changed or switched off without changing what a seed replays.
    static std::mt19937& cosmetic();
    /// Uniform real in [lo, hi) from the show generator.
    static float cosmeticFloat(float lo, float hi);
    /// Uniform integer in [lo, hi], both ends included, from the show generator.
    static int cosmeticInt(int lo, int hi);

private:
    /// Uniform integer in [0, n), n > 0.
    static uint32_t below(uint32_t n);
    /// Uniform float in [0, 1).
    static float canonical();
};

} // namespace eng
