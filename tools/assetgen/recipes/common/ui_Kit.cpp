/*
 * Composes pictures from stacked layers: a path is set on the canvas, then filled or stroked, and
 * later layers cover earlier ones. Because of that, the order of the calls is part of each design,
 * with shadows and back shapes first and highlights and symbols last. Some functions create and
 * return a canvas of their own, while the draw functions paint into the caller's canvas around a
 * given centre. Measures in the small symbols are fractions of the radius or size passed in,
 * mostly with a lower limit on line widths so that outlines stay visible in tiny pictures.
 */
#include "common/ui_Kit.h"
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The canvas is larger than the button: 8 pixels on each side and 4 more at the bottom for the
// shadow, so 100 x 50 gives 116 x 70. A negative radius means 42% of the height, at most 34:
// height 50 gives 21, while height 100 would give 42 and is held at 34.
Canvas button(int w, int h, uint32_t top, uint32_t bottom, const std::string& text, double labelSize, double radius) {
    const double m = 8, r = radius < 0 ? std::min(h * 0.42, 34.0) : radius;
    Canvas c(w + 2 * static_cast<int>(m), h + 2 * static_cast<int>(m) + 4);
    auto shape = [&](Canvas& k) { k.roundRect(m, m, w, h, r); };
    c.dropShadow(shape, 0, 5, 5, Color{0, 0, 0, 0.45});
    // A darker lip under the face gives the button its thickness.
    c.roundRect(m, m + 5, w, h - 5, r);
    c.fillOutlined(Color::hex(bottom).darker(0.35), kInk, art::kOutline + 1);
    // The face is 6 shorter than the button, so the lip stays visible below it.
    c.bevelFill([&](Canvas& k) { k.roundRect(m, m, w, h - 6, r); }, Paint::vertical(m, m + h - 6, Color::hex(top), Color::hex(bottom)),
                kInk, art::kOutline + 1, 0.4);
    if (!text.empty()) {
        const double size = labelSize > 0 ? labelSize : h * 0.42;
        // The text is centred on the face, not on the full height, hence h - 6. A label size of
        // zero or less falls back to 42% of the button height.
        c.text(text, m + w / 2.0, m + (h - 6) / 2.0 + 1, size, Paint::vertical(m, m + h, Color::hex(0xffffff), Color::hex(0xfff2c0)), kInk, 4);
    }
    return c;
}

// For d = 100 the canvas is 116 x 120 with the centre at (58, 58) and r = 50. The symbol is drawn
// last, on top of the face, and gets the full r although the face itself has a radius of r - 2. An
// empty function leaves the button blank.
Canvas roundButton(int d, uint32_t top, uint32_t bottom, const std::function<void(Canvas&, double, double, double)>& symbol) {
    Canvas c(d + 16, d + 20);
    const double cx = (d + 16) / 2.0, cy = 8 + d / 2.0, r = d / 2.0;
    c.dropShadow([&](Canvas& k) { k.circle(cx, cy, r); }, 0, 5, 5, Color{0, 0, 0, 0.45});
    c.circle(cx, cy + 4, r);
    c.fillOutlined(Color::hex(bottom).darker(0.35), kInk, 4);
    c.bevelFill([&](Canvas& k) { k.circle(cx, cy, r - 2); }, Paint::vertical(cy - r, cy + r, Color::hex(top), Color::hex(bottom)), kInk, 4, 0.4);
    if (symbol) symbol(c, cx, cy, r);
    return c;
}

