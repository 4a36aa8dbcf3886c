// Frame animations of the battle (1/24 s a frame): explosions, fire, hits, muzzle and charge
// glows. Split over the sheets the battle loads so that no page grows past 2048 x 1024.
#include "common/Style.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

std::string frame(const std::string& fmt, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt.c_str(), a);
    return buf;
}
std::string frame2(const std::string& fmt, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt.c_str(), a, b);
    return buf;
}

// Flames licking upwards (the car stands in fire): tongues whose heights cycle with the phase.
Canvas fireFrame(double phase) {
    Canvas c(100, 130);
    art::Rng r(77);
    for (int i = 0; i < 5; ++i) {
        const double x = 20 + i * 15 + r.range(-3, 3);
        const double hgt = 60 + 40 * (0.5 + 0.5 * std::sin((phase + i * 0.23) * 2 * M_PI));
        const double w = 22 + r.range(0, 8);
        auto tongue = [&](Canvas& k, double s) { k.smoothPolygon({{x - w / 2 * s, 120}, {x + w / 2 * s, 120}, {x + w * 0.15 * s, 120 - hgt * s}}, 0.45); };
        c.glow([&](Canvas& k) { tongue(k, 1.0); }, 6, Color::hex(0xff5a00, 0.6), true);
        tongue(c, 1.0);
        c.fill(Paint::vertical(120 - hgt, 120, Color::hex(0xff3a00, 0.2), Color::hex(0xff7a10)));
        tongue(c, 0.55);
        c.fill(Paint::vertical(120 - hgt * 0.55, 120, Color::hex(0xffe060, 0.4), Color::hex(0xfff4b0)));
    }
    return c;
}

// A spark burst for bullet hits: a flash, then rays and embers fading; colours per effect id.
Canvas hitFrame(int size, double t, const Color& col, uint32_t seed, int rays) {
    Canvas c(size, size);
    art::Rng r(seed);
    const double cx = size / 2.0, R = size * 0.45;
    const double fade = 1 - t;
    if (t < 0.5) {
        const double fr = R * (0.35 + t);
        c.circle(cx, cx, fr);
        c.fill(Paint::radial(cx, cx, fr, {{0, Color{1, 1, 1, 1 - t * 2}}, {0.4, col.withAlpha(0.8 * (1 - t * 2))}, {1, col.withAlpha(0)}}));
    }
    for (int i = 0; i < rays; ++i) {
        const double a = i * 2 * M_PI / rays + r.range(-0.25, 0.25);
        const double d0 = R * (0.15 + t * 0.6), d1 = R * (0.45 + t * 0.55) * r.range(0.75, 1.0);
        cairo_move_to(c.cr(), cx + std::cos(a) * d0, cx + std::sin(a) * d0);
        cairo_line_to(c.cr(), cx + std::cos(a) * d1, cx + std::sin(a) * d1);
        c.stroke(col.lighter(0.4).withAlpha(fade), std::max(1.5, size * 0.05 * fade));
    }
    c.circle(cx, cx, R * 0.9 * std::sqrt(t + 0.05));
    c.stroke(col.withAlpha(0.6 * fade), 2.5);
    return c;
}

// Charge glow before a beam: a core gathering light and rotating rays.
Canvas chargeFrame(double t, const Color& col) {
    Canvas c(140, 140);
    const double cx = 70;
    const double pulse = 0.75 + 0.25 * std::sin(t * 2 * M_PI);
    c.glow([&](Canvas& k) { k.circle(cx, cx, 30 * pulse); }, 18, col.withAlpha(0.9), true);
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3 + t * M_PI / 3;
        cairo_move_to(c.cr(), cx + std::cos(a) * 22, cx + std::sin(a) * 22);
        cairo_line_to(c.cr(), cx + std::cos(a) * 62 * pulse, cx + std::sin(a) * 62 * pulse);
        c.stroke(col.lighter(0.5).withAlpha(0.7), 4);
    }
    c.circle(cx, cx, 20 * pulse);
    c.fill(Paint::radial(cx, cx, 20 * pulse, {{0, Color::hex(0xffffff)}, {0.6, col.lighter(0.5)}, {1, col.withAlpha(0)}}));
    return c;
}

