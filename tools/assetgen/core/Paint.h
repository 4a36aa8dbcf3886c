#pragma once
// A fill source: a solid colour or a linear / radial gradient, turned into a cairo pattern.
#include "Color.h"
#include <cairo.h>
#include <utility>
#include <vector>

namespace ag {

struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color color;
    double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
    std::vector<std::pair<double, Color>> stops;

    Paint() = default;
    Paint(const Color& c) : color(c) {} // NOLINT: a colour is a paint

    static Paint linear(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Color>> stops);
    /// Vertical gradient from `top` at y0 to `bottom` at y1.
    static Paint vertical(double y0, double y1, const Color& top, const Color& bottom);
    static Paint radial(double cx, double cy, double r, std::vector<std::pair<double, Color>> stops);

    /// Makes this paint the cairo source.
    void apply(cairo_t* cr) const;
};

} // namespace ag
