// Roadside scenery ("decorate.plist"), drawn as seen on the right verge: the game anchors a
// picture's right edge at x 840 (left verge: mirrored, left edge at -120), so the left ~120
// points of each picture reach onto the screen and that is where the detail goes. Kinds 1..12
// stand beside the road; 21..25 are the overhead partners drawn above the car (tree crowns,
// lamp arms, sign gantries) and stay light so they never hide what is on the road.
#include "common/Style.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

void crown(Canvas& c, double cx, double cy, double r, const Color& col, uint32_t seed) {
    art::Rng rng(seed);
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * M_PI / 10, d = r * rng.range(0.82, 1.05);
        pts.push_back({cx + std::cos(a) * d, cy + std::sin(a) * d});
    }
    art::solid(c, [&](Canvas& k) { k.smoothPolygon(pts, 0.5); }, Paint::radial(cx - r * 0.35, cy - r * 0.35, r * 1.5, {{0, col.lighter(0.35)}, {0.7, col}, {1, col.darker(0.35)}}));
    c.circle(cx - r * 0.3, cy - r * 0.3, r * 0.28);
    c.fill(col.lighter(0.3).withAlpha(0.6));
}

void roof(Canvas& c, double x, double y, double w, double h, const Color& col) {
    art::solid(c, [&](Canvas& k) { k.rect(x, y, w, h); }, col);
    c.rect(x + 8, y + 8, w - 16, h - 16);
    c.stroke(col.darker(0.25), 3);
    // Vents and an air conditioner box on the roof.
    c.roundRect(x + 16, y + h * 0.2, 30, 22, 3);
    c.fillOutlined(Color::hex(0xb8bcc4), art::kInk, 2);
    c.circle(x + 30, y + h * 0.7, 10);
    c.fillOutlined(Color::hex(0x8a8f99), art::kInk, 2);
}

Canvas deco(int kind) {
    switch (kind) {
    case 1: { Canvas c(220, 220); crown(c, 70, 70, 55, Color::hex(0x3f9a3a), 1); crown(c, 80, 160, 48, Color::hex(0x4fb048), 2); return c; }
    case 2: { Canvas c(240, 260); roof(c, 10, 10, 220, 240, Color::hex(0x8a6a5a)); return c; }
    case 3: { Canvas c(200, 180); // a house with a gabled roof
        art::solid(c, [](Canvas& k) { k.rect(10, 10, 180, 160); }, Color::hex(0xc8503a));
        c.rect(10, 88, 180, 4); c.fill(Color::hex(0x7a2a1a));
        for (int i = 0; i < 6; ++i) { c.rect(10, 18 + i * 26, 180, 2); c.fill(Color::hex(0x9a3a2a)); }
        return c; }
    case 4: { Canvas c(220, 90); // billboard facing the road
        art::solid(c, [](Canvas& k) { k.roundRect(10, 20, 200, 50, 4); }, Color::hex(0x2a2e38));
        c.roundRect(16, 26, 100, 38, 3); c.fill(Paint::linear(16, 0, 116, 0, {{0, Color::hex(0xff4a6a)}, {1, Color::hex(0xffb03a)}}));
        c.text("GO!", 66, 45, 22, Color::hex(0xffffff), art::kInk, 2);
        return c; }
    case 5: { Canvas c(230, 200); // fuel station canopy
        art::solid(c, [](Canvas& k) { k.roundRect(10, 10, 210, 180, 10); }, Color::hex(0xf2f2f2));
        c.rect(10, 10, 60, 180); c.fill(Color::hex(0xe0302a));
        c.roundRect(10, 10, 210, 180, 10); c.stroke(art::kInk, 3);
        return c; }
    case 6: { Canvas c(200, 170); art::Rng r(6); // rocks
        for (int i = 0; i < 4; ++i) { const double x = 40 + r.range(0, 60), y = 30 + i * 35, rad = r.range(18, 30);
            art::solid(c, [&](Canvas& k) { k.smoothPolygon({{x - rad, y}, {x - rad * 0.3, y - rad * 0.8}, {x + rad * 0.8, y - rad * 0.5}, {x + rad, y + rad * 0.4}, {x, y + rad * 0.8}}, 0.3); },
                       Paint::radial(x - 8, y - 8, rad * 1.4, {{0, Color::hex(0xb0a898)}, {1, Color::hex(0x6a6458)}})); }
        return c; }
    case 7: { Canvas c(180, 200); // bushes
        for (int i = 0; i < 4; ++i) crown(c, 40 + (i % 2) * 40, 35 + i * 42, 28, Color::hex(i % 2 ? 0x2f8a3a : 0x3aa04a), 70u + i);
        return c; }
    case 8: { Canvas c(200, 120); // street lamp reaching towards the road
        art::solid(c, [](Canvas& k) { k.roundRect(20, 54, 140, 10, 4); }, art::metal(0, 200, Color::hex(0x8a8f99)));
        c.glow([](Canvas& k) { k.circle(26, 59, 16); }, 12, Color::hex(0xfff0a0, 0.8), true);
        c.roundRect(14, 50, 26, 18, 6); c.fillOutlined(Color::hex(0xfff6c8), art::kInk, 2);
        c.circle(160, 59, 12); c.fillOutlined(Color::hex(0x5a5f6b), art::kInk, 2.5);
        return c; }
    case 9: { Canvas c(200, 220); // pines
        for (int i = 0; i < 3; ++i) { const double x = 60 + (i % 2) * 40, y = 50 + i * 60;
            art::solid(c, [&](Canvas& k) { k.star(x, y, 8, 44, 24); }, Paint::radial(x - 8, y - 8, 50, {{0, Color::hex(0x4a9a5a)}, {1, Color::hex(0x1f5a34)}})); }
        return c; }
    case 10: { Canvas c(230, 240); // parking lot with a parked car
        art::solid(c, [](Canvas& k) { k.rect(10, 10, 210, 220); }, Color::hex(0x50555f));
        for (int i = 0; i < 4; ++i) { c.rect(20, 20 + i * 55, 80, 3); c.fill(Color::hex(0xf0f0f0)); }
        art::VehicleSpec s; s.width = 84; s.height = 60; s.inset = 6; s.paint = Color::hex(0x3a8ae0);
        s.width = 60; s.height = 96;
        Canvas v = art::vehicle(s); c.drawCentered(v, 60, 75, 90);
        return c; }
    case 11: { Canvas c(200, 200); // water tower
        art::solid(c, [](Canvas& k) { k.circle(90, 100, 70); }, Paint::radial(70, 80, 90, {{0, Color::hex(0xd8e0ea)}, {1, Color::hex(0x7a8aa0)}}));
        c.circle(90, 100, 40); c.stroke(Color::hex(0x5a6a80), 3);
        c.circle(90, 100, 10); c.fillOutlined(Color::hex(0x5a6a80), art::kInk, 2);
        return c; }
    default: { Canvas c(230, 220); // 12: stacked containers
        const uint32_t cols[] = {0xd0402a, 0x2a6ad0, 0xe0a020};
        for (int i = 0; i < 3; ++i) {
            art::solid(c, [&](Canvas& k) { k.rect(10 + (i % 2) * 10, 10 + i * 68, 200, 62); }, Color::hex(cols[i]));
            for (int s = 0; s < 12; ++s) { c.rect(16 + (i % 2) * 10 + s * 16, 14 + i * 68, 5, 54); c.fill(Color::hex(cols[i]).darker(0.2)); }
        }
        return c; }
    }
}