// Where a beam meets the car: a splash of light with flickering droplets.
Canvas beamHitFrame(double t, const Color& col, int width) {
    Canvas c(width + 40, 90);
    art::Rng r(static_cast<uint32_t>(t * 100) + 5);
    const double cx = c.width() / 2.0, cy = 45;
    c.glow([&](Canvas& k) { k.ellipse(cx, cy, width * 0.55, 26); }, 12, col.withAlpha(0.85), true);
    c.ellipse(cx, cy, width * 0.4 * (0.9 + 0.1 * std::sin(t * 6.28)), 16);
    c.fill(Paint::radial(cx, cy, width * 0.4, {{0, Color::hex(0xffffff)}, {1, col.withAlpha(0.2)}}));
    for (int i = 0; i < 7; ++i) {
        const double a = r.range(M_PI * 1.05, M_PI * 1.95), d = r.range(18, 40);
        c.circle(cx + std::cos(a) * d * 1.3, cy + std::sin(a) * d, r.range(2, 4.5));
        c.fill(col.lighter(0.6));
    }
    return c;
}

// Wingman arrival: an expanding ring of light with a bright centre.
Canvas arrivalFrame(double t) {
    Canvas c(150, 150);
    const double cx = 75;
    const Color col = Color::hex(0x6ad8ff);
    c.circle(cx, cx, 20 + t * 50);
    c.stroke(col.withAlpha(1 - t * 0.8), 8 * (1 - t) + 2);
    c.glow([&](Canvas& k) { k.circle(cx, cx, 16 * (1 - t) + 4); }, 12, Color::hex(0xc8f4ff, 1 - t * 0.7), true);
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2 + t;
        c.star(cx + std::cos(a) * (30 + t * 30), cx + std::sin(a) * (30 + t * 30), 4, 9 * (1 - t) + 2, 3 * (1 - t) + 1);
        c.fill(Color::hex(0xffffff, 1 - t * 0.6));
    }
    return c;
}

// ---- the pieces of the battle's layered effects (drawn tinted, many at once) ----

// A soft round light: white at the heart, falling off smoothly (flashes, embers, fire blobs).
Canvas softGlow(int size, double core) {
    Canvas c(size, size);
    const double r = size / 2.0;
    c.circle(r, r, r);
    c.fill(Paint::radial(r, r, r, {{0, Color{1, 1, 1, 1}}, {core, Color{1, 1, 1, 0.85}}, {0.55, Color{1, 1, 1, 0.35}}, {1, Color{1, 1, 1, 0}}}));
    return c;
}

// A fireball: overlapping hot blobs with a white core and a red-brown rim.
Canvas fireball(int size, uint32_t seed) {
    Canvas c(size, size);
    art::Rng r(seed);
    const double cx = size / 2.0, R = size * 0.42;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 2 * M_PI / 8 + r.range(-0.3, 0.3), d = R * r.range(0.25, 0.5);
        const double br = R * r.range(0.45, 0.62);
        const double bx = cx + std::cos(a) * d, by = cx + std::sin(a) * d;
        c.circle(bx, by, br);
        c.fill(Paint::radial(bx, by, br, {{0, Color::hex(0xffb030)}, {0.65, Color::hex(0xe0501a, 0.9)}, {1, Color::hex(0x7a1a10, 0)}}));
    }
    c.circle(cx, cx, R * 0.62);
    c.fill(Paint::radial(cx, cx, R * 0.62, {{0, Color::hex(0xfffbe8)}, {0.45, Color::hex(0xffe27a)}, {1, Color::hex(0xff9a30, 0)}}));
    return c;
}

// A smoke puff: a lumpy pale cloud, tinted dark by the game; soft edges so puffs overlap well.
Canvas smokePuff(int size, uint32_t seed) {
    Canvas c(size, size);
    art::Rng r(seed);
    const double cx = size / 2.0, R = size * 0.4;
    for (int i = 0; i < 7; ++i) {
        const double a = r.range(0, 2 * M_PI), d = R * r.range(0.1, 0.45);
        const double br = R * r.range(0.4, 0.6);
        const double bx = cx + std::cos(a) * d, by = cx + std::sin(a) * d;
        c.circle(bx, by, br);
        c.fill(Paint::radial(bx, by, br, {{0, Color::hex(0xe8e4ea, 0.75)}, {0.6, Color::hex(0xc8c2cc, 0.45)}, {1, Color::hex(0xb0a8b4, 0)}}));
    }
    return c;
}

