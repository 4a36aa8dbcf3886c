/*
 * Draws the pickup pictures and the magnet's ring as vector shapes and puts them into the atlas
 * the caller passes in. addItems asks item for one canvas per id from 3001 to 3012. Coins, the
 * diamond and the magnet are finished inside the first switch of item; the other ids get a
 * coloured disc from badge with a white symbol on top. Layers are painted back to front, so the
 * order of calls inside a function is the stacking order. Nothing is kept from one picture to the
 * next.
 */
#include "Parts.h"
#include "common/Style.h"
#include <cmath>

using namespace ag;

namespace fightcommon {

namespace {

constexpr int S = 84; // pickups are 100 x 100 nodes; the picture leaves room for the glow

// The ring, the mark and the glint are all fractions of r, so the three coin sizes keep the same
// proportions. The largest, r = 30, has a glow circle of 32 around the centre at 42, which leaves
// 10 pixels to the edge for the halo.
Canvas coin(double r, uint32_t face, uint32_t edge, const char* mark) {
    Canvas c(S, S);
    const double cx = S / 2.0, cy = S / 2.0;
    c.glow([&](Canvas& k) { k.circle(cx, cy, r + 2); }, 6, Color::hex(face, 0.7), true);
    art::solid(c, [&](Canvas& k) { k.circle(cx, cy, r); }, Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.4, {{0, Color::hex(face).lighter(0.5)}, {0.6, Color::hex(face)}, {1, Color::hex(edge)}}));
    c.circle(cx, cy, r * 0.74);
    c.stroke(Color::hex(edge), 2.5);
    c.text(mark, cx, cy + 1, r * 0.95, Color::hex(edge).darker(0.2));
    // A glint.
    c.ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.12);
    c.fill(Color{1, 1, 1, 0.8});
    return c;
}

// Gives only the background: the caller draws its symbol on the returned canvas. The glow circle
// of 37 around the centre at 42 leaves 5 pixels to the edge, so a larger r would soon cut the halo
// off.
Canvas badge(uint32_t colour) {
    Canvas c(S, S);
    const double cx = S / 2.0, cy = S / 2.0, r = 34;
    c.glow([&](Canvas& k) { k.circle(cx, cy, r + 3); }, 7, Color::hex(colour, 0.75), true);
    art::solid(c, [&](Canvas& k) { k.circle(cx, cy, r); }, Paint::radial(cx - 10, cy - 12, r * 1.5, {{0, Color::hex(colour).lighter(0.45)}, {0.7, Color::hex(colour)}, {1, Color::hex(colour).darker(0.35)}}));
    c.circle(cx, cy, r - 5);
    c.stroke(Color{1, 1, 1, 0.5}, 2);
    return c;
}

// s must only lay down a path on the canvas it gets; the white fill and the ink outline are
// applied here.
void whiteShape(Canvas& c, const Shape& s) {
    s(c);
    c.fillOutlined(Color::hex(0xffffff), art::kInk, 2.5);
}

Canvas diamond() {
    Canvas c(S, S);
    const double cx = S / 2.0;
    c.glow([&](Canvas& k) { k.polygon({{cx, 12}, {cx + 30, 32}, {cx, 74}, {cx - 30, 32}}); }, 7, Color::hex(0x40d8ff, 0.8), true);
    art::solid(c, [&](Canvas& k) { k.polygon({{cx - 18, 14}, {cx + 18, 14}, {cx + 32, 32}, {cx, 74}, {cx - 32, 32}}); }, Color::hex(0x2ab8f0));
    // The crown reuses four corners of the body, so its lower edge lies exactly on the widest
    // line, y = 32.
    c.polygon({{cx - 18, 14}, {cx + 18, 14}, {cx + 32, 32}, {cx - 32, 32}});
    c.fillOutlined(Color::hex(0x9ff0ff), art::kInk, 2);
    c.polygon({{cx - 10, 32}, {cx + 10, 32}, {cx, 70}});
    c.fill(Color::hex(0x7fe6ff));
    c.polygon({{cx - 12, 18}, {cx - 2, 18}, {cx - 8, 28}});
    c.fill(Color{1, 1, 1, 0.9});
    return c;
}

