// "icon.plist": the technology icons "icon/equ_2001.png" .. "icon/equ_2013.png", the
// achievement icons "icon/achieve_icon_%d.png" and cups "icon/achieve_cup_%d.png" (1..5).
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;
using namespace ui;

namespace {

// Paints the contents of one icon atlas in code: thirteen technology symbols, five achievement
// symbols and five cups. The tile helper makes a shadowed, bevelled plate and then runs a callback
// that draws the symbol in the same canvas coordinates, with the drone and the bullet as shapes
// shared by several symbols. The recipe hands every finished canvas to the atlas under its file
// name, and the atlas is written once, after the last picture has been added.
constexpr double kPi = 3.14159265358979323846;

// A rounded tile with a coloured ground; the symbol is drawn over it.
Canvas tile(uint32_t top, uint32_t bottom, const std::function<void(Canvas&)>& symbol) {
    // The 96-pixel plate starts at 8 and ends at 104, which leaves an 8-pixel margin and puts the
    // centre at (56, 56). The symbols are laid out around that point, so changing these sizes
    // means moving them all.
    Canvas c(112, 112);
    c.dropShadow([](Canvas& k) { k.roundRect(8, 8, 96, 96, 22); }, 0, 4, 4, Color{0, 0, 0, 0.45});
    c.bevelFill([](Canvas& k) { k.roundRect(8, 8, 96, 96, 22); }, Paint::radial(40, 30, 110, {{0, Color::hex(top)}, {1, Color::hex(bottom)}}), kInk, 4, 0.3);
    // The symbol must come last, or the ground would cover it. Nothing here clips it to the plate,
    // so a symbol has to keep within the bounds by its own coordinates.
    symbol(c);
    return c;
}

// Position and size are fixed, and the caller chooses the hull colour alone. The rotors sit 26
// either side of x = 56 and are drawn before the hull, which then covers their inner edges: the
// left disc reaches x = 44 while the hull starts near 40.
void drone(Canvas& c, uint32_t paint) {
    for (double x : {30.0, 82.0}) { c.circle(x, 48, 14); c.fill(Color{1, 1, 1, 0.35}); c.roundRect(x - 14, 45, 28, 6, 3); c.fillOutlined(Color::hex(0x2a2c38), kInk, 2); }
    c.smoothPolygon({{56, 30}, {72, 50}, {68, 80}, {44, 80}, {40, 50}}, 0.4);
    c.fillOutlined(Paint::vertical(30, 80, Color::hex(paint).lighter(0.35), Color::hex(paint).darker(0.25)), kInk, 3);
    c.ellipse(56, 50, 7, 9);
    c.fillOutlined(Color::hex(0x9ae8ff), kInk, 2);
}

// The point (x, y) is the middle of the bullet and s scales its 10 by 28 body, so 0.6 gives 6 by
// 16.8. The outline stays 2.5 wide at every scale, which makes small bullets look heavier.
void bullet(Canvas& c, double x, double y, double s, uint32_t col) {
    c.roundRect(x - 5 * s, y - 14 * s, 10 * s, 28 * s, 5 * s);
    c.fillOutlined(Paint::vertical(y - 14 * s, y + 14 * s, Color::hex(col).lighter(0.5), Color::hex(col)), kInk, 2.5);
}

} // namespace

