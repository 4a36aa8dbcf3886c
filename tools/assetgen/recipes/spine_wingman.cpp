// Battle skeletons: "spine/wingman.atlas" (the three wingman drones with their looping
// "animation", the missile lane warning "animation", and the roof lights "again" of the lit
// enemy cars 304..307) and "spine/tank.atlas" (the tank form: "change", "fire", "idle").
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Spine.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

// Draws the wingman drones, warning signs, roof lamps and tank parts, and writes the two battle
// atlases with the skeletons that move them. The canvas helpers supply the pictures, while wingmen
// and tank name them in an atlas, hang them on bones and key the motion. Bone offsets are measured
// from picture centres, so they depend on the pixel coordinates used in the drawing code. Moving a
// part in a picture means moving its bone too.
Canvas drone(uint32_t paint, int kind) {
    Canvas c(96, 96);
    auto hullShape = [&](Canvas& k) { k.smoothPolygon({{48, 14}, {70, 40}, {64, 78}, {32, 78}, {26, 40}}, 0.4); };
    for (double x : {18.0, 78.0}) { // arms to the rotors
        // Each arm runs from the rotor to the middle, from 18 to 48 and from 48 to 78. The arms
        // are drawn first so that the hull covers their inner ends.
        c.rect(x < 48 ? x : 48, 42, 30, 8);
        c.fillOutlined(Color::hex(0x5a5e70), art::kInk, 2.5);
    }
    art::solid(c, hullShape, Paint::vertical(14, 78, Color::hex(paint).lighter(0.35), Color::hex(paint).darker(0.25)), 3.5);
    c.ellipse(48, 40, 9, 12);
    c.fillOutlined(Color::hex(0x9ae8ff), art::kInk, 2.5);
    if (kind == 1) { // missile racks
        for (double x : {36.0, 60.0}) { c.roundRect(x - 4, 56, 8, 22, 4); c.fillOutlined(Color::hex(0xe0e4f0), art::kInk, 2); }
    } else if (kind == 2) { // laser lens
        c.glow([](Canvas& k) { k.circle(48, 20, 8); }, 6, Color::hex(0xff4a8a, 0.9), true);
        c.circle(48, 20, 6);
        c.fillOutlined(Color::hex(0xff9ac8), art::kInk, 2);
    } else { // saw blade hub
        // Any kind other than 1 or 2 ends here; wingmen passes 3.
        c.star(48, 66, 8, 16, 10);
        c.fillOutlined(art::metal(32, 64, Color::hex(0xc8ccd8)), art::kInk, 2.5);
    }
    return c;
}

// Everything is centred on (20, 20), so the rotor spins about its bone without wobbling. The faint
// disc stands for the sweep of the blade.
Canvas rotor() {
    Canvas c(40, 40);
    c.circle(20, 20, 17);
    c.fill(Color{1, 1, 1, 0.25});
    c.roundRect(2, 17, 36, 6, 3);
    c.fillOutlined(Color::hex(0x2a2c38), art::kInk, 1.5);
    c.circle(20, 20, 4);
    c.fill(Color::hex(0xffd23a));
    return c;
}

Canvas lampGlow(uint32_t colour, int size) {
    Canvas c(size, size);
    c.glow([&](Canvas& k) { k.circle(size / 2.0, size / 2.0, size * 0.18); }, size * 0.16, Color::hex(colour, 0.95), true);
    c.circle(size / 2.0, size / 2.0, size * 0.12);
    c.fillOutlined(Color::hex(colour).lighter(0.6), art::kInk, 2);
    return c;
}

Canvas lane() {
    Canvas c(110, 320);
    c.rect(8, 0, 94, 320);
    // The red fades out towards both sides, so the lane has no hard edges when it is added over
    // the road.
    c.fill(Paint::linear(8, 0, 102, 0, {{0, Color::hex(0xff2a1a, 0.0)}, {0.2, Color::hex(0xff2a1a, 0.35)}, {0.8, Color::hex(0xff2a1a, 0.35)}, {1, Color::hex(0xff2a1a, 0.0)}}));
    // Five chevrons pointing down the picture, 64 pixels apart, fill the height of 320. The last
    // starts at 266 and ends at 302, so none is cut off.
    for (double y = 10; y < 320; y += 64) {
        c.polygon({{30, y}, {55, y + 22}, {80, y}, {80, y + 14}, {55, y + 36}, {30, y + 14}});
        c.fill(Color::hex(0xffd0c0, 0.55));
    }
    return c;
}

Canvas warningSign() {
    Canvas c(120, 110);
    c.dropShadow([](Canvas& k) { k.polygon({{60, 8}, {112, 98}, {8, 98}}); }, 0, 5, 5, Color{0, 0, 0, 0.5});
    // The triangle is traced again because the shadow was drawn through its own callback; the two
    // sets of points must stay equal.
    c.polygon({{60, 8}, {112, 98}, {8, 98}});
    c.fillOutlined(Paint::vertical(8, 98, Color::hex(0xffe060), Color::hex(0xff8a10)), art::kInk, 5);
    c.text("!", 60, 66, 58, Color::hex(0x1a1c2c));
    return c;
}

