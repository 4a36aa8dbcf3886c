/*
 * Draws shapes, text and blurred effects into a cairo image surface. The shape methods only append
 * to the context's current path, and a fill or stroke then uses it up unless told to keep it, so
 * path calls come first. The shadow and glow helpers run the caller's shape twice, once to measure
 * it and once on a scratch canvas, which is blurred and composited back. The pixel readers and the
 * blur work on the surface memory directly, so they flush cairo's pending drawing first. Each
 * canvas owns its surface and context, and a move hands both over.
 */
#include "Canvas.h"
#include "Fonts.h"
#include <cairo-ft.h>
#include <cmath>
#include <memory>
#include <cstring>
#include <stdexcept>

namespace ag {

Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    // The check comes before any cairo object exists, so a throw leaves nothing to release. Sides
    // of 1 to 8192 pass.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::runtime_error("canvas size out of range: " + std::to_string(width) + "x" + std::to_string(height));
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surf_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    // Joins and caps are set once: no method below changes them, so every stroke relies on these
    // two lines for its round corners.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // Both pointers are null in a canvas that was moved from, hence the tests.
    if (cr_) cairo_destroy(cr_);
    if (surf_) cairo_surface_destroy(surf_);
}

// The source keeps its width and height but loses its surface, so afterwards it may only be
// destroyed or assigned to.
Canvas::Canvas(Canvas&& o) noexcept : w_(o.w_), h_(o.h_), surf_(o.surf_), cr_(o.cr_) {
    o.surf_ = nullptr;
    o.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& o) noexcept {
    // Without this test a self-move would destroy the very surface it is about to take over.
    if (this != &o) {
        if (cr_) cairo_destroy(cr_);
        if (surf_) cairo_surface_destroy(surf_);
        w_ = o.w_; h_ = o.h_; surf_ = o.surf_; cr_ = o.cr_;
        o.surf_ = nullptr; o.cr_ = nullptr;
    }
    return *this;
}

void Canvas::rect(double x, double y, double w, double h) { cairo_rectangle(cr_, x, y, w, h); }

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    // The radius is held between 0 and half the shorter side: a 40 x 10 box asked for r = 8 gets
    // 5, which makes its ends half circles.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // A fresh sub-path keeps cairo from drawing a line from the previous point to the first arc.
    // The arcs run clockwise from the top right corner, and cairo adds the straight edges between
    // them.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    // A unit circle is drawn under a stretched matrix. Path points are transformed as they are
    // added, so restoring the matrix here keeps the shape but lets a later stroke have an even
    // width.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Canvas::polygon(const std::vector<Point>& pts) {
    if (pts.empty()) return;
    cairo_move_to(cr_, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr_, pts[i].x, pts[i].y);
    cairo_close_path(cr_);
}

void Canvas::smoothPolygon(const std::vector<Point>& p, double tension) {
    const size_t n = p.size();
    // Fewer than three points enclose no area to smooth, so they take the straight path, which
    // also copes with an empty list.
    if (n < 3) { polygon(p); return; }
    const double k = tension / 3.0;
    cairo_move_to(cr_, p[0].x, p[0].y);
    for (size_t i = 0; i < n; ++i) {
        // The neighbours wrap around the closed outline. Adding n before subtracting 1 keeps the
        // unsigned index from going below zero: with n = 5 and i = 0 it gives 4.
        const Point& p0 = p[(i + n - 1) % n];
        const Point& p1 = p[i];
        const Point& p2 = p[(i + 1) % n];
        const Point& p3 = p[(i + 2) % n];
        // The control points leave p1 and p2 parallel to the line between their neighbours, so
        // adjoining curves meet without a corner. At the default tension 0.5, k is 1/6: neighbours
        // 60 pixels apart move a control point by 10.
        cairo_curve_to(cr_, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k,
                       p2.x - (p3.x - p1.x) * k, p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
    }
    cairo_close_path(cr_);
}

void Canvas::star(double cx, double cy, int n, double ro, double ri, double rotationDeg) {
    std::vector<Point> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Angle 0 points right and y runs down, so -90 degrees puts the first point on top. With n
        // = 5 the ten points are 36 degrees apart, even ones on the outer radius.
        const double a = (rotationDeg - 90.0) * M_PI / 180.0 + i * M_PI / n;
        const double r = (i % 2 == 0) ? ro : ri;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts);
}

void Canvas::fill(const Paint& p, bool keepPath) {
    p.apply(cr_);
    keepPath ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
}

void Canvas::stroke(const Color& c, double width, bool keepPath) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr_, width);
    keepPath ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
}

