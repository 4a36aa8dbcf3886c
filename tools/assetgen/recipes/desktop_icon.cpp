// The program's icon for the desktop: "desktop/skarnwell_<N>.png" at the freedesktop sizes (the
// install puts them under share/icons/hicolor/<N>x<N>/apps/skarnwell.png) and for the window's
// title bar. The title screen in a tile: a dusk sky, the road to the horizon and the red hero
// car coming up it. Each size is drawn at its own size, so small ones stay crisp.
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"

#include <cmath>
#include <string>

using namespace ag;
using namespace ui;

namespace {

const Canvas& heroCar() {
    static const Canvas car = [] {
        art::VehicleSpec v;
        v.width = 200;
        v.height = 300;
        v.body = art::Body::Sport;
        v.paint = Color::hex(0xe83a3a);
        v.accent = Color::hex(0xffffff);
        v.stripes = true;
        v.spoiler = true;
        v.inset = 14;
        v.seed = 1001;
        return art::vehicle(v);
    }();
    return car;
}

Canvas icon(int n) {
    const double s = n / 512.0;
    Canvas c(n, n);
    const double margin = std::max(1.0, 24 * s), side = n - 2 * margin, radius = 96 * s;
    auto tile = [&](Canvas& k) { k.roundRect(margin, margin, side, side, radius); };
    // The tile: sky, sun, hills and road, clipped to its rounded square.
    Canvas art(n, n);
    fillVertical(art, 0x2a1a5a, 0xff8a4a);
    art.circle(256 * s, 250 * s, 92 * s);
    art.fill(Paint::vertical(158 * s, 342 * s, Color::hex(0xfff4a0), Color::hex(0xff6a2a)));
    art.smoothPolygon({{-20 * s, 300 * s}, {120 * s, 250 * s}, {250 * s, 292 * s}, {390 * s, 240 * s}, {540 * s, 290 * s},
                       {540 * s, 540 * s}, {-20 * s, 540 * s}},
                      0.4);
    art.fill(Color::hex(0x3a1a4a));
    art.polygon({{232 * s, 282 * s}, {280 * s, 282 * s}, {512 * s, 512 * s}, {0, 512 * s}});
    art.fill(Paint::vertical(282 * s, 512 * s, Color::hex(0x4a4a6a), Color::hex(0x2a2a3a)));
    if (n >= 48) {
        for (double side2 : {-1.0, 1.0}) {
            art.polygon({{(256 + side2 * 22) * s, 282 * s}, {(256 + side2 * 27) * s, 282 * s},
                         {(256 + side2 * 270) * s, 512 * s}, {(256 + side2 * 240) * s, 512 * s}});
            art.fill(Color::hex(0xffffff, 0.7));
        }
    }
    // The car is drawn once at the largest size and scaled down: its outlines and lights keep
    // their proportions in a 16-pixel icon.
    const Canvas& car = heroCar();
    const double carScale = 0.85 * s;
    art.draw(car, (n - car.width() * carScale) / 2.0, 214 * s, carScale);

    Canvas mask(n, n);
    tile(mask);
    mask.fill(Color::hex(0xffffff));
    cairo_t* cr = art.cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, mask.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    c.dropShadow(tile, 0, 6 * s, 10 * s, Color{0, 0, 0, 0.45});
    c.draw(art, 0, 0);
    tile(c);
    c.stroke(colors::ink, std::max(1.0, 10 * s));
    return c;
}

} // namespace

ASSETGEN_RECIPE(desktop_icon) {
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) ctx.writePng("desktop/skarnwell_" + std::to_string(n) + ".png", icon(n));
}