// One atlas of nine pictures serves eight skeletons: three drones, the missile warning and four
// pairs of roof lights.
void wingmen(ag::Context& ctx) {
    ui::SpineAtlas atlas("spine/wingman", {"spine/wingman.png"});
    atlas.add("wingman_1_body", drone(0x2a8ad8, 1));
    atlas.add("wingman_2_body", drone(0xd83a8a, 2));
    atlas.add("wingman_3_body", drone(0xe0a020, 3));
    atlas.add("wingman_rotor", rotor());
    atlas.add("warning_lane", lane());
    atlas.add("warning_sign", warningSign());
    atlas.add("light_red", lampGlow(0xff3a2a, 64));
    atlas.add("light_blue", lampGlow(0x3a8aff, 64));
    atlas.add("light_amber", lampGlow(0xffb020, 64));

    for (int n = 1; n <= 3; ++n) {
        ui::SpineSkeleton s(&atlas, 96, 96);
        const std::string body = "wingman_" + std::to_string(n) + "_body";
        // The rotors hang on the body, so they follow its bobbing without keys of their own.
        // Offsets of 30 to each side and 2 up from the centre (48, 48) give the arm ends at x 18
        // and 78, y 46.
        s.bone("root", "").bone("body", "root").bone("rotor_l", "body", -30, 2).bone("rotor_r", "body", 30, 2);
        s.slot("body", "body", body).slot("rotor_l", "rotor_l", "wingman_rotor").slot("rotor_r", "rotor_r", "wingman_rotor");
        s.region("default", "body", body, body);
        s.region("default", "rotor_l", "wingman_rotor", "wingman_rotor");
        s.region("default", "rotor_r", "wingman_rotor", "wingman_rotor");
        auto& a = s.anim("animation");
        a.translate("body", {{0, 0, 0}, {0.4, 0, 4}, {0.8, 0, 0}});
        // Equal steps of 120 degrees give a constant speed. Each stays below a half turn, so the
        // direction holds even where a runtime turns the shortest way between keys.
        for (const char* r : {"rotor_l", "rotor_r"}) a.rotate(r, {{0, 0}, {0.2, 120}, {0.4, 240}, {0.6, 360}, {0.8, 480}});
        ctx.writeText("spine/wingman_" + std::to_string(n) + ".json", s.json());
    }
    {
        // Played at y -640 under the missile: the lane flashes three times, the sign pulses.
        ui::SpineSkeleton s(&atlas, 110, 1280);
        // The lane picture is 320 high and stretched by 4 in y alone, which gives the skeleton's
        // 1280. The sign hangs on the root and not on the lane, or it would be stretched as well.
        s.bone("root", "").bone("lane", "root", 0, 0, 0, 1, 4).bone("sign", "root", 0, 0);
        s.slot("lane", "lane", "warning_lane", "additive").slot("sign", "sign", "warning_sign");
        s.region("default", "lane", "warning_lane", "warning_lane");
        s.region("default", "sign", "warning_sign", "warning_sign");
        auto& a = s.anim("animation");
        // The flashes peak at 0.15, 0.45 and 0.75 s, the same times at which the sign is largest.
        // Change both lists together.
        a.color("lane", {{0, "ffffff00"}, {0.15, "ffffffff"}, {0.3, "ffffff40"}, {0.45, "ffffffff"}, {0.6, "ffffff40"}, {0.75, "ffffffff"}, {1.0, "ffffff00"}});
        a.scale("sign", {{0, 0.3, 0.3}, {0.15, 1.2, 1.2}, {0.3, 1, 1}, {0.45, 1.2, 1.2}, {0.6, 1, 1}, {0.75, 1.2, 1.2}, {1.0, 0.8, 0.8}});
        a.color("sign", {{0, "ffffffff"}, {0.85, "ffffffff"}, {1.0, "ffffff00"}});
        ctx.writeText("spine/missile_warning.json", s.json());
    }
    // Roof lights: police blue/red for 304 and 305, amber beacons for the tanker 306 and 307.
    for (int skin = 304; skin <= 307; ++skin) {
        ui::SpineSkeleton s(&atlas, 64, 64);
        // Skins 304 and 305 get one red and one blue lamp; for 306 and 307 both sides use the same
        // amber picture.
        const bool police = skin <= 305;
        const std::string left = police ? "light_red" : "light_amber", right = police ? "light_blue" : "light_amber";
        s.bone("root", "").bone("l", "root", -14, 0).bone("r", "root", 14, 0);
        s.slot("l", "l", left, "additive").slot("r", "r", right, "additive");
        s.region("default", "l", left, left, 0, 0, 0, 0.9);
        s.region("default", "r", right, right, 0, 0, 0, 0.9);
        auto& a = s.anim("again");
        // The two lamps run in opposite phase: one is bright and large while the other is dim and
        // small, and they swap every 0.25 s. First and last keys agree, so the loop is smooth.
        a.color("l", {{0, "ffffffff"}, {0.25, "ffffff30"}, {0.5, "ffffffff"}});
        a.color("r", {{0, "ffffff30"}, {0.25, "ffffffff"}, {0.5, "ffffff30"}});
        a.scale("l", {{0, 1.2, 1.2}, {0.25, 0.8, 0.8}, {0.5, 1.2, 1.2}});
        a.scale("r", {{0, 0.8, 0.8}, {0.25, 1.2, 1.2}, {0.5, 0.8, 0.8}});
        ctx.writeText("spine/car_" + std::to_string(skin) + "_light.json", s.json());
    }
    atlas.write(ctx);
}

