/*
 * Draws one of four white or light grey particle pictures with cairo and writes it as a PNG.
 * paintTexture makes the surface, picks a painter by kind and saves the result. The painters build
 * their shapes from soft gradient discs drawn by radial, all in proportion to the size s, so a
 * picture keeps its look at any size.
 */
#include "TexturePainter.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Fills a disc whose opacity follows the stops, given as pairs of offset and alpha from the centre
// (0) to the rim (1). The stop lists here end at alpha 0, so the rim does not show. Under a scaled
// matrix the disc becomes an ellipse.
void radial(cairo_t* cr, double cx, double cy, double r, const double (*stops)[2], int n, double grey = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (int i = 0; i < n; ++i) cairo_pattern_add_color_stop_rgba(p, stops[i][0], grey, grey, grey, stops[i][1]);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    // Drops only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(p);
}

void paintGlow(cairo_t* cr, double s) {
    static const double stops[][2] = {{0.0, 1.0}, {0.2, 0.85}, {0.5, 0.35}, {0.8, 0.08}, {1.0, 0.0}};
    radial(cr, s / 2, s / 2, s / 2, stops, 5);
}

void paintSpark(cairo_t* cr, double s) {
    static const double core[][2] = {{0.0, 1.0}, {0.3, 0.9}, {1.0, 0.0}};
    static const double halo[][2] = {{0.0, 0.5}, {1.0, 0.0}};
    radial(cr, s / 2, s / 2, s / 2, halo, 2);
    // Four thin rays, brightest at the centre.
    for (int axis = 0; axis < 2; ++axis) {
        cairo_pattern_t* p = axis == 0 ? cairo_pattern_create_linear(0, 0, s, 0) : cairo_pattern_create_linear(0, 0, 0, s);
        cairo_pattern_add_color_stop_rgba(p, 0.06, 1, 1, 1, 0);
        // Each bar peaks at the middle and fades out 6% before either edge, so two bars make four
        // rays.
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.94, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        const double w = s * 0.07;
        if (axis == 0) cairo_rectangle(cr, 0, s / 2 - w / 2, s, w);
        else cairo_rectangle(cr, s / 2 - w / 2, 0, w, s);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The core goes on last so that it covers the crossing of the bars.
    radial(cr, s / 2, s / 2, s * 0.22, core, 3);
}

void paintSmoke(cairo_t* cr, double s) {
    // Overlapping soft puffs at fixed pseudo-random places make a lumpy cloud.
    uint32_t state = 12345u;
    auto rnd = [&]() {
        // The generator starts from a fixed state, so the cloud is the same on each run. Adding,
        // dropping or reordering a rnd call changes every puff after it.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    static const double stops[][2] = {{0.0, 0.45}, {0.6, 0.2}, {1.0, 0.0}};
    for (int i = 0; i < 14; ++i) {
        const double a = rnd() * 2 * kPi, d = rnd() * s * 0.22;
        // A puff may lie 0.22 s off centre with a radius just under 0.30 s, so it can reach nearly
        // 0.52 s, past the half width; the mask below takes care of that.
        const double r = s * (0.16 + rnd() * 0.14);
        radial(cr, s / 2 + std::cos(a) * d, s / 2 + std::sin(a) * d, r, stops, 3, 0.85 + 0.15 * rnd());
    }
    // Fade the whole cloud towards the edge so no puff shows a square border.
    cairo_pattern_t* mask = cairo_pattern_create_radial(s / 2, s / 2, s * 0.3, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 1);
    // DEST_OUT removes what the mask covers: the inner 0.3 s stays whole, and from s / 2 outwards,
    // corners included, nothing is left.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, mask);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(mask);
}

void paintFlame(cairo_t* cr, double s) {
    // A tongue: a soft round base and a narrower tip above it, hotter (whiter) at the base.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 0.58);
    // Scaling after the move keeps the centre in place. The body is 0.42 s high and about 0.30 s
    // wide on each side of it.
    cairo_scale(cr, 0.72, 1.0);
    static const double body[][2] = {{0.0, 1.0}, {0.35, 0.7}, {0.75, 0.2}, {1.0, 0.0}};
    radial(cr, 0, 0, s * 0.42, body, 4);
    cairo_restore(cr);
    // Starts again from the unscaled matrix, or the tip would inherit the body's offset and
    // squeeze.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 0.32);
    cairo_scale(cr, 0.45, 1.0);
    static const double tip[][2] = {{0.0, 0.6}, {1.0, 0.0}};
    radial(cr, 0, 0, s * 0.3, tip, 2);
    cairo_restore(cr);
}

} // namespace

bool paintTexture(const std::string& kind, int size, const std::string& path, std::string& error) {
    if (size < 4 || size > 1024) {
        error = "texture size out of range";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double s = size;
    bool known = true;
    if (kind == "glow") paintGlow(cr, s);
    else if (kind == "spark") paintSpark(cr, s);
    else if (kind == "smoke") paintSmoke(cr, s);
    else if (kind == "flame") paintFlame(cr, s);
    else known = false;
    cairo_destroy(cr);
    if (!known) {
        cairo_surface_destroy(surface);
        error = "unknown texture kind " + kind;
        return false;
    }
    // Written beside the target and then renamed, so a failed write does not leave half a picture
    // at path.
    const std::string tmp = path + ".tmp";
    const cairo_status_t st = cairo_surface_write_to_png(surface, tmp.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace pgen