// The canvas adds 12 on each side and 4 more at the bottom, so the panel's own corner lies at (12,
// 12) and content placed on it has to allow for that.
Canvas panel(int w, int h, uint32_t top, uint32_t bottom, double radius) {
    const double m = 12;
    Canvas c(w + 2 * static_cast<int>(m), h + 2 * static_cast<int>(m) + 4);
    auto shape = [&](Canvas& k) { k.roundRect(m, m, w, h, radius); };
    c.dropShadow(shape, 0, 8, 10, Color{0, 0, 0, 0.5});
    c.roundRect(m, m, w, h, radius);
    c.fillOutlined(Paint::vertical(m, m + h, Color::hex(top), Color::hex(bottom)), kInk, 5);
    // The inner border sits 9 inside the edge, with its radius cut by 8 to follow the outer
    // corner: 26 gives 18. It never drops below 4.
    c.roundRect(m + 9, m + 9, w - 18, h - 18, std::max(4.0, radius - 8));
    c.stroke(Color::hex(top).lighter(0.45).withAlpha(0.75), 3);
    // A light band across the top edge.
    c.roundRect(m + 16, m + 14, w - 32, std::min(22.0, h * 0.08), 10);
    c.fill(Color{1, 1, 1, 0.16});
    return c;
}

Canvas title(const std::string& text, int w, int h, double size, uint32_t top, uint32_t bottom) {
    Canvas c(w, h);
    // This small canvas is just for measuring and never reaches the result.
    Canvas probe(4, 4);
    // The size drops in steps of 2 until the text leaves 24 pixels of the width free. The loop
    // stops once the size is 12 or less, so a very long text can still be wider than that.
    double s = size;
    while (s > 12 && probe.textWidth(text, s) > w - 24) s -= 2;
    // The shadow gets a canvas of its own so that the blur softens it alone and leaves the title
    // sharp.
    Canvas sh(w, h);
    sh.text(text, w / 2.0, h / 2.0, s, Color{0, 0, 0, 0.5}, Color{0, 0, 0, 0.5}, 10);
    sh.blur(4);
    c.draw(sh, 3, 5);
    c.text(text, w / 2.0, h / 2.0, s, Paint::vertical(h / 2.0 - s / 2, h / 2.0 + s / 2, Color::hex(top), Color::hex(bottom)), kInk,
           std::max(4.0, s * 0.12));
    return c;
}

// The gradient spans one text size around cy, so both colours show on the letters whatever the
// position.
void label(Canvas& c, const std::string& text, double cx, double cy, double size, uint32_t top, uint32_t bottom, double outline) {
    c.text(text, cx, cy, size, Paint::vertical(cy - size / 2, cy + size / 2, Color::hex(top), Color::hex(bottom)), kInk, outline);
}

// A darker disc, lowered by 12% of the radius, forms the rim, and the bright face covers most of
// it. The picture therefore reaches further down than up from cy.
void drawCoin(Canvas& c, double cx, double cy, double r) {
    c.circle(cx, cy + r * 0.12, r);
    c.fillOutlined(Color::hex(0xc87a10), kInk, std::max(2.0, r * 0.14));
    c.circle(cx, cy, r);
    // The gradient's centre is moved up and left, which puts the highlight there. The line width
    // has a floor: r = 10 would give 1.4 and is raised to 2.
    c.fillOutlined(Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.3, {{0, Color::hex(0xfff6b0)}, {0.55, Color::hex(kGold)}, {1, Color::hex(kGoldDeep)}}),
                   kInk, std::max(2.0, r * 0.14));
    c.circle(cx, cy, r * 0.66);
    c.stroke(Color::hex(0xc87a10), std::max(1.5, r * 0.1));
    c.text("$", cx, cy, r * 1.05, Color::hex(0xfff0a0), Color::hex(0xb06a08), std::max(1.0, r * 0.08));
}

void drawDiamond(Canvas& c, double cx, double cy, double r) {
    const std::vector<ag::Point> outer = {{cx - r, cy - r * 0.3}, {cx - r * 0.55, cy - r * 0.8}, {cx + r * 0.55, cy - r * 0.8},
                                          {cx + r, cy - r * 0.3}, {cx, cy + r}};
    c.polygon(outer);
    c.fillOutlined(Paint::vertical(cy - r, cy + r, Color::hex(0xb8f4ff), Color::hex(0x1a9ae8)), kInk, std::max(2.0, r * 0.13));
    // The lower facet shares its corners with the outer shape, and the white one touches the top
    // edge.
    c.polygon({{cx - r, cy - r * 0.3}, {cx + r, cy - r * 0.3}, {cx, cy + r}});
    c.fill(Color::hex(0x3ab8f8, 0.55));
    c.polygon({{cx - r * 0.55, cy - r * 0.8}, {cx - r * 0.2, cy - r * 0.3}, {cx, cy - r * 0.8}});
    c.fill(Color{1, 1, 1, 0.65});
    // The facets reach the outer edge, so the ink line is stroked again over them.
    c.polygon(outer);
    c.stroke(kInk, std::max(2.0, r * 0.13));
}