void tank(ag::Context& ctx) {
    ui::SpineAtlas atlas("spine/tank", {"spine/tank.png"});
    art::VehicleSpec v;
    // The size matches the 130 by 190 given to the skeleton below.
    v.width = 130;
    v.height = 190;
    v.body = art::Body::Armored;
    v.paint = Color::hex(0x4a7a3a);
    v.accent = Color::hex(0xd8e070);
    v.seed = 905;
    atlas.add("tank_body", art::vehicle(v));
    Canvas turret(90, 90);
    art::solid(turret, [](Canvas& k) { k.roundRect(12, 12, 66, 66, 18); }, Paint::vertical(12, 78, Color::hex(0x7aa860), Color::hex(0x3a6a2a)), 3.5);
    turret.circle(45, 45, 12);
    turret.fillOutlined(Color::hex(0x2a3a20), art::kInk, 2.5);
    // The canvas is handed over to the atlas and must not be drawn on after this; the same goes
    // for the barrel and the flash.
    atlas.add("tank_turret", std::move(turret));
    Canvas barrel(28, 90);
    barrel.roundRect(7, 4, 14, 82, 4);
    barrel.fillOutlined(art::metal(7, 21, Color::hex(0x6a7058)), art::kInk, 3);
    barrel.rect(4, 4, 20, 12);
    barrel.fillOutlined(Color::hex(0x2a2c38), art::kInk, 2.5);
    atlas.add("tank_barrel", std::move(barrel));
    Canvas flash(70, 80);
    flash.glow([](Canvas& k) { k.ellipse(35, 45, 20, 28); }, 8, Color::hex(0xffc040, 0.9), true);
    flash.star(35, 45, 7, 30, 12);
    flash.fill(Color::hex(0xfff0a0));
    atlas.add("tank_flash", std::move(flash));

    ui::SpineSkeleton s(&atlas, 130, 190);
    // Each part hangs on the one before it, so recoil of the barrel carries the flash along and
    // the body carries everything. From the body's centre the barrel sits at y 44 and the flash at
    // 96, just past the muzzle.
    s.bone("root", "").bone("body", "root").bone("turret", "body", 0, -6).bone("barrel", "turret", 0, 50).bone("flash", "barrel", 0, 52);
    // The draw order differs from the bone order: the barrel comes before the turret, so the
    // turret covers its rear end.
    s.slot("body", "body", "tank_body").slot("barrel", "barrel", "tank_barrel").slot("turret", "turret", "tank_turret");
    s.slot("flash", "flash", "", "additive");
    s.region("default", "body", "tank_body", "tank_body");
    s.region("default", "turret", "tank_turret", "tank_turret");
    s.region("default", "barrel", "tank_barrel", "tank_barrel");
    s.region("default", "flash", "tank_flash", "tank_flash");
    // The car grows into the tank: hull swells, turret drops in, barrel slides out.
    auto& ch = s.anim("change");
    ch.scale("body", {{0, 0.6, 0.6}, {0.25, 1.15, 1.15}, {0.4, 1, 1}});
    // The turret has zero scale until 0.25 s, and the barrel inherits that as its child, so both
    // stay hidden while the hull swells.
    ch.scale("turret", {{0, 0, 0}, {0.25, 0, 0}, {0.45, 1.3, 1.3}, {0.6, 1, 1}});
    // The offset of -50 cancels the barrel's own 50 and puts its centre on the turret's. It slides
    // out from 0.45 s and ends in the setup pose, where "fire" and "idle" begin.
    ch.translate("barrel", {{0, 0, -50}, {0.45, 0, -50}, {0.7, 0, 0}});
    ch.attachment("flash", {{0, ""}});
    auto& fire = s.anim("fire");
    // A quick kick back of 16 units in 0.05 s, then a slower return over 0.25 s.
    fire.translate("barrel", {{0, 0, 0}, {0.05, 0, -16}, {0.3, 0, 0}});
    // The attachment is switched again at 0.12 s, just after the flash has finished growing at
    // 0.1. All three animations key this slot at time 0, so none relies on what the previous one
    // left there.
    fire.attachment("flash", {{0, "tank_flash"}, {0.12, ""}});
    fire.scale("flash", {{0, 0.6, 0.6}, {0.1, 1.2, 1.2}});
    auto& idle = s.anim("idle");
    idle.translate("body", {{0, 0, 0}, {0.2, 0, 1.5}, {0.4, 0, 0}});
    idle.attachment("flash", {{0, ""}});
    ctx.writeText("spine/tank.json", s.json());
    atlas.write(ctx);
}

} // namespace

ASSETGEN_RECIPE(spine_wingman) {
    wingmen(ctx);
    tank(ctx);
}