// Debris: bent plates, a wheel, a bolt, glowing shards; dark ink outline so they read on asphalt.
Canvas debrisPiece(int kind) {
    Canvas c(28, 28);
    art::Rng r(600 + kind);
    const double cx = 14;
    switch (kind) {
    case 0: case 1: case 2: { // bent body plate in grey, red or steel blue
        const Color body[3] = {Color::hex(0x8a8f99), Color::hex(0xb04a3a), Color::hex(0x5a6a80)};
        std::vector<Point> pts;
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5 + r.range(-0.4, 0.4), d = r.range(6, 11);
            pts.push_back({cx + std::cos(a) * d, cx + std::sin(a) * d * 0.7});
        }
        c.polygon(pts);
        c.fillOutlined(Paint::vertical(4, 24, body[kind].lighter(0.3), body[kind].darker(0.3)), colors::ink, 2);
        break;
    }
    case 3: // a wheel
        c.circle(cx, cx, 9);
        c.fillOutlined(Paint::radial(cx, cx, 9, {{0, Color::hex(0x6a6a70)}, {0.45, Color::hex(0x6a6a70)}, {0.5, Color::hex(0x1e1e22)}, {1, Color::hex(0x2a2a30)}}), colors::ink, 2);
        break;
    case 4: // a bolt or rod
        c.roundRect(4, 11, 20, 6, 3);
        c.fillOutlined(Paint::vertical(11, 17, Color::hex(0xd0d4da), Color::hex(0x70747c)), colors::ink, 1.5);
        break;
    default: // a glowing hot shard
        c.polygon({{cx - 8, cx + 4}, {cx + 2, cx - 9}, {cx + 8, cx + 6}});
        c.fillOutlined(Paint::radial(cx, cx, 10, {{0, Color::hex(0xfff0b0)}, {0.5, Color::hex(0xff9a30)}, {1, Color::hex(0xb0301a)}}), Color::hex(0x4a1a10), 1.5);
        break;
    }
    return c;
}

// A spark streak, long along y: a white core in a yellow sheath (drawn additive, turned to fly).
Canvas sparkStreak() {
    Canvas c(10, 40);
    c.ellipse(5, 20, 4.5, 19);
    c.fill(Paint::radial(5, 20, 19, {{0, Color{1, 1, 1, 1}}, {0.35, Color::hex(0xfff0a0, 0.9)}, {1, Color::hex(0xffa020, 0)}}));
    return c;
}

// A scorch mark on the road: a ragged dark blotch, darkest in the middle, with soot streaks.
Canvas scorch(int size, uint32_t seed) {
    Canvas c(size, size);
    art::Rng r(seed);
    const double cx = size / 2.0, R = size * 0.42;
    for (int i = 0; i < 9; ++i) {
        const double a = r.range(0, 2 * M_PI), d = R * r.range(0.0, 0.5);
        const double br = R * r.range(0.35, 0.6);
        c.circle(cx + std::cos(a) * d, cx + std::sin(a) * d, br);
        c.fill(Paint::radial(cx + std::cos(a) * d, cx + std::sin(a) * d, br, {{0, Color::hex(0x120c0a, 0.5)}, {1, Color::hex(0x120c0a, 0)}}));
    }
    for (int i = 0; i < 10; ++i) {
        const double a = r.range(0, 2 * M_PI);
        cairo_move_to(c.cr(), cx + std::cos(a) * R * 0.3, cx + std::sin(a) * R * 0.3);
        cairo_line_to(c.cr(), cx + std::cos(a) * R * r.range(0.8, 1.05), cx + std::sin(a) * R * r.range(0.8, 1.05));
        c.stroke(Color::hex(0x1a1210, 0.35), r.range(2, 5));
    }
    return c;
}

// A shock ring: a thin bright band with soft sides (drawn additive, grown and faded).
Canvas shockRing(int size) {
    Canvas c(size, size);
    const double r = size / 2.0;
    c.circle(r, r, r);
    c.fill(Paint::radial(r, r, r, {{0, Color{1, 1, 1, 0}}, {0.72, Color{1, 1, 1, 0}}, {0.86, Color{1, 1, 1, 0.9}}, {0.93, Color{1, 1, 1, 0.5}}, {1, Color{1, 1, 1, 0}}}));
    return c;
}

void fxPieces(Atlas& a) {
    a.add("effect/fx_flash.png", softGlow(128, 0.15));
    a.add("effect/fx_glow.png", softGlow(48, 0.3));
    for (int i = 0; i < 2; ++i) a.add(frame("effect/fx_fireball_%d.png", i), fireball(112, 700 + i));
    for (int i = 0; i < 3; ++i) a.add(frame("effect/fx_smoke_%d.png", i), smokePuff(96, 720 + i));
    for (int i = 0; i < 6; ++i) a.add(frame("effect/fx_debris_%d.png", i), debrisPiece(i));
    a.add("effect/fx_spark.png", sparkStreak());
    for (int i = 0; i < 2; ++i) a.add(frame("effect/fx_scorch_%d.png", i), scorch(150, 740 + i));
    a.add("effect/fx_ring.png", shockRing(192));
}