// An unlit star has the same shape in greys and lacks the small highlight, so both states can be
// swapped in place.
void drawStar(Canvas& c, double cx, double cy, double r, bool lit) {
    c.star(cx, cy + r * 0.1, 5, r, r * 0.48);
    if (lit) c.fillOutlined(Paint::vertical(cy - r, cy + r, Color::hex(0xfff8b0), Color::hex(kGoldDeep)), kInk, std::max(2.0, r * 0.14));
    else c.fillOutlined(Paint::vertical(cy - r, cy + r, Color::hex(0x7a8098), Color::hex(0x3a3e50)), kInk, std::max(2.0, r * 0.14));
    if (lit) {
        c.star(cx - r * 0.12, cy - r * 0.05, 5, r * 0.45, r * 0.2);
        c.fill(Color{1, 1, 1, 0.5});
    }
}

void drawLock(Canvas& c, double cx, double cy, double s) {
    // The shackle comes before the body, which then hides its lower end. The wide ink stroke under
    // the narrower grey one leaves a dark edge along both sides.
    c.roundRect(cx - s * 0.32, cy - s * 0.55, s * 0.64, s * 0.6, s * 0.3);
    c.stroke(kInk, s * 0.22);
    c.roundRect(cx - s * 0.32, cy - s * 0.55, s * 0.64, s * 0.6, s * 0.3);
    c.stroke(Color::hex(0xc8ccd8), s * 0.11);
    c.roundRect(cx - s * 0.5, cy - s * 0.15, s, s * 0.72, s * 0.12);
    c.fillOutlined(Paint::vertical(cy - s * 0.15, cy + s * 0.57, Color::hex(0xffd860), Color::hex(0xd08010)), kInk, std::max(2.5, s * 0.08));
    c.circle(cx, cy + s * 0.14, s * 0.1);
    c.fill(kInk);
    c.rect(cx - s * 0.04, cy + s * 0.14, s * 0.08, s * 0.2);
    c.fill(kInk);
}

void drawLuckyCoin(Canvas& c, double cx, double cy, double r) {
    c.circle(cx, cy + r * 0.12, r);
    c.fillOutlined(Color::hex(0x1a7a30), kInk, std::max(2.0, r * 0.14));
    c.circle(cx, cy, r);
    c.fillOutlined(Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.3, {{0, Color::hex(0xd0ffb0)}, {0.6, Color::hex(0x4ad860)}, {1, Color::hex(0x1a8a30)}}),
                   kInk, std::max(2.0, r * 0.14));
    for (int i = 0; i < 4; ++i) { // a four-leaf clover
        // The leaves sit on the diagonals, at 45, 135, 225 and 315 degrees.
        const double a = i * kPi / 2 + kPi / 4;
        c.circle(cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3, r * 0.26);
        c.fillOutlined(Color::hex(0xf4fff0), Color::hex(0x1a6a28), std::max(1.0, r * 0.06));
    }
}