void Canvas::fillOutlined(const Paint& p, const Color& outline, double width) {
    fill(p, true);
    // Either branch ends with an empty path; a leftover would join the next shape drawn.
    if (width > 0) stroke(outline, width);
    else clearPath();
}

void Canvas::clearPath() { cairo_new_path(cr_); }

namespace {
// Renders the shape filled with c into a scratch canvas just big enough for it and its blur,
// blurs it, and reports where its top-left belongs on the target. Empty shapes give nothing.
bool blurredShape(Canvas& target, const Shape& shape, double blurRadius, const Color& c, Canvas*& out, int& ox, int& oy) {
    cairo_t* cr = target.cr();
    // The shape is measured on the target itself, so a path the caller had begun there is lost.
    cairo_new_path(cr);
    shape(target);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    // On false, out is left as it was and there is nothing to delete.
    if (x2 <= x1 || y2 <= y1) return false;
    // The margin must hold the blur's spread: radius 8 gives 18 + 2 = 20 pixels a side, while
    // three passes of 5 reach 15.
    const int m = static_cast<int>(std::ceil(blurRadius * 2.2)) + 2;
    ox = static_cast<int>(std::floor(x1)) - m;
    oy = static_cast<int>(std::floor(y1)) - m;
    const int w = static_cast<int>(std::ceil(x2)) + m - ox, h = static_cast<int>(std::ceil(y2)) + m - oy;
    // Ownership passes to the caller, which deletes the canvas after compositing it.
    out = new Canvas(w, h);
    // The shape uses the target's coordinates; this shift brings (ox, oy) to the scratch canvas's
    // corner.
    cairo_translate(out->cr(), -ox, -oy);
    shape(*out);
    out->fill(c);
    cairo_identity_matrix(out->cr());
    out->blur(blurRadius);
    return true;
}
} // namespace

void Canvas::dropShadow(const Shape& shape, double dx, double dy, double blurRadius, const Color& c) {
    Canvas* tmp = nullptr;
    int ox = 0, oy = 0;
    if (!blurredShape(*this, shape, blurRadius, c, tmp, ox, oy)) return;
    // The shadow is painted over what is already there, so it has to be drawn before the shape
    // that casts it.
    draw(*tmp, ox + dx, oy + dy);
    delete tmp;
}

void Canvas::glow(const Shape& shape, double blurRadius, const Color& c, bool additive) {
    Canvas* tmp = nullptr;
    int ox = 0, oy = 0;
    if (!blurredShape(*this, shape, blurRadius, c, tmp, ox, oy)) return;
    additive ? drawAdditive(*tmp, ox, oy) : draw(*tmp, ox, oy);
    delete tmp;
}

void Canvas::bevelFill(const Shape& shape, const Paint& p, const Color& outline, double width, double highlight) {
    shape(*this);
    fill(p, true);
    // A light band: the shape clipped to itself, shifted down, subtracted. Cheap and reads as a top light.
    if (highlight > 0) {
        cairo_save(cr_);
        // The clip keeps the highlight inside the shape. The band is a white gradient that fades
        // out at half height: for a shape from y = 10 to 50 it ends at 30.
        cairo_clip_preserve(cr_);
        double x1, y1, x2, y2;
        cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
        cairo_new_path(cr_);
        Paint::vertical(y1, y1 + (y2 - y1) * 0.5, Color{1, 1, 1, highlight}, Color{1, 1, 1, 0}).apply(cr_);
        cairo_rectangle(cr_, x1, y1, x2 - x1, (y2 - y1) * 0.5);
        cairo_fill(cr_);
        cairo_restore(cr_);
        // The highlight's rectangle replaced the path, and cairo_restore does not bring a path
        // back, so the shape is built again for the outline.
        shape(*this);
    }
    if (width > 0) stroke(outline, width);
    else clearPath();
}

void Canvas::text(const std::string& s, double cx, double cy, double size, const Paint& fillPaint,
                  const Color& outline, double outlineWidth) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, Fonts::bold());
    cairo_set_font_size(cr_, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, s.c_str(), &te);
    // Centres the inked box, not the advance: with cx = 100, width 40 and bearing 2 the pen starts
    // at 78 and the ink spans 80 to 120.
    cairo_move_to(cr_, cx - te.width / 2 - te.x_bearing, cy - te.height / 2 - te.y_bearing);
    cairo_text_path(cr_, s.c_str());
    if (outlineWidth > 0) {
        cairo_set_source_rgba(cr_, outline.r, outline.g, outline.b, outline.a);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // double the width leaves outlineWidth showing outside.
        cairo_set_line_width(cr_, outlineWidth * 2);
        cairo_stroke_preserve(cr_);
    }
    fillPaint.apply(cr_);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

