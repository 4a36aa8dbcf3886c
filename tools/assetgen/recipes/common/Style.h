#pragma once
// The shared look of the battle art: outlined top-down vehicles, explosions, glows and the
// outline/shadow constants every recipe uses, so that all pictures read as one game.
#include "Noise.h"
#include "core/Canvas.h"
#include <string>

namespace art {

using ag::Canvas;
using ag::Color;
using ag::Paint;
using ag::Point;

inline constexpr double kOutline = 3.0;            ///< outline width at design size
inline const Color kInk = ag::colors::ink;
inline const Color kShadow{0, 0, 0, 0.45};         ///< soft shadow under things on the road
inline constexpr double kShadowDx = 5, kShadowDy = 7, kShadowBlur = 7;

enum class Body { Sedan, Sport, Van, Truck, Bus, Tanker, Police, Buggy, Armored };

/// A vehicle seen from above. Front is at the top of the canvas unless `facingDown`.
struct VehicleSpec {
    int width = 96, height = 160;   ///< canvas size (the body is inset for outline and shadow)
    Body body = Body::Sedan;
    Color paint = Color::hex(0xd83a3a);
    Color accent = Color::hex(0xffffff);
    bool stripes = false;           ///< racing stripes along the body
    bool spoiler = false;
    bool facingDown = false;        ///< enemies drive towards the player
    double inset = 10;              ///< margin for the shadow
    uint32_t seed = 1;
};

Canvas vehicle(const VehicleSpec& s);

/// One frame of a fireball explosion, t in 0..1, into a square canvas of `size`.
Canvas explosionFrame(int size, double t, uint32_t seed, const Color& hot = Color::hex(0xffe45c),
                      const Color& mid = Color::hex(0xff7a1c), const Color& cool = Color::hex(0xc2261b));

/// A round glow: bright core fading to transparent.
Canvas glowDot(int size, const Color& core, const Color& rim);

/// Paints a filled, outlined shape with a soft shadow under it (the standard "object" look).
void solid(Canvas& c, const ag::Shape& shape, const Paint& fill, double outline = kOutline, bool shadow = true);

/// A metal gradient across a horizontal span (for barrels and armour).
Paint metal(double x0, double x1, const Color& base);

} // namespace art
