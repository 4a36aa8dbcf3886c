/*
 * Draws the player's cars and the weapons mounted on them, and adds them to the caller's atlas.
 * addPlayerCars turns each row of kCars into a vehicle picture, then calls the weapon functions
 * once per level, grade or side. Main weapon, side guns and rotating gun share barrel and place
 * its canvas relative to their own centre or pivot. They paint barrels first, so that the housing
 * or hub drawn afterwards hides the lower ends.
 */
#include "Parts.h"
#include "common/Style.h"
#include <cmath>

using namespace ag;
using art::Body;

namespace fightcommon {

namespace {

// Body pictures are 124 x 200; the game mounts weapons at fixed points of this frame
// (main weapon (60, 170), side guns (13, 110) / (111, 110), launchers (5, 72) / (119, 72),
// rotating gun (62, 105), all from the bottom-left), so every car keeps those spots free.
constexpr int CW = 124, CH = 200;

// The tube starts at (4, 4) because the canvas has a margin of 4 on every side for the outline.
// Callers must allow for it when placing the result. The muzzle is the dark band at the top.
Canvas barrel(double len, double width, const Color& c) {
    Canvas b(static_cast<int>(width + 8), static_cast<int>(len + 8));
    art::solid(b, [&](Canvas& k) { k.roundRect(4, 4, width, len, 2.5); }, art::metal(4, 4 + width, c), 2.5);
    b.rect(4, 4, width, 5);
    b.fill(Color::hex(0x202020));
    return b;
}

// Main weapons: barrels at the game's flash positions (x = -4 / -12, 6 / -21, -3, 15 from the centre).
Canvas mainArmament(int level) {
    Canvas c(64, 116);
    const double cx = 32, cy = 58; // the sprite's centre is the mount point
    const std::vector<double> xs = level == 1 ? std::vector<double>{-4} : level <= 3 ? std::vector<double>{-12, 6} : std::vector<double>{-21, -3, 15};
    const Color steel = level >= 3 ? Color::hex(0xf0b030) : Color::hex(0xa8b0c0);
    const double bw = level >= 3 ? 10 : 8;
    // Subtracting half the width and the margin of 4 centres the tube on cx + x. At level 1 that
    // is 32 - 4 - 4 - 4 = 20, so the tube covers 24 to 32 and its middle is 28. It ends at y = 62,
    // under the housing that starts at 52.
    for (double x : xs) c.draw(barrel(54, bw, steel), cx + x - bw / 2 - 4, cy - 54);
    // The housing: rounded block with a bevel, larger at higher levels.
    const double hw = 24 + level * 5, hh = 40 + level * 3;
    art::solid(c, [&](Canvas& k) { k.roundRect(cx - hw / 2, cy - 6, hw, hh, 9); },
               Paint::vertical(cy - 6, cy - 6 + hh, Color::hex(level >= 3 ? 0x5a6478 : 0x6a7488).lighter(0.2), Color::hex(0x2a3040)));
    c.roundRect(cx - hw / 2 + 5, cy, hw - 10, 8, 3);
    c.fill(Color::hex(level >= 3 ? 0xffc040 : 0x80e0ff, 0.9));
    c.circle(cx, cy + hh * 0.55, 6);
    c.fillOutlined(Color::hex(0x9098a8), art::kInk, 2);
    return c;
}

// Side guns point 25 degrees outwards; the muzzle flash sits at (-20, 38) (grade 3: (-19, 49)).
Canvas sideGun(int grade, bool right) {
    Canvas c(64, 110);
    const double cx = 32, cy = 55;
    const double len = grade == 3 ? 58 : 46;
    cairo_t* cr = c.cr();
    for (int i = 0; i < (grade == 1 ? 1 : 2); ++i) {
        // The transform is saved and restored for each barrel; without that the second barrel and
        // the housing would be drawn shifted and tilted.
        cairo_save(cr);
        cairo_translate(cr, cx + (i == 0 ? 0 : 7), cy + (i == 0 ? 0 : 6));
        // Negative angles turn anticlockwise on a y-down canvas, so the muzzle leans left. For a
        // length of 46 the tube's top is 44 above the pivot, which the turn moves to about 18.6
        // left and 39.9 up.
        cairo_rotate(cr, -25 * M_PI / 180);
        Canvas b = barrel(len, grade == 3 ? 9 : 7, Color::hex(grade == 3 ? 0xf0b030 : 0xb8c0d0));
        cairo_set_source_surface(cr, b.surface(), -b.width() / 2.0, -len - 2);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    art::solid(c, [&](Canvas& k) { k.roundRect(cx - 13, cy - 12, 26 + grade * 2, 34, 8); },
               Paint::vertical(cy - 12, cy + 22, Color::hex(0x7a8498), Color::hex(0x2e3444)));
    c.circle(cx + grade, cy + 4, 5);
    c.fillOutlined(Color::hex(grade == 3 ? 0xffc040 : 0x80e0ff), art::kInk, 1.5);
    if (!right) return c;
    Canvas m(c.width(), c.height());
    // Shift and flip together map x to 64 - x, so a muzzle at 13 lands at 51. With the flip alone
    // the picture would fall off the left side of the canvas.
    cairo_translate(m.cr(), c.width(), 0);
    cairo_scale(m.cr(), -1, 1);
    m.draw(c, 0, 0);
    cairo_identity_matrix(m.cr());
    return m;
}

// The drawing is symmetric about x = 22, so this single picture suits either side of the car.
Canvas missileLauncher() {
    Canvas c(44, 78);
    art::solid(c, [](Canvas& k) { k.roundRect(6, 8, 32, 62, 7); }, Paint::vertical(8, 70, Color::hex(0x6f7a5a), Color::hex(0x3a4030)));
    for (int i = 0; i < 2; ++i) {
        c.circle(15 + i * 14, 20, 6);
        c.fillOutlined(Color::hex(0x1c1c1c), art::kInk, 2);
        c.circle(15 + i * 14, 20, 3);
        c.fill(Color::hex(0xe04030));
    }
    c.rect(10, 40, 24, 4);
    c.fill(Color::hex(0xffcc33));
    return c;
}

// The rotating gun turns about a point 30 % above its bottom; the barrels reach up.
Canvas multipleGun() {
    Canvas c(48, 120);
    const double px = 24, py = 120 * 0.7;
    // The three tubes are centred at x = 17, 24 and 31 and end at y = 80, inside the hub that is
    // painted over them.
    for (int i = -1; i <= 1; ++i) c.draw(barrel(62, 6, Color::hex(0xc0c8d8)), px + i * 7 - 7, py - 70);
    c.roundRect(px - 13, py - 22, 26, 8, 3);
    c.fillOutlined(Color::hex(0x505868), art::kInk, 2);
    art::solid(c, [&](Canvas& k) { k.circle(px, py, 17); }, Paint::radial(px - 5, py - 5, 20, {{0, Color::hex(0x9aa4b8)}, {1, Color::hex(0x343a48)}}));
    c.circle(px, py, 6);
    c.fillOutlined(Color::hex(0xff5a3c), art::kInk, 2);
    return c;
}

struct CarLook { Body body; uint32_t paint, accent; bool stripes, spoiler; };
// The row index decides the file name: row 3 becomes car_1004. Moving rows would give ids each
// other's looks, and the size 12 must change together with the loop in addPlayerCars.
const CarLook kCars[12] = {
    {Body::Sedan, 0x2f8de4, 0xffffff, false, false},  // Rookie
    {Body::Sport, 0xf0c419, 0x1e1e1e, true, false},   // Sparrow
    {Body::Armored, 0x6d8a3c, 0xe8d8a0, false, false},// Bulldog
    {Body::Sport, 0x39b54a, 0x111111, true, true},    // Viper
    {Body::Sport, 0xff8c1a, 0x1e1e1e, false, true},   // Hornet
    {Body::Armored, 0x8a8f99, 0xff5a3c, true, false}, // Rhino
    {Body::Sport, 0xe8eef5, 0x2f6de4, true, true},    // Falcon
    {Body::Sport, 0x1b1b24, 0x3ef07a, true, true},    // Mamba
    {Body::Armored, 0x3a4a78, 0xffd23c, true, true},  // Titan
    {Body::Sport, 0xd0262f, 0xffffff, true, true},    // Cobra
    {Body::Sport, 0x6a2ccf, 0x3ee8ff, true, true},    // Phantom
    {Body::Armored, 0x242428, 0xffb000, true, true},  // Warlord
};

} // namespace

void addPlayerCars(Atlas& a) {
    for (int i = 0; i < 12; ++i) {
        art::VehicleSpec s;
        s.width = CW; s.height = CH; s.inset = 12;
        s.body = kCars[i].body; s.paint = Color::hex(kCars[i].paint); s.accent = Color::hex(kCars[i].accent);
        // The seed is the car's own id, so it stays the same on every run.
        s.stripes = kCars[i].stripes; s.spoiler = kCars[i].spoiler; s.seed = 1001u + i;
        a.add("ui_and_fight_common/car_" + std::to_string(1001 + i) + ".png", art::vehicle(s));
    }
    for (int lv = 1; lv <= 4; ++lv) a.add("ui_and_fight_common/main_armament_" + std::to_string(lv) + ".png", mainArmament(lv));
    for (int g = 1; g <= 3; ++g) {
        a.add("ui_and_fight_common/left_side_gun_" + std::to_string(g) + ".png", sideGun(g, false));
        a.add("ui_and_fight_common/right_side_gun_" + std::to_string(g) + ".png", sideGun(g, true));
    }
    a.add("ui_and_fight_common/mission_shooter.png", missileLauncher());
    a.add("ui_and_fight_common/multiple_gun.png", multipleGun());
}

} // namespace fightcommon
