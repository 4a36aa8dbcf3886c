/*
 * Paints the vehicles, explosions and glows that recipes share, along with the ink-outlined fill
 * and metal gradient they are built from. Each picture function returns a new canvas whose parts
 * are sized as fractions of the requested size, and later parts paint over earlier ones, so the
 * drawing order is the layering. A vehicle is drawn nose up, turned if asked, and only then given
 * its shadow. An explosion is drawn one frame at a time from a progress value and a seed, with
 * nothing kept between calls.
 */
#include "Style.h"
#include <algorithm>
#include <cmath>

namespace art {

// The shape callback may run twice, once for the shadow and once for the fill, so it should only
// lay down a path. The shadow goes first to end up underneath, at 60% of the shared offset and
// blur.
void solid(Canvas& c, const ag::Shape& shape, const Paint& fill, double outline, bool shadow) {
    if (shadow) c.dropShadow(shape, kShadowDx * 0.6, kShadowDy * 0.6, kShadowBlur * 0.6, kShadow);
    shape(c);
    c.fillOutlined(fill, kInk, outline);
}

// Dark edges around a highlight at 35% make a flat shape look like a cylinder lit from the left.
// x0 and x1 are canvas positions and should match the sides of the shape: from 100 to 200 the
// brightest line is at 135.
Paint metal(double x0, double x1, const Color& base) {
    return Paint::linear(x0, 0, x1, 0, {{0, base.darker(0.35)}, {0.35, base.lighter(0.35)}, {0.6, base}, {1, base.darker(0.45)}});
}

namespace {
void wheel(Canvas& c, double x, double y, double w, double h) {
    c.roundRect(x, y, w, h, w * 0.35);
    c.fillOutlined(Paint::linear(x, 0, x + w, 0, {{0, Color::hex(0x15161c)}, {0.5, Color::hex(0x3a3d48)}, {1, Color::hex(0x15161c)}}), kInk, 2);
    for (int i = 1; i < 4; ++i) { c.rect(x + 2, y + i * h / 4 - 1, w - 4, 2); c.fill(Color::hex(0x55596a)); }
}
} // namespace

// Parts are placed inside the body box x0, y0, w, h with the nose at y0. The box leaves 0.6 of the
// inset above and a full inset below: inset 10 and height 176 give y0 = 6, h = 160 and 10 free at
// the bottom.
Canvas vehicle(const VehicleSpec& s) {
    Canvas out(s.width, s.height);
    Canvas car(s.width, s.height);
    const double in = s.inset;
    const double x0 = in, y0 = in * 0.6, w = s.width - 2 * in, h = s.height - in * 1.6;
    const double cx = s.width / 2.0;
    Rng r(s.seed);

    const bool boxy = s.body == Body::Van || s.body == Body::Truck || s.body == Body::Bus || s.body == Body::Tanker || s.body == Body::Armored;
    const double corner = boxy ? w * 0.16 : w * 0.32;
    // Wheels peek out at the sides.
    const double ww = std::max(8.0, w * 0.14), wh = std::max(18.0, h * 0.16);
    const std::vector<double> axles = (s.body == Body::Bus || s.body == Body::Tanker || s.body == Body::Truck)
                                          ? std::vector<double>{0.18, 0.62, 0.8}
                                          : std::vector<double>{0.2, 0.74};
    // Wheels are painted before the body, which hides their inner part. About 35% of each lies
    // outside the box: with w = 100 a wheel is 14 wide and 4.9 of it sticks out.
    for (double a : axles) {
        wheel(car, x0 - ww * 0.35, y0 + h * a - wh / 2, ww, wh);
        wheel(car, x0 + w - ww * 0.65, y0 + h * a - wh / 2, ww, wh);
    }
    // Lays down the outline only; bevelFill paints it. The other types get a plain rounded box,
    // using the corner radius chosen above.
    auto bodyShape = [&](Canvas& k) {
        if (s.body == Body::Sport || s.body == Body::Buggy) {
            // Tapered nose and wide hips.
            k.smoothPolygon({{cx, y0}, {x0 + w * 0.86, y0 + h * 0.06}, {x0 + w, y0 + h * 0.3}, {x0 + w, y0 + h * 0.85},
                             {x0 + w * 0.8, y0 + h}, {x0 + w * 0.2, y0 + h}, {x0, y0 + h * 0.85}, {x0, y0 + h * 0.3},
                             {x0 + w * 0.14, y0 + h * 0.06}}, 0.35);
        } else {
            k.roundRect(x0 + 2, y0, w - 4, h, corner);
        }
    };
    const Color p = s.paint;
    car.bevelFill(bodyShape, Paint::linear(x0, 0, x0 + w, 0, {{0, p.darker(0.25)}, {0.3, p.lighter(0.15)}, {0.55, p}, {1, p.darker(0.35)}}), kInk, kOutline, 0.25);

    auto glass = Paint::linear(0, y0, 0, y0 + h, {{0, Color::hex(0x9fd8ff)}, {1, Color::hex(0x2c5b8a)}});
    switch (s.body) {
    case Body::Truck:
    case Body::Tanker: {
        // Cab in front, load behind.
        const double cabH = h * 0.26;
        car.roundRect(x0 + w * 0.12, y0 + cabH * 0.25, w * 0.76, cabH * 0.4, 5);
        car.fillOutlined(glass, kInk, 2);
        car.rect(x0 + 2, y0 + cabH + 2, w - 4, 4);
        car.fill(kInk);
        if (s.body == Body::Tanker) {
            // The load starts 10 below the cab line, and the 16 taken from its height leaves 6
            // free at the rear for the tail lights. The truck's box uses the same numbers.
            const double ty = y0 + cabH + 10, th = h - cabH - 16;
            car.roundRect(x0 + w * 0.08, ty, w * 0.84, th, w * 0.4);
            car.fillOutlined(metal(x0 + w * 0.08, x0 + w * 0.92, s.accent), kInk, kOutline);
            for (int i = 1; i < 4; ++i) { car.rect(x0 + w * 0.1, ty + th * i / 4.0 - 2, w * 0.8, 4); car.fill(s.accent.darker(0.4)); }
            // Hazard diamond.
            car.polygon({{cx, ty + th * 0.5 - 14}, {cx + 14, ty + th * 0.5}, {cx, ty + th * 0.5 + 14}, {cx - 14, ty + th * 0.5}});
            car.fillOutlined(Color::hex(0xffcc00), kInk, 2);
        } else {
            car.roundRect(x0 + w * 0.06, y0 + cabH + 10, w * 0.88, h - cabH - 16, 6);
            car.fillOutlined(Paint::vertical(y0 + cabH, y0 + h, s.accent.lighter(0.2), s.accent.darker(0.2)), kInk, kOutline);
            for (int i = 1; i < 5; ++i) { car.rect(x0 + w * 0.1, y0 + cabH + 10 + (h - cabH - 16) * i / 5.0, w * 0.8, 2); car.fill(s.accent.darker(0.35)); }
        }
        break;
    }
    case Body::Bus:
    case Body::Van: {
        car.roundRect(x0 + w * 0.12, y0 + h * 0.05, w * 0.76, h * 0.1, 5);
        car.fillOutlined(glass, kInk, 2);
        const int n = s.body == Body::Bus ? 6 : 2;
        for (int i = 0; i < n; ++i) {
            for (double side : {0.0, 1.0}) {
                // side is 0 or 1 and mirrors the pane: 3 to 9 from the left edge, or 9 to 3 from
                // the right. The rows share 70% of the length with gaps of 6, so a bus with h =
                // 280 gets six panes about 26.7 long.
                car.rect(x0 + 3 + side * (w - 12), y0 + h * (0.22 + i * 0.7 / n), 6, h * 0.7 / n - 6);
                car.fill(Color::hex(0x3d7bb0));
            }
        }
        car.roundRect(x0 + w * 0.2, y0 + h * 0.3, w * 0.6, h * 0.55, 8);
        car.fillOutlined(Paint::vertical(y0, y0 + h, s.accent.lighter(0.25), s.accent), kInk, 2);
        if (s.body == Body::Bus) { // roof vents
            for (int i = 0; i < 3; ++i) { car.roundRect(cx - 10, y0 + h * (0.38 + i * 0.15), 20, 14, 3); car.fillOutlined(s.accent.darker(0.2), kInk, 1.5); }
        }
        break;
    }
    default: {
        // Windscreen, roof, rear window.
        const double fy = y0 + h * (s.body == Body::Sport ? 0.3 : 0.24);
        car.smoothPolygon({{x0 + w * 0.18, fy + h * 0.12}, {cx, fy - h * 0.015}, {x0 + w * 0.82, fy + h * 0.12}, {x0 + w * 0.76, fy + h * 0.2}, {x0 + w * 0.24, fy + h * 0.2}}, 0.2);
        car.fillOutlined(glass, kInk, 2);
        const double roofY = fy + h * 0.2, roofH = h * (s.body == Body::Sport ? 0.22 : 0.3);
        car.roundRect(x0 + w * 0.2, roofY, w * 0.6, roofH, 8);
        car.fillOutlined(Paint::vertical(roofY, roofY + roofH, p.lighter(0.2), p.darker(0.1)), kInk, 2);
        car.roundRect(x0 + w * 0.24, roofY + roofH + 2, w * 0.52, h * 0.08, 5);
        car.fillOutlined(Paint::vertical(roofY + roofH, roofY + roofH + h * 0.08, Color::hex(0x2c5b8a), Color::hex(0x9fd8ff)), kInk, 2);
        if (s.body == Body::Police) {
            // Light bar across the roof: red and blue.
            const double ly = roofY + roofH * 0.35;
            car.roundRect(x0 + w * 0.14, ly, w * 0.36, 12, 4);
            car.fillOutlined(Color::hex(0xff2a2a), kInk, 2);
            car.roundRect(x0 + w * 0.5, ly, w * 0.36, 12, 4);
            car.fillOutlined(Color::hex(0x2a6bff), kInk, 2);
            car.glow([&](Canvas& k) { k.circle(x0 + w * 0.3, ly + 6, 10); }, 8, Color::hex(0xff3030, 0.8), true);
            car.glow([&](Canvas& k) { k.circle(x0 + w * 0.7, ly + 6, 10); }, 8, Color::hex(0x3080ff, 0.8), true);
        }
        if (s.body == Body::Armored) {
            for (int i = 0; i < 4; ++i) { car.circle(x0 + 8, y0 + h * (0.2 + i * 0.2), 2.5); car.fill(kInk); car.circle(x0 + w - 8, y0 + h * (0.2 + i * 0.2), 2.5); car.fill(kInk); }
        }
        break;
    }
    }
    if (s.stripes) {
        // Two runs per stripe, over the front 22% and from 82% to 99% of the length, leave the
        // middle of the vehicle bare.
        for (double off : {-0.09, 0.05}) {
            car.rect(cx + off * w, y0 + 3, w * 0.04 + 2, h * 0.22);
            car.fill(s.accent);
            car.rect(cx + off * w, y0 + h * 0.82, w * 0.04 + 2, h * 0.17);
            car.fill(s.accent);
        }
    }
    // Head lights at the front, tail lights at the back.
    for (double side : {0.2, 0.8}) {
        car.ellipse(x0 + w * side, y0 + 6, w * 0.1, 4);
        car.fillOutlined(Color::hex(0xfffbe0), kInk, 1.5);
        car.roundRect(x0 + w * side - w * 0.09, y0 + h - 7, w * 0.18, 5, 2);
        car.fillOutlined(Color::hex(0xff3b3b), kInk, 1.5);
    }
    if (s.spoiler) {
        car.roundRect(x0 - 2, y0 + h - 18, w + 4, 12, 4);
        car.fillOutlined(Paint::vertical(y0 + h - 18, y0 + h - 6, s.accent.lighter(0.2), s.accent.darker(0.3)), kInk, 2.5);
    }
    (void)r;
    // Half a turn, not a vertical mirror, so the car keeps its own left and right: the red police
    // light, drawn on the left, ends up on the right of the picture. It has to precede the shadow,
    // or the shadow would turn too.
    if (s.facingDown) {
        Canvas flipped(s.width, s.height);
        flipped.drawCentered(car, s.width / 2.0, s.height / 2.0, 180);
        car = std::move(flipped);
    }
    // The shadow falls down-right, whichever way the car faces.
    Canvas shadow = car.clone();
    cairo_t* cr = shadow.cr();
    // IN keeps the black paint only where the copy already has coverage, which turns the car into
    // a flat silhouette at the shadow's strength. It works on a clone because the coloured car is
    // still drawn on top.
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    cairo_set_source_rgba(cr, 0, 0, 0, kShadow.a);
    cairo_paint(cr);
    shadow.blur(kShadowBlur);
    out.draw(shadow, kShadowDx, kShadowDy);
    out.draw(car, 0, 0);
    return out;
}

// t is the progress from 0 to 1. Frames of one blast should share a seed, so that puffs, blobs and
// sparks keep their directions. The random draws must stay in the same order: the fire's are
// skipped only from t = 0.8, after the sparks have ended at 0.6, so no spark ever jumps.
Canvas explosionFrame(int size, double t, uint32_t seed, const Color& hot, const Color& mid, const Color& cool) {
    Canvas c(size, size);
    Rng r(seed);
    const double cx = size / 2.0, cy = size / 2.0, R = size * 0.46;
    // It bursts at a third of its size on the first frame and is near full size by a third of
    // the way: a blast starts with a punch, not a growing dot.
    const double grow = 0.35 + 0.65 * (1 - std::pow(1 - std::min(1.0, t * 1.8), 2));
    // Fades the smoke alone: full until 0.55, half at 0.775, gone at 1.
    const double fadeOut = t < 0.55 ? 1.0 : std::max(0.0, 1 - (t - 0.55) / 0.45);
    // Smoke puffs that linger and darken.
    for (int i = 0; i < 9; ++i) {
        const double a = r.range(0, 2 * M_PI), d = r.range(0.25, 0.7) * R * grow;
        const double pr = R * r.range(0.22, 0.36) * (0.6 + 0.6 * grow);
        const double smokeA = std::clamp(t * 2.0, 0.0, 1.0) * fadeOut * 0.85;
        c.circle(cx + std::cos(a) * d, cy + std::sin(a) * d - t * size * 0.05, pr);
        c.fill(Paint::radial(cx + std::cos(a) * d, cy + std::sin(a) * d, pr, {{0, Color::hex(0x3e3a44, smokeA)}, {1, Color::hex(0x1e1b22, 0)}}));
    }
    // Fire ball: a lumpy outline made of overlapping blobs, hot core fading to the cool rim.
    const double fire = std::max(0.0, 1 - t * 1.25);
    if (fire > 0) {
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * M_PI / 7 + r.range(-0.3, 0.3), d = R * 0.35 * grow;
            const double br = R * (0.45 + r.range(0, 0.15)) * grow;
            const double bx = cx + std::cos(a) * d, by = cy + std::sin(a) * d;
            c.circle(bx, by, br);
            c.fill(Paint::radial(bx, by, br, {{0, mid.withAlpha(fire)}, {0.7, cool.withAlpha(fire * 0.9)}, {1, cool.withAlpha(0)}}));
        }
        // Grows with the blast but shrinks as the fire dies, down to half: 0.19 of R at t = 0,
        // about 0.39 at 0.4.
        const double core = R * 0.55 * grow * (0.5 + fire * 0.5);
        c.glow([&](Canvas& k) { k.circle(cx, cy, core); }, core * 0.5, hot.withAlpha(fire), true);
        c.circle(cx, cy, core);
        c.fill(Paint::radial(cx, cy, core, {{0, Color{1, 1, 0.95, fire}}, {0.5, hot.withAlpha(fire)}, {1, mid.withAlpha(0)}}));
    }
    // The first frame flashes over the core (brief: a slowed battle holds each frame long).
    if (t < 0.1) {
        const double f = 0.7 * (1 - t / 0.1);
        // Not scaled by grow, so at t = 0 the flash reaches three times as far as the core.
        const double fr = R * 0.6;
        c.circle(cx, cy, fr);
        c.fill(Paint::radial(cx, cy, fr, {{0, Color{1, 1, 1, f}}, {0.5, Color{1, 1, 0.85, 0.6 * f}}, {1, hot.withAlpha(0)}}));
    }
    // Sparks fly out early.
    if (t < 0.6) {
        for (int i = 0; i < 12; ++i) {
            // Sparks move out from 0.3 R at the start to 0.9 R at t = 0.5, each scaled by its own
            // factor. The streak points back to the centre like a trail.
            const double a = r.range(0, 2 * M_PI), d = R * (0.3 + t * 1.2) * r.range(0.7, 1.0);
            const double sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d;
            cairo_move_to(c.cr(), sx, sy);
            cairo_line_to(c.cr(), sx - std::cos(a) * size * 0.06, sy - std::sin(a) * size * 0.06);
            c.stroke(hot.withAlpha(1 - t / 0.6), 3);
        }
    }
    return c;
}

Canvas glowDot(int size, const Color& core, const Color& rim) {
    Canvas c(size, size);
    c.circle(size / 2.0, size / 2.0, size / 2.0);
    // White takes the core's alpha, so a translucent core has no opaque centre. At size 100 the
    // core colour is reached 12.5 from the centre, the rim colour at 30, and the dot is fully
    // clear at 50, just as it meets the canvas edge.
    c.fill(Paint::radial(size / 2.0, size / 2.0, size / 2.0, {{0, Color{1, 1, 1, core.a}}, {0.25, core}, {0.6, rim}, {1, rim.withAlpha(0)}}));
    return c;
}

} // namespace art
