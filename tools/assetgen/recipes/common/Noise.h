#pragma once
// Deterministic randomness for recipes: the same seed gives the same picture on every machine
// (no standard-library distributions, whose results differ between libraries).
#include <cmath>
#include <cstdint>

namespace art {

/// SplitMix64: small, fast, and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int irange(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }

private:
    uint64_t s_;
};

/// Hash of a lattice point into [0, 1).
inline double hash2(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777216.0;
}

/// Value noise with smooth interpolation; wraps every `periodX` / `periodY` cells (0 = no wrap),
/// so a picture whose height is a whole number of periods tiles seamlessly.
inline double valueNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    const int x0 = wrap(xi, periodX), x1 = wrap(xi + 1, periodX), y0 = wrap(yi, periodY), y1 = wrap(yi + 1, periodY);
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash2(x0, y0, seed), b = hash2(x1, y0, seed), c = hash2(x0, y1, seed), d = hash2(x1, y1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

/// Fractal sum of octaves of value noise in 0..1; `cell` is the first octave's cell size in pixels and
/// `heightPx` the tile height that must wrap (a multiple of cell).
inline double fbm(double px, double py, double cell, int heightPx, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const double c = cell / (1 << o);
        const int period = heightPx > 0 ? static_cast<int>(std::lround(heightPx / c)) : 0;
        sum += amp * valueNoise(px / c, py / c, 0, period, seed + o * 101u);
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

} // namespace art