const Color kHitColours[6] = {Color::hex(0x60d8ff), Color::hex(0xffd040), Color::hex(0xff7a2a),
                              Color::hex(0xffa030), Color::hex(0xff4a3a), Color::hex(0xff40c8)};
// Frames per hit-effect id, as the bullet table plays them.
const int kHitFrames[6] = {6, 6, 8, 8, 6, 8};
const Color kBeamColours[4] = {Color::hex(0x40c8ff), Color::hex(0xff40d0), Color::hex(0xff5a2a), Color::hex(0x7a5aff)};

void hitEffects(Context& ctx, const std::string& sheet, int first, int last) {
    Atlas a(sheet);
    for (int id = first; id <= last; ++id) {
        const int n = kHitFrames[id - 1];
        const int size = id >= 3 ? 96 : 72;
        for (int f = 0; f < n; ++f)
            a.add(frame2("bullet_hit_effect/hit_%d_effect_%d.png", id, f), hitFrame(size, (f + 0.5) / n, kHitColours[id - 1], 40u + id, id % 2 ? 8 : 10));
    }
    ctx.writeAtlas(a);
}

} // namespace

ASSETGEN_RECIPE(effect) { // destroyed cars, missile hits, obstacles: 13 frames; the effect pieces
    Atlas a("effect");
    for (int f = 0; f < 13; ++f) a.add(frame("effect/car_boom_%d.png", f), art::explosionFrame(200, f / 12.0, 9));
    fxPieces(a);
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(effect_2) { // bosses and little bosses: 15 frames, the body hides at frame 8
    Atlas a("effect_2");
    for (int f = 0; f < 15; ++f)
        a.add(frame("effect/boss_boom_%d.png", f), art::explosionFrame(240, f / 14.0, 21, Color::hex(0xfff2a0), Color::hex(0xff8a2a), Color::hex(0xa81e4a)));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(effect_3) { // a bullet bursting on an enemy: 4 frames
    Atlas a("effect_3");
    for (int f = 0; f < 4; ++f) a.add(frame("effect/bullet_boom_%d.png", f), hitFrame(64, (f + 0.5) / 4, Color::hex(0xffe070), 31, 7));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(effect_4) { // a boss weapon breaking off: 8 frames
    Atlas a("effect_4");
    for (int f = 0; f < 8; ++f)
        a.add(frame("effect/weapon_boom_%d.png", f), art::explosionFrame(150, f / 7.0, 33, Color::hex(0xfffbd0), Color::hex(0xffb030), Color::hex(0xd04010)));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(effect_5) { // wingman arrival: frames 1..5 loop (0 is the still frame)
    Atlas a("effect_5");
    for (int f = 0; f <= 5; ++f) a.add(frame("effect/wingman_effect_%d.png", f), arrivalFrame(f / 6.0));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(effect_6) { // the car standing in a flame: 8 looping frames
    Atlas a("effect_6");
    for (int f = 0; f < 8; ++f) a.add(frame("effect/car_fire_%d.png", f), fireFrame(f / 8.0));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(bullet_hit_effect) { hitEffects(ctx, "bullet_hit_effect", 1, 3); }
ASSETGEN_RECIPE(bullet_hit_effect_2) { hitEffects(ctx, "bullet_hit_effect_2", 4, 6); }

ASSETGEN_RECIPE(laser_effect_1) { // beam charge glows, 7 looping frames per beam kind
    Atlas a("laser_effect_1");
    for (int n = 1; n <= 4; ++n)
        for (int f = 0; f < 7; ++f) a.add(frame2("laser_effect/laser_%d_effect_%d.png", n, f), chargeFrame(f / 7.0, kBeamColours[n - 1]));
    ctx.writeAtlas(a);
}

ASSETGEN_RECIPE(laser_effect_2) { // beam hit splashes, 8 looping frames per hit number
    Atlas a("laser_effect_2");
    const int widths[4] = {44, 56, 70, 84};
    for (int n = 1; n <= 4; ++n)
        for (int f = 0; f < 8; ++f) a.add(frame2("laser_effect/laser_%d_hit_%d.png", n, f), beamHitFrame(f / 8.0, kBeamColours[n - 1], widths[n - 1]));
    ctx.writeAtlas(a);
}
