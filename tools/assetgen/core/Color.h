#pragma once
// Colours for the generator: straight (not premultiplied) RGBA in 0..1.
#include <algorithm>
#include <cstdint>

namespace ag {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    /// 0xRRGGBB with a separate alpha.
    static constexpr Color hex(uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    /// Linear mix towards `o` by t in 0..1 (alpha mixes too).
    constexpr Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr Color lighter(double t) const { return mix(Color{1, 1, 1, a}, t); }
    constexpr Color darker(double t) const { return mix(Color{0, 0, 0, a}, t); }
};

namespace colors {
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color clear{0, 0, 0, 0};
/// The outline colour of the whole style: a very dark blue-grey, softer than black.
inline constexpr Color ink = Color::hex(0x1a1c2c);
} // namespace colors

} // namespace ag