void drawCup(Canvas& c, double cx, double cy, double s, uint32_t metal) {
    const Paint p = Paint::vertical(cy - s * 0.5, cy + s * 0.5, Color::hex(metal).lighter(0.5), Color::hex(metal).darker(0.25));
    // Both handles are stroked in ink first and then thinner in metal, which leaves them outlined.
    // The bowl is drawn afterwards and covers their inner parts.
    c.ellipse(cx - s * 0.38, cy - s * 0.22, s * 0.16, s * 0.18);
    c.stroke(kInk, s * 0.1);
    c.ellipse(cx + s * 0.38, cy - s * 0.22, s * 0.16, s * 0.18);
    c.stroke(kInk, s * 0.1);
    c.ellipse(cx - s * 0.38, cy - s * 0.22, s * 0.16, s * 0.18);
    c.stroke(Color::hex(metal), s * 0.05);
    c.ellipse(cx + s * 0.38, cy - s * 0.22, s * 0.16, s * 0.18);
    c.stroke(Color::hex(metal), s * 0.05);
    c.polygon({{cx - s * 0.36, cy - s * 0.45}, {cx + s * 0.36, cy - s * 0.45}, {cx + s * 0.26, cy + s * 0.02}, {cx + s * 0.08, cy + s * 0.14},
               {cx + s * 0.08, cy + s * 0.3}, {cx - s * 0.08, cy + s * 0.3}, {cx - s * 0.08, cy + s * 0.14}, {cx - s * 0.26, cy + s * 0.02}});
    c.fillOutlined(p, kInk, std::max(2.5, s * 0.05));
    c.roundRect(cx - s * 0.28, cy + s * 0.28, s * 0.56, s * 0.18, s * 0.05);
    c.fillOutlined(p, kInk, std::max(2.5, s * 0.05));
    c.star(cx, cy - s * 0.2, 5, s * 0.13, s * 0.06);
    c.fill(Color{1, 1, 1, 0.8});
}

void drawGear(Canvas& c, double cx, double cy, double r, uint32_t colour) {
    std::vector<ag::Point> pts;
    // The 32 points are 11.25 degrees apart. In each group of four, two lie on the outer radius
    // and two at 76% of it, which makes eight teeth.
    for (int i = 0; i < 32; ++i) {
        const double a = i * kPi / 16;
        const double rr = (i % 4 < 2) ? r : r * 0.76;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    c.polygon(pts);
    c.fillOutlined(Paint::vertical(cy - r, cy + r, Color::hex(colour).lighter(0.4), Color::hex(colour).darker(0.2)), kInk, std::max(2.0, r * 0.12));
    c.circle(cx, cy, r * 0.32);
    c.fillOutlined(Color::hex(0x2a2e40), kInk, std::max(2.0, r * 0.1));
}

void drawArrow(Canvas& c, double cx, double cy, double s, uint32_t top, uint32_t bottom) {
    // The fourth point lies inside the back edge and cuts the notch that makes this a chevron
    // instead of a triangle.
    c.polygon({{cx - s * 0.45, cy - s * 0.5}, {cx + s * 0.5, cy}, {cx - s * 0.45, cy + s * 0.5}, {cx - s * 0.2, cy}});
    c.fillOutlined(Paint::vertical(cy - s * 0.5, cy + s * 0.5, Color::hex(top), Color::hex(bottom)), kInk, std::max(3.0, s * 0.08));
}

Canvas coin(int size) {
    Canvas c(size, size);
    // The centre is raised by 4% of the size to make room for the lowered rim: at size 100 the
    // face is centred at y = 46 with r = 42, and the rim disc ends at about 93.
    drawCoin(c, size / 2.0, size / 2.0 - size * 0.04, size * 0.42);
    return c;
}

Canvas diamond(int size) {
    Canvas c(size, size);
    drawDiamond(c, size / 2.0, size / 2.0, size * 0.42);
    return c;
}

void fillVertical(Canvas& c, uint32_t top, uint32_t bottom) {
    c.rect(0, 0, c.width(), c.height());
    c.fill(Paint::vertical(0, c.height(), Color::hex(top), Color::hex(bottom)));
}

void sprinkle(Canvas& c, uint32_t seed, int count, double rMin, double rMax, const Color& colour) {
    art::Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The generator is read in a fixed order, x, y, radius and then opacity, so the same seed
        // repeats the same spots. Adding or reordering a read changes every later spot.
        const double x = rng.range(0, c.width()), y = rng.range(0, c.height()), r = rng.range(rMin, rMax);
        c.circle(x, y, r);
        // Each spot takes 30% to 100% of the given colour's own alpha.
        c.fill(colour.withAlpha(colour.a * rng.range(0.3, 1.0)));
    }
}

} // namespace ui
