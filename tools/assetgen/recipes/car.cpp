// Enemy vehicles ("car.plist", shared with the menus): one picture per skin of the enemy table,
// all facing down the road towards the player, and the spinning light drawn under twin-gun cars.
#include "common/Style.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;
using art::Body;
using art::VehicleSpec;

namespace {

Canvas missile() {
    // Skin 303: a rocket diving down its lane, nose at the bottom; its flame is a separate sprite.
    Canvas c(64, 140);
    const double cx = 32;
    art::solid(c, [&](Canvas& k) { k.polygon({{cx - 26, 14}, {cx - 10, 34}, {cx + 10, 34}, {cx + 26, 14}, {cx + 26, 40}, {cx - 26, 40}}); },
               Color::hex(0x8a1f1f));
    art::solid(c, [&](Canvas& k) { k.smoothPolygon({{cx - 12, 10}, {cx + 12, 10}, {cx + 13, 96}, {cx, 132}, {cx - 13, 96}}, 0.25); },
               art::metal(cx - 13, cx + 13, Color::hex(0xd9dde6)));
    c.rect(cx - 12, 84, 24, 8);
    c.fill(Color::hex(0xe0322c));
    c.smoothPolygon({{cx - 9, 98}, {cx + 9, 98}, {cx, 130}}, 0.2);
    c.fillOutlined(Color::hex(0xe0322c), art::kInk, 2);
    art::solid(c, [&](Canvas& k) { k.polygon({{cx - 3, 4}, {cx + 3, 4}, {cx + 3, 44}, {cx - 3, 44}}); }, Color::hex(0x8a1f1f), 2, false);
    return c;
}

Canvas light() {
    // A rotating beacon cone on the road, seen from above: two bright wedges on a soft halo.
    Canvas c(220, 220);
    const double cx = 110, cy = 110;
    c.circle(cx, cy, 100);
    c.fill(Paint::radial(cx, cy, 100, {{0, Color::hex(0xff5a3c, 0.35)}, {1, Color::hex(0xff5a3c, 0)}}));
    for (int i = 0; i < 2; ++i) {
        cairo_t* cr = c.cr();
        const double a = i * M_PI;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 105, a - 0.35, a + 0.35);
        cairo_close_path(cr);
        c.fill(Paint::radial(cx, cy, 105, {{0, Color::hex(0xfff0b0, 0.85)}, {0.4, Color::hex(0xffa040, 0.5)}, {1, Color::hex(0xff5020, 0)}}));
    }
    return c;
}

} // namespace

ASSETGEN_RECIPE(car) {
    Atlas atlas("car");
    // Twin-gun cars 101..108: sedans and sports cars through the chapters' colours. No hostile is
    // painted blue or cyan, the starting car's colours and the player's shots.
    const uint32_t twin[] = {0xd9453b, 0x8e3b8e, 0x6b8f2a, 0xe88a1a, 0x9a4fd6, 0xa8302a, 0xe0c21a, 0x555a66};
    for (int i = 0; i < 8; ++i) {
        VehicleSpec s;
        s.width = 112; s.height = 176;
        s.body = i % 2 ? Body::Sport : Body::Sedan;
        s.paint = Color::hex(twin[i]);
        s.accent = i == 7 ? Color::hex(0xff4040) : Color::hex(0xf4f4f4);
        s.stripes = i >= 4;
        s.facingDown = true;
        s.seed = 100 + i;
        atlas.add("car/enemy_" + std::to_string(101 + i) + ".png", art::vehicle(s));
    }
    // Turret cars 201..210: armoured bodies; the turret and its base are separate sprites.
    const uint32_t turret[] = {0x6b7f3a, 0x8a6b3a, 0x7a4a2a, 0x7f3a3a, 0x5a5f6b, 0x4a7a4a, 0x7a5a2a, 0x5a2a4a, 0x6a2a6a, 0x2a2a30};
    for (int i = 0; i < 10; ++i) {
        VehicleSpec s;
        s.width = 122; s.height = 184;
        s.body = Body::Armored;
        s.paint = Color::hex(turret[i]);
        s.accent = Color::hex(0xd0c080);
        s.stripes = i >= 5;
        s.facingDown = true;
        s.seed = 200 + i;
        atlas.add("car/enemy_" + std::to_string(201 + i) + ".png", art::vehicle(s));
    }
    struct Special { int skin, w, h; Body body; uint32_t paint, accent; bool stripes; };
    const Special specials[] = {
        {301, 110, 170, Body::Sedan, 0x8e949e, 0xdadada, false},   // parked car
        {302, 110, 170, Body::Sport, 0xf2c12e, 0x2b2b2b, true},    // money car: gold
        {304, 122, 194, Body::Van, 0xe8e8ee, 0xd04a2a, false},     // lit van
        {305, 132, 214, Body::Truck, 0x9a3a2a, 0xd8d8d8, false},   // lit truck
        {306, 132, 284, Body::Tanker, 0xc83030, 0xd8dde6, false},  // tanker
        {307, 142, 304, Body::Bus, 0xf2a81d, 0xfff2c8, false},     // lit bus
        {309, 152, 224, Body::Armored, 0x3b3f4a, 0xe04a2a, true},  // heavy turret car
        {310, 110, 180, Body::Police, 0xf4f4f4, 0x1f2a44, false},  // police car
    };
    for (const Special& sp : specials) {
        VehicleSpec s;
        s.width = sp.w; s.height = sp.h; s.body = sp.body;
        s.paint = Color::hex(sp.paint); s.accent = Color::hex(sp.accent);
        s.stripes = sp.stripes; s.facingDown = true; s.seed = static_cast<uint32_t>(sp.skin);
        Canvas v = art::vehicle(s);
        if (sp.skin == 302) { // a coin emblem on the roof
            v.circle(sp.w / 2.0, sp.h * 0.52, 16);
            v.fillOutlined(Paint::radial(sp.w / 2.0 - 4, sp.h * 0.5, 18, {{0, Color::hex(0xfff3a0)}, {1, Color::hex(0xe0a010)}}), art::kInk, 2.5);
            v.text("$", sp.w / 2.0, sp.h * 0.52, 20, Color::hex(0x8a5a00));
        }
        if (sp.skin == 310) { // black doors of a patrol car
            v.rect(14, sp.h * 0.38, 8, sp.h * 0.28);
            v.fill(Color::hex(0x1f2a44));
            v.rect(sp.w - 22, sp.h * 0.38, 8, sp.h * 0.28);
            v.fill(Color::hex(0x1f2a44));
        }
        atlas.add("car/enemy_" + std::to_string(sp.skin) + ".png", std::move(v));
    }
    atlas.add("car/enemy_303.png", missile());
    atlas.add("car/car_light.png", light());
    ag::applyAtlasParts("car", atlas); // menu-only frames from recipes/car/
    ctx.writeAtlas(atlas);
}