ASSETGEN_RECIPE(ui_icon) {
    Atlas a("icon");
    auto add = [&](int id, Canvas c) { a.add("icon/equ_" + std::to_string(id) + ".png", std::move(c)); };
    add(2001, tile(kBlue, kBlueDeep, [](Canvas& c) { drone(c, 0x2a8ad8); bullet(c, 44, 90, 0.6, 0xff8a2a); bullet(c, 68, 90, 0.6, 0xff8a2a); }));
    add(2002, tile(kGold, kGoldDeep, [](Canvas& c) {
            for (int i = 0; i < 6; ++i) {
                // Six steps of a third of pi make a full turn, so the bullets stand 60 degrees
                // apart on a circle of radius 28, the first at (84, 56). They all stay upright
                // because bullet() takes no angle.
                const double a2 = i * kPi / 3;
                bullet(c, 56 + std::cos(a2) * 28, 56 + std::sin(a2) * 28, 0.55, 0xfff06a);
            }
            drawGear(c, 56, 56, 18, 0x8a90a8);
        }));
    add(2003, tile(kGreen, kGreenDeep, [](Canvas& c) {
            drawGear(c, 56, 56, 30, 0xd8dcea);
            c.rect(50, 40, 12, 32);
            c.fillOutlined(Color::hex(0xff4a4a), kInk, 2);
            // The second bar has no outline on purpose of the join: painted over the first, it
            // hides the ink lines that would otherwise cut through the middle of the cross.
            c.rect(40, 50, 32, 12);
            c.fill(Color::hex(0xff4a4a));
        }));
    add(2004, tile(kRed, kRedDeep, [](Canvas& c) {
            drone(c, 0xe0a020);
            c.star(56, 86, 8, 14, 8);
            c.fillOutlined(Color::hex(0xd8dcea), kInk, 2);
        }));
    add(2005, tile(kBlue, kBlueDeep, [](Canvas& c) {
            c.smoothPolygon({{56, 22}, {86, 32}, {82, 66}, {56, 92}, {30, 66}, {26, 32}}, 0.2);
            c.fillOutlined(Paint::vertical(22, 92, Color::hex(0xb8f4ff), Color::hex(0x2a8ad8)), kInk, 4);
            // The highlight keeps to x = 56 and beyond, so just the right half of the shield is
            // lightened.
            c.smoothPolygon({{56, 34}, {74, 40}, {72, 62}, {56, 78}}, 0.2);
            c.fill(Color{1, 1, 1, 0.45});
        }));
    add(2006, tile(kPurple, kPurpleDeep, [](Canvas& c) {
            for (double x : {40.0, 72.0}) {
                c.smoothPolygon({{x, 22}, {x + 9, 36}, {x + 9, 78}, {x - 9, 78}, {x - 9, 36}}, 0.2);
                // The metal shading is given this body's own left and right edges, so both bodies
                // are shaded alike wherever x puts them.
                c.fillOutlined(art::metal(x - 9, x + 9, Color::hex(0xe0e4f0)), kInk, 3);
                c.polygon({{x - 6, 78}, {x + 6, 78}, {x, 96}});
                c.fillOutlined(Color::hex(0xffa02a), kInk, 2);
            }
        }));
    add(2007, tile(kRed, kRedDeep, [](Canvas& c) {
            bullet(c, 40, 58, 1.0, 0xfff06a);
            bullet(c, 72, 58, 1.0, 0xfff06a);
            c.polygon({{56, 20}, {70, 40}, {42, 40}});
            c.fillOutlined(Color::hex(0x6aff6a), kInk, 3);
        }));
    add(2008, tile(kGrey, kGreyDeep, [](Canvas& c) {
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            // Canvas y grows downward, so the arc from pi to 2 pi runs over the top, from (32, 52)
            // through (56, 28) to (80, 52). The next lines add the legs to the same path.
            cairo_arc(cr, 56, 52, 24, kPi, 2 * kPi);
            cairo_line_to(cr, 80, 80);
            cairo_line_to(cr, 66, 80);
            cairo_line_to(cr, 66, 52);
            // The negative direction takes the inner arc back over the top as well, through (56,
            // 42). A plain cairo_arc would pass below the centre and spoil the horseshoe.
            cairo_arc_negative(cr, 56, 52, 10, 0, kPi);
            cairo_line_to(cr, 46, 80);
            cairo_line_to(cr, 32, 80);
            cairo_close_path(cr);
            c.fillOutlined(Color::hex(0xe83a3a), kInk, 3);
            // The pale tips span y 72 to 82 and so cover the ends of the legs at 80; they have to
            // follow the red fill.
            c.rect(32, 72, 14, 10);
            c.fillOutlined(Color::hex(0xe0e4f0), kInk, 2);
            c.rect(66, 72, 14, 10);
            c.fillOutlined(Color::hex(0xe0e4f0), kInk, 2);
        }));
    add(2009, tile(kGreen, kGreenDeep, [](Canvas& c) {
            c.roundRect(28, 34, 56, 48, 10);
            c.fillOutlined(Color::hex(0xffffff), kInk, 3);
            c.rect(50, 42, 12, 32);
            c.fill(Color::hex(0xe83a3a));
            c.rect(40, 52, 32, 12);
            c.fill(Color::hex(0xe83a3a));
        }));
    add(2010, tile(kGrey, kGreyDeep, [](Canvas& c) {
            c.smoothPolygon({{30, 28}, {82, 28}, {86, 62}, {56, 92}, {26, 62}}, 0.15);
            c.fillOutlined(art::metal(26, 86, Color::hex(0xa8b0c8)), kInk, 4);
            for (double y : {44.0, 60.0}) { c.rect(36, y, 40, 5); c.fill(Color::hex(0x5a6070)); }
        }));
    add(2011, tile(kGold, kGoldDeep, [](Canvas& c) {
            c.roundRect(46, 18, 20, 60, 5);
            c.fillOutlined(art::metal(46, 66, Color::hex(0x8a90a8)), kInk, 3);
            // Drawn after the tube, the ball hides the tube's lower end, which stops at y = 78,
            // the ball's centre.
            c.circle(56, 78, 20);
            c.fillOutlined(Color::hex(0xe83a3a), kInk, 3);
        }));
    add(2012, tile(kBlue, kBlueDeep, [](Canvas& c) {
            for (double x : {34.0, 78.0}) {
                c.roundRect(x - 7, 26, 14, 50, 4);
                c.fillOutlined(art::metal(x - 7, x + 7, Color::hex(0x8a90a8)), kInk, 3);
                c.roundRect(x - 12, 66, 24, 22, 6);
                c.fillOutlined(Color::hex(0xffb020), kInk, 3);
            }
        }));
    add(2013, tile(kPurple, kPurpleDeep, [](Canvas& c) {
            drone(c, 0xd83a8a);
            c.rect(53, 84, 6, 20);
            c.fill(Color::hex(0xff9ac8));
        }));
    // Achievements: levels, kills, upgrades, S ratings, challenge score.
    const std::function<void(Canvas&)> achSymbols[5] = {
        [](Canvas& c) { c.polygon({{36, 22}, {40, 22}, {40, 92}, {36, 92}}); c.fillOutlined(Color::hex(0xe0e4f0), kInk, 2);
                        c.polygon({{40, 24}, {82, 36}, {40, 52}}); c.fillOutlined(Color::hex(0xe83a3a), kInk, 3); },
        [](Canvas& c) { c.circle(56, 56, 28); c.stroke(kInk, 9); c.circle(56, 56, 28); c.stroke(Color::hex(0xff4a4a), 5);
                        c.rect(53, 18, 6, 76); c.fill(kInk); c.rect(18, 53, 76, 6); c.fill(kInk); },
        [](Canvas& c) { drawGear(c, 56, 56, 30, 0xd8dcea); },
        [](Canvas& c) { drawStar(c, 56, 56, 34, true); c.text("S", 56, 60, 30, Color::hex(0xffffff), kInk, 3); },
        [](Canvas& c) { c.polygon({{24, 86}, {56, 20}, {88, 86}}); c.fillOutlined(Paint::vertical(20, 86, Color::hex(0xb8f4ff), Color::hex(0x2a8ad8)), kInk, 4);
                        c.rect(50, 40, 12, 40); c.fill(Color::hex(0xffffff, 0.7)); },
    };
    // Both colour lists, the symbols and the cup metals share one index, so a new achievement
    // needs an entry in each of them and a higher loop limit.
    const uint32_t achTop[] = {kGreen, kRed, kBlue, kGold, kPurple}, achBottom[] = {kGreenDeep, kRedDeep, kBlueDeep, kGoldDeep, kPurpleDeep};
    const uint32_t cupMetal[] = {0xe8a040, 0xc8ccd8, 0xffd23a, 0xff8a6a, 0xb8f4ff};
    for (int n = 1; n <= 5; ++n) {
        a.add("icon/achieve_icon_" + std::to_string(n) + ".png", tile(achTop[n - 1], achBottom[n - 1], achSymbols[n - 1]));
        // A fresh canvas is needed in each round because the finished one is moved into the atlas
        // below.
        Canvas cup(120, 120);
        // The glow goes down before the cup so that it shines from behind it.
        cup.glow([](Canvas& k) { k.circle(60, 60, 40); }, 12, Color::hex(0xfff4a0, 0.7), true);
        drawCup(cup, 60, 62, 86, cupMetal[n - 1]);
        a.add("icon/achieve_cup_" + std::to_string(n) + ".png", std::move(cup));
    }
    ctx.writeAtlas(a);
}
