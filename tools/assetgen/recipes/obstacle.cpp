// Road blocks ("obstacle.plist"): one picture per obstacle id, the size of its collision box
// (obstacle table) plus a margin, meant to sit with anchor (0.5, 0) at (0, y offset) in the
// obstacle's layout "obstacle_<id>.csb" (the box rises from there). The wingman's beam pieces
// live here too.
#include "common/Style.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

// layout_battle.cpp counts on the same 10 when it lowers each picture by "off - 10"; change both,
// or the pictures no longer line up with their boxes.
constexpr int M = 10; // margin around the collision box for outline and shadow

// Fills the rectangle with colour a and lays slanted bands of colour b over it, 14 wide and 28
// apart. Each band leans right by the full height h, so the loop starts at -h: a band that begins
// left of the rectangle still crosses its upper left part. What sticks out is cut off by the clip.
void stripes(Canvas& c, double x, double y, double w, double h, const Color& a, const Color& b) {
    cairo_save(c.cr());
    c.rect(x, y, w, h);
    cairo_clip(c.cr());
    // cairo_clip uses up the current path, so the rectangle is set again for the fill.
    c.rect(x, y, w, h);
    c.fill(a);
    for (double s = -h; s < w + h; s += 28) {
        c.polygon({{x + s, y + h}, {x + s + 14, y + h}, {x + s + 14 + h, y}, {x + s + h, y}});
        c.fill(b);
    }
    // A cairo clip can only shrink until the state is restored; without this, later drawing on the
    // canvas would be cut to the stripes.
    cairo_restore(c.cr());
}

void barrier(Canvas& c, double x, double y, double w, double h) {
    art::solid(c, [&](Canvas& k) { k.roundRect(x, y, w, h, 6); }, Color::hex(0xffffff));
    stripes(c, x + 3, y + 3, w - 6, h - 6, Color::hex(0xf4f4f4), Color::hex(0xe0302a));
    // The edge is stroked again because the stripes, inset by just 3, can cover the inner part of
    // the first outline.
    c.roundRect(x, y, w, h, 6);
    c.stroke(art::kInk, art::kOutline);
}

// A cone seen from above: a square foot and circles of shrinking radius, which have to be drawn
// from largest to smallest. With r = 16 they measure 12, 7.2 and 3.2.
void cone(Canvas& c, double cx, double cy, double r) {
    art::solid(c, [&](Canvas& k) { k.roundRect(cx - r, cy - r, 2 * r, 2 * r, 4); }, Color::hex(0x3a3a3a), 2.5);
    c.circle(cx, cy, r * 0.75);
    c.fillOutlined(Color::hex(0xff7a1a), art::kInk, 2);
    c.circle(cx, cy, r * 0.45);
    c.fillOutlined(Color::hex(0xffffff), art::kInk, 1.5);
    c.circle(cx, cy, r * 0.2);
    c.fillOutlined(Color::hex(0xff7a1a), art::kInk, 1.5);
}

void lamp(Canvas& c, double cx, double cy, const Color& col) {
    c.glow([&](Canvas& k) { k.circle(cx, cy, 12); }, 10, col.withAlpha(0.9), true);
    c.circle(cx, cy, 9);
    c.fillOutlined(Paint::radial(cx - 2, cy - 2, 10, {{0, Color::hex(0xffffff)}, {1, col}}), art::kInk, 2);
}

// The inner line is inset by 6 on each side, so w and h must be above 12. The shortest piece asked
// for here is 60 high, the last one of 6014 and 6016.
void block(Canvas& c, double x, double y, double w, double h, const Color& col) {
    art::solid(c, [&](Canvas& k) { k.roundRect(x, y, w, h, 5); }, Paint::vertical(y, y + h, col.lighter(0.2), col.darker(0.2)));
    c.roundRect(x + 6, y + 6, w - 12, h - 12, 3);
    c.stroke(col.darker(0.3), 2);
}

