#include "Parts.h"
#include "common/Style.h"
#include <cmath>

using namespace ag;

namespace fightcommon {

namespace {

enum class Shape { Bolt, Orb, Missile, Shell };
struct BulletLook {
    int id;
    Shape shape;
    int w, h;           // collision size (the picture adds room for the glow)
    uint32_t core, rim; // colours
    bool up;            // player bullets fly up; hostile ones down
};

// Every bullet id of the bullet table. The two sides never share a colour: the player's shots are
// all cool (cyan, blue, ice), the hostile ones all warm (red, orange, magenta), so a glance tells
// what to dodge.
const BulletLook kBullets[] = {
    {1, Shape::Bolt, 20, 40, 0xbff6ff, 0x19b4ff, true},
    {2, Shape::Bolt, 24, 44, 0xe0fbff, 0x3a7bff, true},
    {3, Shape::Bolt, 28, 48, 0xe0fff8, 0x1ad8d0, true},
    {4, Shape::Missile, 14, 50, 0xe8ecf2, 0x2aa8ff, true},
    {5, Shape::Bolt, 14, 30, 0xe8fbff, 0x7ad8ff, true},
    {6, Shape::Orb, 20, 20, 0xffe0a0, 0xff6a1a, false},
    {7, Shape::Orb, 24, 24, 0xffd0b0, 0xff3a2a, false},
    {8, Shape::Orb, 28, 28, 0xffc8f0, 0xe02ab0, false},
    {9, Shape::Bolt, 20, 30, 0xffe0c0, 0xff4a1a, false},
    {10, Shape::Bolt, 24, 34, 0xffd0e0, 0xff2a6a, false},
    {11, Shape::Bolt, 28, 38, 0xffd0f8, 0xd82ad0, false},
    {12, Shape::Orb, 32, 44, 0xffd8ff, 0xc81ad8, false},
    {13, Shape::Missile, 16, 60, 0xd8dbe2, 0x404858, false},
    {14, Shape::Bolt, 26, 36, 0xfff0b0, 0xff8a00, false},
    {15, Shape::Orb, 40, 60, 0xffe8a0, 0xff5a00, false},
    {16, Shape::Bolt, 24, 40, 0xffe0c0, 0xff3a1a, false},
    {17, Shape::Bolt, 26, 40, 0xffd8f0, 0xff2a90, false},
    {18, Shape::Orb, 34, 56, 0xffd0f0, 0xd81aa8, false},
    {19, Shape::Bolt, 26, 50, 0xffe8c0, 0xff7a1a, false},
    {20, Shape::Bolt, 24, 44, 0xffd0c0, 0xe8301a, false},
    {21, Shape::Orb, 40, 64, 0xfff0c0, 0xff9a1a, false},
    {22, Shape::Bolt, 26, 40, 0xffe0e0, 0xff3a5a, false},
    {23, Shape::Bolt, 24, 44, 0xfff0d0, 0xffb01a, false},
    {24, Shape::Orb, 36, 56, 0xffd0f8, 0xd01ac0, false},
    {25, Shape::Bolt, 26, 44, 0xffe0b0, 0xff6a00, false},
    {26, Shape::Bolt, 28, 48, 0xffd8e8, 0xff2a4a, false},
    {27, Shape::Orb, 40, 70, 0xfff0ff, 0xff2ad0, false},
    {28, Shape::Bolt, 30, 50, 0xffe8b0, 0xff4a00, false},
    {29, Shape::Bolt, 30, 56, 0xfff0c8, 0xe0301a, false},
    {30, Shape::Bolt, 22, 34, 0xe8ffd0, 0xff7a20, false},
    {31, Shape::Shell, 40, 60, 0xfff4c0, 0xff9a1a, true},
    {32, Shape::Orb, 30, 50, 0xe8f0ff, 0xff3ab0, false},
    {33, Shape::Bolt, 26, 44, 0xffe0a8, 0xff5a10, false},
};

// Phase 0..1 of a looping animation: pulses the glow and turns the inner swirl.
Canvas drawBullet(const BulletLook& b, double phase) {
    const double pad = b.shape == Shape::Missile ? 4 : std::max(8.0, b.w * 0.35);
    const int W = static_cast<int>(b.w + 2 * pad), H = static_cast<int>(b.h + 2 * pad);
    Canvas c(W, H);
    const Color core = Color::hex(b.core), rim = Color::hex(b.rim);
    const double cx = W / 2.0, cy = H / 2.0;
    const double pulse = 1 + 0.12 * std::sin(phase * 2 * M_PI);
    switch (b.shape) {
    case Shape::Bolt: {
        const double bw = b.w * 0.55, bh = b.h * 0.95;
        c.glow([&](Canvas& k) { k.roundRect(cx - bw / 2, cy - bh / 2, bw, bh, bw / 2); }, pad * 0.8, rim.withAlpha(0.9), true);
        // Tapered body: the leading end is round, the tail thins out.
        const double lead = b.up ? cy - bh / 2 : cy + bh / 2, tail = b.up ? cy + bh / 2 : cy - bh / 2;
        c.smoothPolygon({{cx, lead}, {cx + bw / 2, lead + (tail - lead) * 0.25}, {cx + bw * 0.2, tail}, {cx - bw * 0.2, tail}, {cx - bw / 2, lead + (tail - lead) * 0.25}}, 0.4);
        c.fillOutlined(Paint::linear(0, lead, 0, tail, {{0, rim.lighter(0.3)}, {1, rim.withAlpha(0.5)}}), rim.darker(0.45), 2);
        c.ellipse(cx, lead + (tail - lead) * 0.3, bw * 0.25, bh * 0.25);
        c.fill(core);
        break;
    }
    case Shape::Orb: {
        const double r = std::min(b.w, b.h) * 0.5 * pulse;
        const double ry = b.h * 0.5 * pulse;
        c.glow([&](Canvas& k) { k.ellipse(cx, cy, r, ry); }, pad * 0.8, rim.withAlpha(0.9), true);
        c.ellipse(cx, cy, r * 0.85, ry * 0.85);
        c.fillOutlined(Paint::radial(cx, cy, ry, {{0, Color::hex(0xffffff)}, {0.35, core}, {1, rim}}), rim.darker(0.5), 2);
        // A swirl mark that turns with the phase, so animated orbs visibly spin.
        cairo_t* cr = c.cr();
        cairo_arc(cr, cx, cy, r * 0.5, phase * 2 * M_PI, phase * 2 * M_PI + 2.2);
        c.stroke(Color{1, 1, 1, 0.8}, 2.5);
        break;
    }
    case Shape::Missile: {
        const double bw = b.w * 0.8, top = pad, bot = H - pad;
        const double nose = b.up ? top : bot, tailY = b.up ? bot : top;
        const double dir = b.up ? 1 : -1;
        c.polygon({{cx - bw / 2 - 3, tailY - dir * 2}, {cx - bw / 2, tailY - dir * 12}, {cx + bw / 2, tailY - dir * 12}, {cx + bw / 2 + 3, tailY - dir * 2}});
        c.fillOutlined(rim, art::kInk, 1.5);
        c.smoothPolygon({{cx - bw / 2, tailY}, {cx + bw / 2, tailY}, {cx + bw / 2, nose + dir * b.h * 0.3}, {cx, nose}, {cx - bw / 2, nose + dir * b.h * 0.3}}, 0.2);
        c.fillOutlined(art::metal(cx - bw / 2, cx + bw / 2, core), art::kInk, 2);
        c.rect(cx - bw / 2, nose + dir * b.h * 0.32, bw, dir * 5);
        c.fill(rim);
        break;
    }
    case Shape::Shell: {
        const double bw = b.w * 0.6;
        c.glow([&](Canvas& k) { k.roundRect(cx - bw / 2, pad, bw, b.h, bw / 2); }, pad * 0.6, rim.withAlpha(0.7), true);
        c.smoothPolygon({{cx - bw / 2, H - pad}, {cx + bw / 2, H - pad}, {cx + bw / 2, pad + b.h * 0.35}, {cx, pad}, {cx - bw / 2, pad + b.h * 0.35}}, 0.25);
        c.fillOutlined(art::metal(cx - bw / 2, cx + bw / 2, Color::hex(0xd8a040)), art::kInk, 2.5);
        c.rect(cx - bw / 2, pad + b.h * 0.6, bw, 6);
        c.fill(Color::hex(0x7a4a10));
        break;
    }
    }
    return c;
}

// Missile flames: 1 hangs down from its anchor at the top (player missiles, or turned over by
// hostile ones), 2 rises from its anchor at the bottom (the diving missile's exhaust).
Canvas flame(int w, int h, bool down) {
    Canvas c(w, h);
    const double cx = w / 2.0;
    const double a = down ? 2 : h - 2, b = down ? h - 2 : 2;
    auto tongue = [&](double width, double len) {
        std::vector<Point> pts{{cx - width / 2, a}, {cx + width / 2, a}, {cx, a + (b - a) * len}};
        return pts;
    };
    c.glow([&](Canvas& k) { k.smoothPolygon(tongue(w * 0.8, 1.0), 0.3); }, w * 0.2, Color::hex(0xff6a00, 0.8), true);
    c.smoothPolygon(tongue(w * 0.7, 0.95), 0.3);
    c.fill(Paint::linear(0, a, 0, b, {{0, Color::hex(0xffa020)}, {1, Color::hex(0xff3000, 0)}}));
    c.smoothPolygon(tongue(w * 0.4, 0.6), 0.3);
    c.fill(Paint::linear(0, a, 0, b, {{0, Color::hex(0xffffff)}, {0.5, Color::hex(0xffe060)}, {1, Color::hex(0xffe060, 0)}}));
    return c;
}

} // namespace

void addBullets(Atlas& a) {
    for (const BulletLook& b : kBullets) {
        a.add("ui_and_fight_common/bullet_" + std::to_string(b.id) + ".png", drawBullet(b, 0));
        // Looping animations: frames 1..n-1 beside frame 0 (27 loops 5 frames, 32 loops 4).
        const int frames = b.id == 27 ? 5 : b.id == 32 ? 4 : 1;
        for (int f = 1; f < frames; ++f)
            a.add("ui_and_fight_common/bullet_" + std::to_string(b.id) + "_" + std::to_string(f) + ".png", drawBullet(b, double(f) / frames));
    }
    a.add("ui_and_fight_common/missile_flame_1.png", flame(18, 44, true));
    a.add("ui_and_fight_common/missile_flame_2.png", flame(34, 90, false));
}

} // namespace fightcommon
