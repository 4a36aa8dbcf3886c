#pragma once
// A drawing surface (cairo ARGB32, premultiplied) with the helpers of our common art style:
// outlined shapes, soft drop shadows, glows, gradients, rounded rectangles and outlined text.
// Coordinates are pixels, origin top left, y down (the picture's own space, not the game's).
#include "Color.h"
#include "Paint.h"
#include <cairo.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

struct Point {
    double x = 0, y = 0;
};

class Canvas;
/// Builds a path on the canvas (no painting); used by the shadow and glow helpers.
using Shape = std::function<void(Canvas&)>;

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& o) noexcept;
    Canvas& operator=(Canvas&& o) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() const { return surf_; }

    // ---- paths (added to the current path) ----
    void rect(double x, double y, double w, double h);
    void roundRect(double x, double y, double w, double h, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void circle(double cx, double cy, double r) { ellipse(cx, cy, r, r); }
    void polygon(const std::vector<Point>& pts);
    /// A closed smooth shape through the points (Catmull-Rom turned into Béziers).
    void smoothPolygon(const std::vector<Point>& pts, double tension = 0.5);
    /// A star of n points between the two radii, first point straight up.
    void star(double cx, double cy, int n, double rOuter, double rInner, double rotationDeg = 0);

    // ---- painting the current path ----
    void fill(const Paint& p, bool keepPath = false);
    void stroke(const Color& c, double width, bool keepPath = false);
    /// Fills, then strokes the outline centred on the edge (the style's bold outline).
    void fillOutlined(const Paint& p, const Color& outline, double width);
    void clearPath();

    // ---- whole-shape effects (the shape is built into a scratch surface) ----
    /// A soft shadow of the shape, shifted by (dx, dy), Gaussian-like blur of `blur` px.
    void dropShadow(const Shape& shape, double dx, double dy, double blur, const Color& c);
    /// A blurred halo of the shape; `additive` adds light instead of painting over.
    void glow(const Shape& shape, double blur, const Color& c, bool additive = false);
    /// Fills the shape, its outline, and a highlight strip (lighter band at the top).
    void bevelFill(const Shape& shape, const Paint& p, const Color& outline, double width, double highlight = 0.35);

    // ---- text (DejaVu Sans Bold unless a font file is given) ----
    /// Draws `text` centred on (cx, cy) with a fill and an outline of `outlineWidth`.
    void text(const std::string& text, double cx, double cy, double size, const Paint& fill,
              const Color& outline = colors::ink, double outlineWidth = 0);
    /// Width of the text in pixels at the given size.
    double textWidth(const std::string& text, double size);

    // ---- composition ----
    /// Paints `src` with its top-left at (x, y), scaled and faded.
    void draw(const Canvas& src, double x, double y, double scale = 1.0, double alpha = 1.0);
    /// Paints `src` centred on (cx, cy), rotated by `deg` clockwise, scaled (sx, sy).
    void drawCentered(const Canvas& src, double cx, double cy, double deg = 0, double sx = 1, double sy = 1,
                      double alpha = 1.0);
    /// Same as draw but adding the light (cairo ADD operator).
    void drawAdditive(const Canvas& src, double x, double y, double alpha = 1.0);
    void clear();

    // ---- pixel operations ----
    /// Three box-blur passes per axis, a close match of a Gaussian of sigma ~ radius/2.
    void blur(double radius);
    /// Multiplies every pixel's alpha by a (premultiplied, so colours too).
    void fade(double a);
    /// Pixel access (premultiplied ARGB32, native endianness), for tests and trimming.
    const uint8_t* data() const;
    int stride() const;
    uint32_t pixel(int x, int y) const;

    /// A deep copy.
    Canvas clone() const;
    /// The sub-rectangle as a new canvas.
    Canvas crop(int x, int y, int w, int h) const;

private:
    int w_ = 0, h_ = 0;
    cairo_surface_t* surf_ = nullptr;
    cairo_t* cr_ = nullptr;
};

/// Path of a shape recorded for reuse: runs the shape on a canvas.
inline Shape shapeOf(std::function<void(Canvas&)> f) { return f; }

} // namespace ag