void barrel(Canvas& c, double cx, double cy, double r, const Color& col) {
    art::solid(c, [&](Canvas& k) { k.circle(cx, cy, r); }, Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.3, {{0, col.lighter(0.4)}, {1, col.darker(0.3)}}));
    c.circle(cx, cy, r * 0.7);
    c.stroke(col.darker(0.45), 2.5);
    c.circle(cx + r * 0.3, cy - r * 0.2, r * 0.16);
    c.fillOutlined(Color::hex(0x303030), art::kInk, 1.5);
}

void tyre(Canvas& c, double cx, double cy, double r) {
    art::solid(c, [&](Canvas& k) { k.circle(cx, cy, r); }, Color::hex(0x25262c));
    c.circle(cx, cy, r * 0.5);
    c.fillOutlined(Color::hex(0x5a5d66), art::kInk, 2);
}

// Obstacles are drawn in picture space (y down); `lights` are the ids' lamp heights from the
// bottom of the obstacle, so the lamps drawn here sit under the light animations.
Canvas obstacle(int id, int w, int h) {
    // w and h are the collision box, W and H the picture: a 110 by 380 box gives 130 by 400. The
    // box starts at (x0, y0), and cx is the middle of both.
    const int W = w + 2 * M, H = h + 2 * M;
    Canvas c(W, H);
    const double x0 = M, y0 = M, cx = W / 2.0;
    // Turns a height above the box's bottom edge into a canvas y. For 6005, 500 high, a lamp at
    // 481 gives 520 - 10 - 481 = 29, just above the trailer body that starts at 40.
    auto fromBottom = [&](double y) { return H - M - y; };
    switch (id) {
    case 6002: // cones
        // The 18 keeps the outer cones, 16 to each side, 2 inside the box. The middle cone stands
        // higher, at 0.3 of the height instead of 0.7.
        for (int i = 0; i < 3; ++i) cone(c, x0 + 18 + i * (w - 36) / 2.0, y0 + h * (i % 2 ? 0.3 : 0.7), 16);
        break;
    case 6003: block(c, x0, y0 + 10, w, h - 20, Color::hex(0xa8a49a)); break;
    case 6004: case 6008: { // wrecks: a grey or burnt car
        art::VehicleSpec s;
        // The vehicle gets the full picture size with the margin as its inset, so its canvas
        // matches this one and the body keeps to the collision box.
        s.width = w + 2 * M; s.height = h + 2 * M; s.inset = M;
        s.body = id == 6004 ? art::Body::Sedan : art::Body::Van;
        s.paint = Color::hex(id == 6004 ? 0x7a6a5a : 0x3a3230); s.accent = Color::hex(0x555050);
        Canvas v = art::vehicle(s);
        v.fade(1.0);
        c.drawCentered(v, cx, H / 2.0, id == 6004 ? 8 : -5);
        // Soot and cracks.
        c.circle(cx - 10, H * 0.45, w * 0.3);
        c.fill(Paint::radial(cx - 10, H * 0.45, w * 0.3, {{0, Color::hex(0x1a1a1a, 0.7)}, {1, Color::hex(0x1a1a1a, 0)}}));
        break;
    }
    case 6005: // roadworks trailer with a beacon
        art::solid(c, [&](Canvas& k) { k.roundRect(x0 + 6, y0 + 30, w - 12, h - 40, 8); }, Paint::vertical(y0, y0 + h, Color::hex(0xffc830), Color::hex(0xe09a10)));
        stripes(c, x0 + 12, y0 + h - 70, w - 24, 40, Color::hex(0xffd040), Color::hex(0x2a2a2a));
        for (int i = 0; i < 4; ++i) { c.rect(x0 + 14, y0 + 60 + i * 80, w - 28, 6); c.fill(Color::hex(0xb07a10)); }
        lamp(c, cx, fromBottom(481), Color::hex(0xffa020));
        break;
    // i % 2 picks the column and the whole-number i / 2 the row, giving two by two; i == 1, the
    // blue one, is at the top right.
    case 6006: for (int i = 0; i < 4; ++i) barrel(c, x0 + 26 + (i % 2) * (w - 52), y0 + 26 + (i / 2) * (h - 52), 22, i == 1 ? Color::hex(0x2a6ad0) : Color::hex(0xd0402a)); break;
    case 6007: // sandbags in two rows
        // Draws three rows of three, the middle one shifted by 12. At a width of 130 its last bag
        // ends at 8 + 12 + 114 = 134, 4 past the box but still inside the margin.
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 3; ++i) {
                const double bx = x0 + 8 + i * (w - 16) / 3.0 + (r % 2) * 12, by = y0 + 14 + r * (h - 28) / 3.0;
                art::solid(c, [&](Canvas& k) { k.roundRect(bx, by, (w - 16) / 3.0, (h - 28) / 3.0, 12); }, Color::hex(0xc8a870), 2.5);
            }
        break;
    // At a width of 100 the tyres are 26 apart and 44 across, so they overlap and the later ones
    // lie on top.
    case 6010: for (int i = 0; i < 3; ++i) tyre(c, x0 + 24 + i * (w - 48) / 2.0, y0 + h / 2.0 + (i == 1 ? -12 : 10), 22); break;
    case 6011: // spike strip with a lamp
        art::solid(c, [&](Canvas& k) { k.roundRect(x0, y0 + h - 40, w, 24, 4); }, Color::hex(0x3a3d46));
        for (int i = 0; i < 8; ++i) {
            const double sx = x0 + 8 + i * (w - 16) / 7.0;
            c.polygon({{sx - 5, y0 + h - 28}, {sx, y0 + h - 44}, {sx + 5, y0 + h - 28}});
            c.fillOutlined(Color::hex(0xd8dce4), art::kInk, 1.5);
        }
        lamp(c, cx, fromBottom(75), Color::hex(0xff3a2a));
        break;
    case 6015: // container
        art::solid(c, [&](Canvas& k) { k.rect(x0, y0, w, h); }, Color::hex(0x2a7a4a));
        for (double y = y0 + 10; y < y0 + h - 6; y += 14) { c.rect(x0 + 4, y, w - 8, 5); c.fill(Color::hex(0x1f5a36)); }
        c.text("SKW", cx, y0 + h / 2.0, 30, Color::hex(0xffffff, 0.85));
        break;
    default: { // barriers and long walls (6001, 6009, 6012..6014, 6016): segments stacked, lamps at the lights' heights
        // Lamp heights from the bottom of the box, one row per long obstacle, with 0 for no lamp.
        // The rows follow the order of the tests for li below, not the order of the ids: 6001 is
        // row 4, and 6009 falls through to row 5.
        const int lights[6][3] = {{840, 1071, 1299}, {722, 967, 0}, {645, 1032, 0}, {665, 1032, 0}, {363, 0, 0}, {355, 0, 0}};
        const int li = id == 6012 ? 0 : id == 6013 ? 1 : id == 6014 ? 2 : id == 6016 ? 3 : id == 6001 ? 4 : 5;
        const double seg = 110;
        for (double y = y0; y < y0 + h - 4; y += seg) {
            // Pieces repeat every 110 and are 8 shorter, which leaves the gap. The last one takes
            // what remains: 6001, 380 high, gets 102, 102, 102 and 50. The loop stops when 4 or
            // less is left, so no sliver is drawn.
            const double sh = std::min(seg - 8, y0 + h - y);
            if (id == 6014) block(c, x0 + 20, y, w - 40, sh, Color::hex(0xb0aca0));
            else if (id == 6016) block(c, x0, y, w, sh, Color::hex(0x8a5a3a));
            else barrier(c, x0, y, w, sh);
        }
        // The lamps come after all the pieces, so none is painted over. Odd rows (6013, 6016,
        // 6009) get amber lamps, even rows red.
        for (int y : lights[li])
            if (y > 0) lamp(c, cx, fromBottom(y), li % 2 ? Color::hex(0xffa020) : Color::hex(0xff3a2a));
        break;
    }
    }
    return c;
}

