#include "Parts.h"
#include "common/Style.h"
#include <cmath>

using namespace ag;

namespace fightcommon {

namespace {

Canvas downBarrel(double len, double width, const Color& c) {
    Canvas b(static_cast<int>(width + 8), static_cast<int>(len + 8));
    art::solid(b, [&](Canvas& k) { k.roundRect(4, 4, width, len, 2.5); }, art::metal(4, 4 + width, c), 2.5, false);
    b.rect(4, 4 + len - 6, width, 6);
    b.fill(Color::hex(0x1a1a1a));
    return b;
}

// Twin guns of the gun cars: a cross bar with barrels at x = -45 and +45 that fire down the road.
// Gun 1 is also the turret of turret cars (pivot at 65 % of its height from the bottom), so it
// carries a centre barrel too.
Canvas enemyGun(int id) {
    const int W = 116, H = 134;
    Canvas c(W, H);
    const double cx = W / 2.0, pivot = H * 0.35; // from the top
    const Color steel = Color::hex(id >= 4 ? 0xe0a030 : 0x9aa2b2);
    const double bw = 7 + id, len = 52 + id * 3;
    for (double x : {-45.0, 45.0}) c.draw(downBarrel(len, bw, steel), cx + x - bw / 2 - 4, pivot);
    if (id == 1) c.draw(downBarrel(H - pivot - 6, 9, steel), cx - 4.5 - 4, pivot);
    art::solid(c, [&](Canvas& k) { k.roundRect(cx - 53, pivot - 8, 106, 18, 8); }, Paint::vertical(pivot - 8, pivot + 10, Color::hex(0x6a7080), Color::hex(0x2a2e38)));
    art::solid(c, [&](Canvas& k) { k.circle(cx, pivot, 17 + id); }, Paint::radial(cx - 5, pivot - 5, 22, {{0, Color::hex(0xa0a8b8)}, {1, Color::hex(0x3a404c)}}));
    c.circle(cx, pivot, 6);
    c.fillOutlined(Color::hex(0xff3a2a), art::kInk, 2);
    return c;
}

Canvas gunFrame() {
    Canvas c(70, 70);
    art::solid(c, [](Canvas& k) { k.star(35, 35, 8, 30, 26); }, Paint::radial(30, 30, 36, {{0, Color::hex(0x707888)}, {1, Color::hex(0x303440)}}));
    c.circle(35, 35, 18);
    c.fillOutlined(Color::hex(0x22262e), art::kInk, 2);
    return c;
}

// A progress-bar pair: the frame (dark, outlined) and the fill that sits centred in it.
void bar(Atlas& a, const std::string& frameName, const std::string& fillName, int w, int h, int inset, uint32_t fill, bool outline) {
    Canvas f(w, h);
    f.roundRect(0.5, 0.5, w - 1, h - 1, std::min(h / 2.0, 6.0));
    f.fillOutlined(Color::hex(0x1a1c26, 0.85), outline ? art::kInk : Color::hex(0x000000, 0.6), outline ? 2 : 1);
    a.add(frameName, std::move(f), false);
    const int bw = w - 2 * inset, bh = std::max(1, h - 2 * inset);
    Canvas b(bw, bh);
    b.rect(0, 0, bw, bh);
    b.fill(Paint::vertical(0, bh, Color::hex(fill).lighter(0.35), Color::hex(fill).darker(0.15)));
    if (bh >= 6) { b.rect(0, 1, bw, bh * 0.3); b.fill(Color{1, 1, 1, 0.35}); }
    a.add(fillName, std::move(b), false);
}

// Little-boss turrets: rotation 0 points straight down; the muzzle is at the bottom of the
// frame (4002's beam hangs from (45, 31), so its frame is 90 wide).
Canvas littleBossTurret(int id) {
    const int W = 90, H = id == 4001 ? 240 : 200;
    Canvas c(W, H);
    const double cx = W / 2.0, cy = H / 2.0;
    const uint32_t tint[] = {0x8a2a2a, 0x2a5a8a, 0x5a8a2a, 0x8a5a1a, 0x5a2a8a};
    const Color body = Color::hex(tint[id - 4001]);
    const int barrels = id == 4004 ? 1 : id == 4005 || id == 4001 ? 2 : 1;
    const double bw = id == 4002 ? 18 : 12;
    for (int i = 0; i < barrels; ++i) {
        const double bx = barrels == 1 ? cx : cx + (i == 0 ? -12 : 12);
        c.draw(downBarrel(H - cy - 14, bw, Color::hex(0xb8c0cc)), bx - bw / 2 - 4, cy);
    }
    if (id == 4002) { // a beam emitter lens at the muzzle
        c.glow([&](Canvas& k) { k.circle(cx, H - 30, 10); }, 8, Color::hex(0x60c8ff, 0.9), true);
        c.circle(cx, H - 30, 8);
        c.fillOutlined(Color::hex(0xbff0ff), art::kInk, 2);
    }
    if (id == 4004) { // a flame nozzle
        c.roundRect(cx - 16, H - 40, 32, 26, 6);
        c.fillOutlined(art::metal(cx - 16, cx + 16, Color::hex(0x8a6a4a)), art::kInk, 2.5);
    }
    art::solid(c, [&](Canvas& k) { k.smoothPolygon({{cx, cy - 44}, {cx + 36, cy - 18}, {cx + 32, cy + 26}, {cx, cy + 40}, {cx - 32, cy + 26}, {cx - 36, cy - 18}}, 0.3); },
               Paint::radial(cx - 10, cy - 14, 50, {{0, body.lighter(0.4)}, {0.7, body}, {1, body.darker(0.4)}}));
    c.circle(cx, cy - 4, 12);
    c.fillOutlined(Color::hex(0xffd040), art::kInk, 2.5);
    return c;
}

// Beams are stretched up to 10 times vertically, so they vary only across their width.
Canvas beam(int kind) {
    const int widths[] = {44, 56, 70, 84};
    const uint32_t cols[] = {0x40c8ff, 0xff40d0, 0xff5a2a, 0x7a5aff};
    const int W = widths[kind - 1], H = 128;
    Canvas c(W, H);
    const Color col = Color::hex(cols[kind - 1]);
    c.rect(0, 0, W, H);
    c.fill(Paint::linear(0, 0, W, 0, {{0, col.withAlpha(0)}, {0.2, col.withAlpha(0.55)}, {0.38, col.lighter(0.4)}, {0.5, Color::hex(0xffffff)},
                                       {0.62, col.lighter(0.4)}, {0.8, col.withAlpha(0.55)}, {1, col.withAlpha(0)}}));
    return c;
}

Canvas frisbee() {
    Canvas c(84, 84);
    const double cx = 42, cy = 42;
    art::solid(c, [&](Canvas& k) { k.star(cx, cy, 12, 38, 30); }, art::metal(4, 80, Color::hex(0xc8ccd6)));
    c.circle(cx, cy, 24);
    c.fillOutlined(Paint::radial(cx - 6, cy - 6, 28, {{0, Color::hex(0xff8a6a)}, {1, Color::hex(0xb0201a)}}), art::kInk, 2.5);
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2 * M_PI / 3;
        cairo_arc(c.cr(), cx, cy, 15, a, a + 1.2);
        c.stroke(Color{1, 1, 1, 0.8}, 3);
    }
    c.circle(cx, cy, 5);
    c.fillOutlined(Color::hex(0x30343c), art::kInk, 2);
    return c;
}

} // namespace

void addHostileParts(Atlas& a) {
    for (int id = 1; id <= 5; ++id) a.add("ui_and_fight_common/enemy_gun_" + std::to_string(id) + ".png", enemyGun(id));
    a.add("ui_and_fight_common/enemy_gun_frame.png", gunFrame());
    bar(a, "ui_and_fight_common/boss_hp_frame.png", "ui_and_fight_common/boss_hp.png", 240, 22, 4, 0xff3a2a, true);
    // Weapon bars are shown at half width on the smaller guns: tall enough to read at that size.
    bar(a, "ui_and_fight_common/boss_weapon_hp_frame.png", "ui_and_fight_common/boss_weapon_hp.png", 100, 12, 2, 0x3aff5a, true);
    for (int id = 4001; id <= 4005; ++id) a.add("ui_and_fight_common/weapon_" + std::to_string(id) + ".png", littleBossTurret(id));
    for (int k = 1; k <= 4; ++k) a.add("ui_and_fight_common/laser_" + std::to_string(k) + ".png", beam(k), false);
    a.add("ui_and_fight_common/frisbee.png", frisbee());
}

} // namespace fightcommon