// An id that neither switch names, such as 3013, would come out as the green badge with the
// clover. A new badge item therefore needs both a colour in the chain and a case in the second
// switch.
Canvas item(int id) {
    const double cx = S / 2.0, cy = S / 2.0;
    switch (id) {
    case 3001: return coin(18, 0xf5c542, 0xb07a10, "$");
    case 3002: return coin(24, 0xf5c542, 0xb07a10, "$");
    case 3003: return coin(30, 0xffd84a, 0xc06a00, "$");
    case 3004: return diamond();
    case 3005: { // magnet
        Canvas c = badge(0xe0342c);
        // A horseshoe magnet: a thick arc with white pole tips.
        cairo_t* cr = c.cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        // With y pointing down, the angles 0 to pi run through the lower half, so the horseshoe
        // opens upwards. White 10 wide over ink 15 wide leaves an outline of 2.5 on each side.
        cairo_arc(cr, cx, cy - 2, 15, 0, M_PI);
        c.stroke(art::kInk, 15);
        cairo_arc(cr, cx, cy - 2, 15, 0, M_PI);
        c.stroke(Color::hex(0xffffff), 10);
        // The tips are centred on the ends of the arc, 15 to either side, and reach down to the
        // height of its centre.
        for (double x : {cx - 15, cx + 15}) {
            c.rect(x - 6.5, cy - 22, 13, 20);
            c.fillOutlined(Color::hex(0xd0d4dc), art::kInk, 2.5);
        }
        // The cap style is state of the canvas's cairo context, so flat caps would otherwise carry
        // over to later strokes on this canvas.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        return c;
    }
    default: break;
    }
    Canvas c = badge(id == 3006 ? 0xff8a1a : id == 3007 ? 0x3cc04a : id == 3008 ? 0x2f7de8 : id == 3009 ? 0x6a7a30
                   : id == 3010 ? 0x8a48e0 : id == 3011 ? 0xf0b800 : 0x2aa860);
    switch (id) {
    case 3006: // bullet-up: an arrow over two bullets
        whiteShape(c, [&](Canvas& k) { k.polygon({{cx, cy - 24}, {cx + 16, cy - 6}, {cx + 7, cy - 6}, {cx + 7, cy + 22}, {cx - 7, cy + 22}, {cx - 7, cy - 6}, {cx - 16, cy - 6}}); });
        break;
    case 3007: // repair: a cross
        whiteShape(c, [&](Canvas& k) { k.roundRect(cx - 8, cy - 22, 16, 44, 4); });
        whiteShape(c, [&](Canvas& k) { k.roundRect(cx - 22, cy - 8, 44, 16, 4); });
        // The second bar's outline runs across the first bar. This strip, 13 wide inside a bar of
        // 16, paints over those lines and leaves the outer outline standing.
        c.roundRect(cx - 6.5, cy - 20, 13, 40, 3);
        c.fill(Color::hex(0xffffff));
        break;
    case 3008: // shield
        whiteShape(c, [&](Canvas& k) { k.smoothPolygon({{cx, cy - 24}, {cx + 20, cy - 16}, {cx + 17, cy + 6}, {cx, cy + 24}, {cx - 17, cy + 6}, {cx - 20, cy - 16}}, 0.25); });
        c.smoothPolygon({{cx, cy - 16}, {cx + 12, cy - 11}, {cx + 10, cy + 3}, {cx, cy + 15}}, 0.2);
        c.fill(Color::hex(0x2f7de8, 0.6));
        break;
    case 3009: // tank: hull, tracks and barrel from above
        whiteShape(c, [&](Canvas& k) { k.roundRect(cx - 20, cy - 12, 40, 32, 5); });
        whiteShape(c, [&](Canvas& k) { k.roundRect(cx - 4, cy - 28, 8, 26, 3); });
        whiteShape(c, [&](Canvas& k) { k.circle(cx, cy + 3, 11); });
        break;
    case 3010: // wingman: a small jet
        whiteShape(c, [&](Canvas& k) { k.polygon({{cx, cy - 24}, {cx + 6, cy - 6}, {cx + 24, cy + 6}, {cx + 24, cy + 12}, {cx + 6, cy + 8}, {cx + 8, cy + 20}, {cx, cy + 16},
                                                  {cx - 8, cy + 20}, {cx - 6, cy + 8}, {cx - 24, cy + 12}, {cx - 24, cy + 6}, {cx - 6, cy - 6}}); });
        break;
    case 3011: // sprint: double chevron
        for (int i = 0; i < 2; ++i)
            whiteShape(c, [&](Canvas& k) { const double y = cy - 16 + i * 16; k.polygon({{cx, y - 6}, {cx + 20, y + 10}, {cx + 12, y + 16}, {cx, y + 6}, {cx - 12, y + 16}, {cx - 20, y + 10}}); });
        break;
    default: // 3012 lucky coin: a four-leaf clover
        for (int i = 0; i < 4; ++i) {
            // The quarter-pi offset puts the leaves on the diagonals. Each has radius 10 and lies
            // 10 from the middle, so all four meet at one point and leave no hole.
            const double a = i * M_PI / 2 + M_PI / 4;
            whiteShape(c, [&](Canvas& k) { k.circle(cx + std::cos(a) * 10, cy - 2 + std::sin(a) * 10, 10); });
        }
        cairo_move_to(c.cr(), cx, cy + 4);
        cairo_curve_to(c.cr(), cx + 2, cy + 14, cx + 8, cy + 20, cx + 12, cy + 24);
        c.stroke(Color::hex(0xffffff), 4);
        break;
    }
    return c;
}

// Drawn behind the car while the magnet is on; the game turns and pulses it.
Canvas magnetField() {
    Canvas c(240, 240);
    const double cx = 120, cy = 120;
    c.circle(cx, cy, 110);
    // The gradient ends at 112, just outside the circle of 110, so the colour has nearly faded
    // where the shape stops. The brightest band is at 0.92 * 112, about 103.
    c.fill(Paint::radial(cx, cy, 112, {{0, Color::hex(0xff4a8a, 0)}, {0.75, Color::hex(0xff4a8a, 0.18)}, {0.92, Color::hex(0xff7ab0, 0.5)}, {1, Color::hex(0xff7ab0, 0)}}));
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2 * M_PI / 3;
        cairo_arc(c.cr(), cx, cy, 96, a, a + 1.2);
        c.stroke(Color::hex(0xffb0d0, 0.85), 5);
        cairo_arc(c.cr(), cx, cy, 80, a + 0.6, a + 1.4);
        c.stroke(Color::hex(0xffffff, 0.55), 3);
    }
    return c;
}

} // namespace

void addItems(Atlas& a) {
    for (int id = 3001; id <= 3012; ++id) a.add("ui_and_fight_common/item_" + std::to_string(id) + ".png", item(id));
    a.add("ui_and_fight_common/magnet_effect.png", magnetField());
}

} // namespace fightcommon