Canvas beamPiece(double phase) { // the wingman's beam: 150-point pieces stacked up the road
    Canvas c(56, 150);
    const Color col = Color::hex(0x5af0ff);
    c.rect(0, 0, 56, 150);
    // The beam's width swings between 0.8 and 1 of the picture as phase runs from 0 to 1. The
    // gradient is clear at both ends, so the sides stay soft at any width.
    const double w = 0.9 + 0.1 * std::sin(phase * 2 * M_PI);
    c.fill(Paint::linear(28 - 28 * w, 0, 28 + 28 * w, 0, {{0, col.withAlpha(0)}, {0.25, col.withAlpha(0.6)}, {0.45, Color::hex(0xe8ffff)}, {0.55, Color::hex(0xe8ffff)}, {0.75, col.withAlpha(0.6)}, {1, col.withAlpha(0)}}));
    for (int i = 0; i < 3; ++i) { // bright bands travelling up
        // The bands are 50 apart and y falls as phase grows, which moves them up. With six frames
        // they move 25 per frame: y = 0, 50, 100, then 125, 25, 75. fmod brings a band that leaves
        // the top back in at the bottom.
        const double y = std::fmod(150 - phase * 150 + i * 50, 150.0);
        c.rect(14, y, 28, 8);
        c.fill(Color{1, 1, 1, 0.35});
    }
    return c;
}