Canvas overhead(int kind) {
    switch (kind) {
    case 21: case 22: { // tree crowns hanging over the road edge
        Canvas c(300, 240);
        crown(c, 110, 110, 90, Color::hex(kind == 21 ? 0x3f9a3a : 0x5aa03a, 0.92), 21u + kind);
        crown(c, 60, 170, 50, Color::hex(0x4fb048, 0.92), 31u + kind);
        return c;
    }
    case 23: { // a lamp arm
        Canvas c(320, 60);
        art::solid(c, [](Canvas& k) { k.roundRect(30, 24, 280, 10, 4); }, art::metal(0, 320, Color::hex(0x9aa0aa)));
        c.glow([](Canvas& k) { k.circle(36, 29, 18); }, 14, Color::hex(0xfff0a0, 0.7), true);
        c.roundRect(20, 18, 34, 22, 8); c.fillOutlined(Color::hex(0xfff6c8), art::kInk, 2);
        return c;
    }
    default: { // 24, 25: a sign gantry arm with a lane sign
        Canvas c(300, 90);
        art::solid(c, [](Canvas& k) { k.rect(20, 36, 270, 16); }, art::metal(0, 300, Color::hex(0x8a8f99)));
        for (int i = 0; i < 9; ++i) { cairo_move_to(c.cr(), 24 + i * 30, 36); cairo_line_to(c.cr(), 39 + i * 30, 52); c.stroke(Color::hex(0x5a5f6b), 2); }
        art::solid(c, [](Canvas& k) { k.roundRect(20, 10, 120, 68, 6); }, Color::hex(kind == 24 ? 0x1f7a3a : 0x2a5ab0));
        c.polygon({{80, 22}, {100, 44}, {88, 44}, {88, 66}, {72, 66}, {72, 44}, {60, 44}});
        c.fill(Color::hex(0xffffff));
        return c;
    }
    }
}

} // namespace

ASSETGEN_RECIPE(decorate) {
    Atlas a("decorate");
    for (int k = 1; k <= 12; ++k) a.add("decorate/drcorate_" + std::to_string(k) + ".png", deco(k));
    for (int k = 21; k <= 25; ++k) a.add("decorate/drcorate_" + std::to_string(k) + ".png", overhead(k));
    ctx.writeAtlas(a);
}
