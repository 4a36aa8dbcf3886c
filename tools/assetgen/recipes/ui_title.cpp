// Title and menu backdrops: "logo.png" (shown over the white start-up), "bg/home_bg.jpg" (the
// title screen: the logo over a road at dusk with the hero car), "home_layer/play_btn.png"
// (a loose picture the title layer loads by file) and "bg/ui_bg.jpg" (behind the full-screen
// menus).
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;
using namespace ui;

namespace {

Canvas logo(int w) {
    const int h = w / 2;
    Canvas c(w, h);
    const double s = w / 640.0;
    // A speed streak behind the name.
    c.polygon({{40 * s, 150 * s}, {620 * s, 90 * s}, {600 * s, 210 * s}, {20 * s, 240 * s}});
    c.fillOutlined(Paint::linear(0, 0, w, 0, {{0, Color::hex(kRedDeep)}, {1, Color::hex(kRed)}}), kInk, 6 * s);
    Canvas name = title("SKARNWELL", static_cast<int>(600 * s), static_cast<int>(150 * s), 110 * s, 0xfff4b0, kGoldDeep);
    c.draw(name, 20 * s, 80 * s);
    Canvas sub(w, static_cast<int>(60 * s));
    label(sub, "ROAD WARRIORS", w / 2.0, 30 * s, 40 * s, 0xffffff, 0xb8d8ff, 5 * s);
    c.draw(sub, 0, 228 * s);
    return c;
}

Canvas homeBg() {
    Canvas c(720, 1280);
    fillVertical(c, 0x2a1a5a, 0xff8a4a);
    // Sun and hills.
    c.glow([](Canvas& k) { k.circle(360, 640, 150); }, 40, Color::hex(0xffd060, 0.8), true);
    c.circle(360, 640, 140);
    c.fill(Paint::vertical(500, 780, Color::hex(0xfff4a0), Color::hex(0xff6a2a)));
    for (int i = 0; i < 5; ++i) { c.rect(200, 660 + i * 22, 320, 8); c.fill(Color::hex(0xff8a4a, 0.8)); }
    c.smoothPolygon({{-40, 780}, {120, 690}, {260, 760}, {420, 680}, {600, 740}, {760, 700}, {760, 1300}, {-40, 1300}}, 0.4);
    c.fill(Color::hex(0x3a1a4a));
    // The road running to the horizon.
    c.polygon({{330, 740}, {390, 740}, {720, 1280}, {0, 1280}});
    c.fill(Paint::vertical(740, 1280, Color::hex(0x4a4a6a), Color::hex(0x2a2a3a)));
    for (int i = 0; i < 9; ++i) {
        const double t0 = std::pow(i / 9.0, 1.7), t1 = std::pow((i + 0.5) / 9.0, 1.7);
        const double y0 = 740 + t0 * 540, y1 = 740 + t1 * 540, w0 = 3 + t0 * 16, w1 = 3 + t1 * 16;
        c.polygon({{360 - w0 / 2, y0}, {360 + w0 / 2, y0}, {360 + w1 / 2, y1}, {360 - w1 / 2, y1}});
        c.fill(Color::hex(0xfff06a));
    }
    for (double side : {-1.0, 1.0}) {
        c.polygon({{360 + side * 30, 740}, {360 + side * 36, 740}, {360 + side * 390, 1280}, {360 + side * 340, 1280}});
        c.fill(Color::hex(0xffffff, 0.7));
    }
    // The hero car, big, coming up the road.
    art::VehicleSpec v;
    v.width = 250;
    v.height = 400;
    v.body = art::Body::Sport;
    v.paint = Color::hex(0xe83a3a);
    v.accent = Color::hex(0xffffff);
    v.stripes = true;
    v.spoiler = true;
    v.inset = 18;
    v.seed = 1001;
    c.draw(art::vehicle(v), 235, 820);
    sprinkle(c, 9, 60, 1, 2.5, Color::hex(0xffffff, 0.8));
    Canvas l = logo(640);
    c.draw(l, 40, 120);
    return c;
}

Canvas uiBg() {
    Canvas c(720, 1280);
    fillVertical(c, 0x2a3a7a, 0x141a3a);
    // Diagonal speed stripes and a soft vignette.
    for (int i = -4; i < 14; ++i) {
        c.polygon({{i * 90.0, 0}, {i * 90.0 + 40, 0}, {i * 90.0 - 300, 1280}, {i * 90.0 - 340, 1280}});
        c.fill(Color::hex(0xffffff, 0.04));
    }
    sprinkle(c, 21, 80, 1, 3, Color::hex(0x8ab8ff, 0.5));
    c.rect(0, 0, 720, 1280);
    c.fill(Paint::radial(360, 640, 800, {{0, Color{0, 0, 0, 0}}, {0.6, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.55}}}));
    return c;
}

} // namespace

ASSETGEN_RECIPE(ui_title) {
    ctx.writePng("logo.png", logo(560));
    ctx.writeJpeg("bg/home_bg.jpg", homeBg(), 90);
    ctx.writePng("home_layer/play_btn.png", button(300, 120, kGreen, kGreenDeep, "PLAY", 58, 40));
    ctx.writeJpeg("bg/ui_bg.jpg", uiBg(), 88);
}