Canvas beamHead(double phase) {
    Canvas c(90, 90);
    const double r = 22 + 5 * std::sin(phase * 2 * M_PI);
    c.glow([&](Canvas& k) { k.circle(45, 45, r); }, 14, Color::hex(0x5af0ff, 0.9), true);
    c.circle(45, 45, r * 0.7);
    c.fill(Paint::radial(45, 45, r * 0.7, {{0, Color::hex(0xffffff)}, {1, Color::hex(0x5af0ff, 0.3)}}));
    return c;
}

Canvas beamHit(double phase) {
    Canvas c(110, 90);
    // The seed comes from the phase, so each of the eight frames gets its own fixed sparks (seeds
    // 3, 11, 19 up to 59) and a rebuild repeats them. Adding or reordering calls to r changes the
    // pictures.
    art::Rng r(static_cast<uint32_t>(phase * 64) + 3);
    c.glow([&](Canvas& k) { k.ellipse(55, 45, 34, 20); }, 12, Color::hex(0x5af0ff, 0.85), true);
    for (int i = 0; i < 8; ++i) {
        const double a = r.range(0, 2 * M_PI), d = r.range(16, 38);
        // The farthest spark reaches 38 * 1.3 + 4 = 53.4 sideways and 42 up or down, inside the
        // half sizes of 55 and 45.
        c.circle(55 + std::cos(a) * d * 1.3, 45 + std::sin(a) * d, r.range(2, 4));
        c.fill(Color::hex(0xd8ffff));
    }
    return c;
}

} // namespace

ASSETGEN_RECIPE(obstacle) {
    Atlas a("obstacle");
    // Box sizes for ids 6001 to 6016 in order, without the margin. They are a copy of the obstacle
    // table's widths and heights, so a change there has to be made here too.
    const int sizes[16][2] = {{110, 380}, {100, 120}, {120, 140}, {110, 200}, {120, 500}, {100, 100}, {130, 160}, {120, 260},
                              {110, 370}, {100, 90}, {100, 90}, {110, 1320}, {110, 990}, {110, 1050}, {120, 600}, {110, 1050}};
    for (int i = 0; i < 16; ++i) a.add("obstacle/obstacle_" + std::to_string(6001 + i) + ".png", obstacle(6001 + i, sizes[i][0], sizes[i][1]));
    // The beam and its head use the same six phases, so they swell together. f / 6.0 stops short
    // of 1, which would repeat frame 0 and make the loop stutter.
    for (int f = 0; f < 6; ++f) {
        a.add("obstacle/laser_" + std::to_string(f) + ".png", beamPiece(f / 6.0), false);
        a.add("obstacle/laser_shoot_head_" + std::to_string(f) + ".png", beamHead(f / 6.0));
    }
    for (int f = 0; f < 8; ++f) a.add("obstacle/laser_hit_" + std::to_string(f) + ".png", beamHit(f / 8.0));
    ctx.writeAtlas(a);
}