double Canvas::textWidth(const std::string& s, double size) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, Fonts::bold());
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, s.c_str(), &te);
    cairo_restore(cr_);
    return te.width;
}

void Canvas::draw(const Canvas& src, double x, double y, double scale, double alpha) {
    cairo_save(cr_);
    // Moving before scaling keeps (x, y) in this canvas's pixels, whatever the scale.
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, src.surf_, 0, 0);
    alpha >= 1.0 ? cairo_paint(cr_) : cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::drawCentered(const Canvas& src, double cx, double cy, double deg, double sx, double sy, double alpha) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_rotate(cr_, deg * M_PI / 180.0);
    cairo_scale(cr_, sx, sy);
    // Half the source's size is taken off so that rotation and scaling turn about its middle. With
    // y down, positive degrees run clockwise.
    cairo_set_source_surface(cr_, src.surf_, -src.w_ / 2.0, -src.h_ / 2.0);
    alpha >= 1.0 ? cairo_paint(cr_) : cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::drawAdditive(const Canvas& src, double x, double y, double alpha) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
    cairo_set_source_surface(cr_, src.surf_, x, y);
    alpha >= 1.0 ? cairo_paint(cr_) : cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::clear() {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

namespace {
// One box-blur pass of radius r over n samples spaced by `step` (in uint32 units), per channel.
void boxPass(uint32_t* line, int n, int step, int r, std::vector<uint32_t>& tmp) {
    if (r <= 0 || n <= 1) return;
    tmp.resize(n);
    // The samples are copied because the line is overwritten while the window still needs the old
    // values.
    for (int i = 0; i < n; ++i) tmp[i] = line[i * step];
    const int win = 2 * r + 1;
    uint32_t sum[4] = {0, 0, 0, 0};
    auto ch = [](uint32_t p, int c) { return (p >> (c * 8)) & 0xffu; };
    for (int i = -r; i <= r; ++i) {
        // Samples beyond the ends count as transparent, so a shape touching the border fades
        // there.
        const uint32_t p = (i >= 0 && i < n) ? tmp[i] : 0;
        for (int c = 0; c < 4; ++c) sum[c] += ch(p, c);
    }
    for (int i = 0; i < n; ++i) {
        uint32_t out = 0;
        // Adding half the window rounds to nearest: a sum of 5 over 3 samples gives 2.
        for (int c = 0; c < 4; ++c) out |= ((sum[c] + win / 2) / win) << (c * 8);
        line[i * step] = out;
        const int add = i + r + 1, rem = i - r;
        const uint32_t pa = add < n ? tmp[add] : 0;
        const uint32_t pr = rem >= 0 ? tmp[rem] : 0;
        // The difference may wrap below zero, but unsigned arithmetic brings the sum back to the
        // right value.
        for (int c = 0; c < 4; ++c) sum[c] += ch(pa, c) - ch(pr, c);
    }
}
} // namespace

void Canvas::blur(double radius) {
    if (radius < 0.5) return;
    cairo_surface_flush(surf_);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surf_));
    // The stride is in bytes and may exceed the row's width; divided by 4 it is the step from one
    // row to the next in pixels.
    const int st = cairo_image_surface_get_stride(surf_) / 4;
    // Three passes of r each give a blur of about the requested radius.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y) boxPass(px + y * st, w_, 1, r, tmp);
        for (int x = 0; x < w_; ++x) boxPass(px + x, h_, st, r, tmp);
    }
    // Cairo has to be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(surf_);
}

void Canvas::fade(double a) {
    // The copy is needed because the canvas cannot be cleared and still serve as its own source.
    Canvas tmp = clone();
    clear();
    draw(tmp, 0, 0, 1.0, a);
}

const uint8_t* Canvas::data() const {
    cairo_surface_flush(surf_);
    return cairo_image_surface_get_data(surf_);
}

int Canvas::stride() const { return cairo_image_surface_get_stride(surf_); }

uint32_t Canvas::pixel(int x, int y) const {
    // Nothing checks x and y, so callers keep them inside the canvas.
    return reinterpret_cast<const uint32_t*>(data() + static_cast<size_t>(y) * stride())[x];
}

Canvas Canvas::clone() const { return crop(0, 0, w_, h_); }

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    cairo_set_source_surface(out.cr_, surf_, -x, -y);
    // SOURCE copies alpha as it is, and parts outside this canvas come out transparent. OVER is
    // put back because the new canvas will be drawn on.
    cairo_set_operator(out.cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(out.cr_);
    cairo_set_operator(out.cr_, CAIRO_OPERATOR_OVER);
    return out;
}

} // namespace ag
