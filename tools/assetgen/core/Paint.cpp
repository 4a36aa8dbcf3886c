/*
 * Builds solid and gradient paints as plain values; no cairo object exists until apply creates one
 * for the current call.
 */
#include "Paint.h"

namespace ag {

Paint Paint::linear(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Color>> stops) {
    Paint p;
    p.kind = Kind::Linear;
    p.x0 = x0; p.y0 = y0; p.x1 = x1; p.y1 = y1;
    p.stops = std::move(stops);
    return p;
}

Paint Paint::vertical(double y0, double y1, const Color& top, const Color& bottom) {
    // Both ends share x = 0, so the colour changes with y alone.
    return linear(0, y0, 0, y1, {{0.0, top}, {1.0, bottom}});
}

Paint Paint::radial(double cx, double cy, double r, std::vector<std::pair<double, Color>> stops) {
    Paint p;
    p.kind = Kind::Radial;
    // Two circles around one centre, the inner of radius 0, put stop 0 at the centre and stop 1 at
    // distance r.
    p.x0 = p.x1 = cx; p.y0 = p.y1 = cy; p.r0 = 0; p.r1 = r;
    p.stops = std::move(stops);
    return p;
}

void Paint::apply(cairo_t* cr) const {
    if (kind == Kind::Solid) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        return;
    }
    cairo_pattern_t* pat = kind == Kind::Linear ? cairo_pattern_create_linear(x0, y0, x1, y1)
                                                : cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
    for (const auto& [t, c] : stops) cairo_pattern_add_color_stop_rgba(pat, t, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, pat);
    // The context keeps its own reference to the pattern, so this drops only ours; without it each
    // gradient call would leak one.
    cairo_pattern_destroy(pat);
}

} // namespace ag
