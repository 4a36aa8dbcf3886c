// "spine/boss.atlas" + "spine/boss.png": the five little bosses (4001..4005: "idle", and
// "shoot_missile" opening the missile pods) and the five bosses (5001..5005: "idle"), whose
// weapons sit on bones "weapon_%d" at the centres of their hit rectangles, point down at rest,
// and have broken pictures "<skin>_wea_<k>_broken" (k 1 for weapon 1, 2 for weapons 2-3, 3 for 4-5).
// Barrels reach the points the bosses' shots leave from (the game's muzzle offsets from each
// bone), and beams that do not leave from a gun get an emitter on the hull.
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Spine.h"
#include "core/Recipe.h"
#include <cmath>
#include <map>

using namespace ag;

namespace {

struct Rect { double x, y, w, h; };
/// One barrel of a weapon picture: sideways offset from the bone and length down to its muzzle.
struct Barrel { double dx, len; };
/// What a weapon group (k 1, 2, 3) looks like: its barrels, or a disc launcher.
struct Gun {
    std::vector<Barrel> barrels;
    bool launcher = false;
};
struct BossSpec {
    int id;
    std::vector<Rect> parts; // weapon hit rectangles, boss space (y up)
    uint32_t paint, accent;
    art::Body body;
    Gun guns[3];                     // weapon groups 1, 2 (weapons 2-3), 3 (weapons 4-5)
    std::vector<std::pair<double, double>> emitters; // beam lenses on the hull, boss space
    double burnerY = 0; // 5005: a pipe from its lens down to the standing flame at this y (0: none)
};

// Muzzles from the bosses' shots: 5001's main gun fires 220 below its bone and its beam hangs
// from 190 below it; 5002's main gun fires one shot 90 below and a pair 70 below at +-25; and
// so on. A barrel ends a little short of where its bullet appears.
const std::vector<BossSpec> kBosses = {
    {5001, {{-50, -20, 100, 100}, {-105, -75, 60, 50}, {45, -75, 60, 50}}, 0x8a3ad8, 0xffd23a, art::Body::Armored,
     {{{{0, 190}}}, {{{0, 78}}}, {}}, {}},
    {5002, {{-30, -130, 60, 60}, {-141, -136, 34, 100}, {113, -136, 34, 100}, {-131, 85, 44, 60}, {86, 85, 44, 60}}, 0xd83a3a, 0xffe070, art::Body::Truck,
     {{{{0, 88}, {-25, 66}, {25, 66}}}, {{{0, 62}}}, {{{0, 58}}}}, {{-55, -160}, {49, -160}}},
    {5003, {{-18, -147, 36, 50}, {-158, -15, 54, 80}, {103, -15, 54, 80}, {-50, 15, 100, 70}}, 0x2f8a4a, 0xfff06a, art::Body::Tanker,
     {{{{0, 28}}}, {{{0, 92}}}, {{{0, 196}, {-44, 34}, {44, 34}}}}, {}},
    {5004, {{-40, 0, 84, 60}, {-199, -128, 60, 70}, {139, -128, 60, 70}, {-208, 40, 80, 80}, {128, 40, 80, 80}}, 0x2a6fd4, 0xff9a2a, art::Body::Bus,
     {{{{-9, 116}, {9, 116}}}, {{{0, 30}}}, {{}, true}}, {}},
    {5005, {{-32, 39, 60, 60}, {-176, -52, 60, 60}, {118, -52, 60, 60}, {-92, -149, 40, 40}, {55, -149, 40, 40}}, 0x3a3f52, 0xff4a3a, art::Body::Armored,
     {{{{0, 116}}}, {{{0, 82}}}, {{{0, 40}}}}, {{3, -190}}, -260},
};

// A burner pipe hanging from the hull's front, its mouth where the standing flame burns.
Canvas burner(double len) {
    const int w = 44, h = static_cast<int>(len) + 8;
    Canvas c(w, h);
    c.polygon({{4, 4}, {w - 4.0, 4}, {w - 9.0, h - 10.0}, {9, h - 10.0}});
    c.fillOutlined(art::metal(4, w - 4, Color::hex(0x5a6070)), art::kInk, 3);
    c.roundRect(6, h - 16, w - 12, 12, 4);
    c.fillOutlined(Color::hex(0x2a2c38), art::kInk, 2.5);
    c.glow([&](Canvas& k) { k.ellipse(w / 2.0, h - 8.0, 12, 4); }, 5, Color::hex(0xff8a2a, 0.8), true);
    return c;
}

int brokenIndex(int weapon) { return weapon == 1 ? 1 : (weapon <= 3 ? 2 : 3); }

// The hull: a wide armoured vehicle facing down the road, with plating and lights, and a lens
// for each beam that leaves from the hull (boss space, the hull's centre at the origin).
Canvas hull(int w, int h, uint32_t paint, uint32_t accent, uint32_t seed, const std::vector<std::pair<double, double>>& emitters) {
    Canvas c(w, h);
    const double m = 14;
    auto body = [&](Canvas& k) {
        k.smoothPolygon({{m + w * 0.12, m}, {w - m - w * 0.12, m}, {w - m, h * 0.25}, {w - m, h - m - h * 0.12},
                         {w - m - w * 0.2, h - m}, {m + w * 0.2, h - m}, {m, h - m - h * 0.12}, {m, h * 0.25}}, 0.2);
    };
    c.dropShadow(body, art::kShadowDx, art::kShadowDy, art::kShadowBlur + 3, art::kShadow);
    c.bevelFill(body, Paint::vertical(m, h - m, Color::hex(paint).lighter(0.25), Color::hex(paint).darker(0.3)), art::kInk, 4, 0.25);
    // Tracks on both sides.
    for (double x : {m + 4.0, w - m - 26.0}) {
        c.roundRect(x, h * 0.14, 22, h * 0.7, 8);
        c.fillOutlined(Color::hex(0x2a2c38), art::kInk, 3);
        for (double y = h * 0.16; y < h * 0.82; y += 14) { c.rect(x + 3, y, 16, 5); c.fill(Color::hex(0x545868)); }
    }
    // Deck plates and a hazard band at the front (bottom: it drives down).
    c.roundRect(w * 0.22, h * 0.2, w * 0.56, h * 0.56, 14);
    c.fillOutlined(Color::hex(paint).darker(0.15), art::kInk, 3);
    art::Rng rng(seed);
    for (int i = 0; i < 10; ++i) {
        c.circle(w * 0.25 + rng.range(0, w * 0.5), h * 0.22 + rng.range(0, h * 0.52), 3);
        c.fill(Color::hex(0x1a1c2c, 0.6));
    }
    c.rect(w * 0.22, h - m - h * 0.1, w * 0.56, h * 0.06);
    c.fill(Color::hex(accent));
    for (double x = w * 0.22; x < w * 0.78; x += 22) {
        c.polygon({{x, h - m - h * 0.04}, {x + 11, h - m - h * 0.04}, {x + 22, h - m - h * 0.1}, {x + 11, h - m - h * 0.1}});
        c.fill(art::kInk);
    }
    for (double x : {w * 0.3, w * 0.7}) { // headlights
        c.glow([&](Canvas& k) { k.circle(x, h - m - 6, 10); }, 8, Color::hex(0xfff4a0, 0.8), true);
        c.circle(x, h - m - 6, 8);
        c.fillOutlined(Color::hex(0xfffbe0), art::kInk, 2.5);
    }
    for (const auto& [ex, ey] : emitters) {
        const double x = w / 2.0 + ex, y = h / 2.0 - ey;
        c.roundRect(x - 20, y - 30, 40, 34, 8);
        c.fillOutlined(art::metal(x - 20, x + 20, Color::hex(0x5a6070)), art::kInk, 3);
        c.glow([&](Canvas& k) { k.circle(x, y - 4, 12); }, 8, Color::hex(0x9a8aff, 0.9), true);
        c.circle(x, y - 4, 10);
        c.fillOutlined(Color::hex(0xe0dcff), art::kInk, 2.5);
    }
    return c;
}

// A weapon that points down: a turret ring with its barrels reaching their muzzles, or a disc
// launcher (a cradle holding a disc). The ring sits `top` points below the picture's top edge.
struct WeaponArt {
    Canvas canvas;
    double top;
};
WeaponArt weapon(int w, int h, uint32_t accent, const Gun& gun, bool broken) {
    const double r = std::min(w, h) * 0.42;
    double reach = r, side = r;
    for (const Barrel& b : gun.barrels) {
        reach = std::max(reach, b.len);
        side = std::max(side, std::abs(b.dx) + r * 0.3);
    }
    const int cw = static_cast<int>(2 * side + 16), ch = static_cast<int>(r + reach + 24);
    Canvas c(cw, ch);
    const double cx = cw / 2.0, cy = r + 10;
    const Color metal = broken ? Color::hex(0x4a4a50) : Color::hex(0x8a90a8);
    if (gun.launcher) {
        // A cradle with a disc ready to be thrown.
        c.roundRect(cx - r, cy - r * 0.7, 2 * r, r * 1.6, 10);
        c.fillOutlined(art::metal(cx - r, cx + r, metal), art::kInk, 3.5);
        if (!broken) {
            c.star(cx, cy + r * 0.1, 12, r * 0.75, r * 0.6);
            c.fillOutlined(art::metal(cx - r, cx + r, Color::hex(0xc8ccd6)), art::kInk, 2.5);
            c.circle(cx, cy + r * 0.1, r * 0.42);
            c.fillOutlined(Color::hex(0xd83a2a), art::kInk, 2.5);
        } else {
            c.polygon({{cx - r * 0.8, cy - r * 0.3}, {cx, cy + r * 0.2}, {cx + r * 0.7, cy - r * 0.5}});
            c.stroke(art::kInk, 3);
            c.glow([&](Canvas& k) { k.circle(cx, cy, r * 0.5); }, 6, Color::hex(0xff6a1a, 0.7), true);
        }
        return {std::move(c), cy};
    }
    for (const Barrel& b : gun.barrels) {
        const double bx = cx + b.dx, bw = std::max(10.0, r * (gun.barrels.size() > 1 ? 0.34 : 0.44));
        const double len = broken ? std::min(b.len, r + 12) * 0.8 : b.len;
        c.roundRect(bx - bw / 2, cy, bw, len, 3);
        c.fillOutlined(art::metal(bx - bw / 2, bx + bw / 2, metal), art::kInk, 3);
        if (!broken) { c.rect(bx - bw * 0.65, cy + len - 8, bw * 1.3, 8); c.fillOutlined(Color::hex(0x2a2c38), art::kInk, 2.5); }
    }
    c.circle(cx, cy, r);
    c.fillOutlined(Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.4, {{0, metal.lighter(0.5)}, {1, metal.darker(0.35)}}), art::kInk, 3.5);
    c.circle(cx, cy, r * 0.45);
    c.fillOutlined(broken ? Color::hex(0x2a2a2e) : Color::hex(accent), art::kInk, 2.5);
    if (broken) { // cracks and soot
        c.polygon({{cx - r * 0.8, cy - r * 0.2}, {cx - r * 0.1, cy + r * 0.1}, {cx + r * 0.2, cy - r * 0.6}, {cx + r * 0.7, cy + r * 0.3}});
        c.stroke(art::kInk, 3);
        c.glow([&](Canvas& k) { k.circle(cx + r * 0.2, cy - r * 0.1, r * 0.5); }, 6, Color::hex(0xff6a1a, 0.7), true);
        c.circle(cx - r * 0.4, cy + r * 0.5, r * 0.35);
        c.fill(Color{0, 0, 0, 0.5});
    }
    return {std::move(c), cy};
}

void bosses(ui::SpineAtlas& atlas, ag::Context& ctx) {
    std::map<std::string, double> ringTop; // per weapon picture: the ring's depth from its top
    for (const auto& b : kBosses) {
        const std::string id = std::to_string(b.id);
        atlas.add("boss_" + id + "_body", hull(460, 420, b.paint, b.accent, b.id, b.emitters));
        for (int k = 1; k <= 3; ++k) {
            // The picture of weapon group k is sized for the largest rectangle using it.
            double w = 0, h = 0;
            for (size_t i = 0; i < b.parts.size(); ++i)
                if (brokenIndex(static_cast<int>(i) + 1) == k) { w = std::max(w, b.parts[i].w); h = std::max(h, b.parts[i].h); }
            if (w == 0) continue;
            const std::string pic = id + "_wea_" + std::to_string(k);
            WeaponArt whole = weapon(static_cast<int>(w), static_cast<int>(h), b.accent, b.guns[k - 1], false);
            WeaponArt broken = weapon(static_cast<int>(w), static_cast<int>(h), b.accent, b.guns[k - 1], true);
            ringTop[pic] = whole.top;
            ringTop[pic + "_broken"] = broken.top;
            atlas.add(pic, std::move(whole.canvas));
            atlas.add(pic + "_broken", std::move(broken.canvas));
        }
    }
    for (const auto& b : kBosses) {
        const std::string id = std::to_string(b.id);
        ui::SpineSkeleton s(&atlas, 460, 420);
        s.bone("root", "").bone("body", "root");
        for (size_t i = 0; i < b.parts.size(); ++i) {
            const Rect& r = b.parts[i];
            s.bone("weapon_" + std::to_string(i + 1), "body", r.x + r.w / 2, r.y + r.h / 2);
        }
        s.slot("body", "body", "boss_" + id + "_body");
        s.region("default", "body", "boss_" + id + "_body", "boss_" + id + "_body");
        if (b.burnerY != 0) {
            // From just above the lens (y -180) to 8 points above the flame.
            const double top = -180, bottom = b.burnerY + 8;
            const std::string pic = "boss_" + id + "_burner";
            atlas.add(pic, burner(top - bottom));
            s.slot("burner", "body", pic);
            s.region("default", "burner", pic, pic, b.emitters.empty() ? 0 : b.emitters.front().first, (top + bottom) / 2);
        }
        for (size_t i = 0; i < b.parts.size(); ++i) {
            const int wn = static_cast<int>(i) + 1, k = brokenIndex(wn);
            const std::string slot = "weapon_" + std::to_string(wn), pic = id + "_wea_" + std::to_string(k);
            // The turret ring sits on the bone; the barrels reach down from it.
            auto ringOffset = [&](const std::string& name) { return -(atlas.size(name).second * 0.5 - ringTop.at(name)); };
            s.slot(slot, slot, pic);
            s.region("default", slot, pic, pic, 0, ringOffset(pic));
            s.region("default", slot, pic + "_broken", pic + "_broken", 0, ringOffset(pic + "_broken"));
        }
        s.anim("idle").translate("body", {{0, 0, 0}, {0.25, 0, 3}, {0.5, 0, 0}, {0.75, 0, -3}, {1.0, 0, 0}});
        ctx.writeText("spine/boss_" + id + ".json", s.json());
    }
}

struct LittleSpec { int id; int w, h; uint32_t paint; art::Body body; };
const std::vector<LittleSpec> kLittle = {{4001, 160, 260, 0xd86a1a, art::Body::Armored}, {4002, 120, 200, 0x3a8ad8, art::Body::Van},
                                         {4003, 100, 160, 0xc83a8a, art::Body::Sport}, {4004, 120, 170, 0x4aa84a, art::Body::Truck},
                                         {4005, 150, 260, 0x7a4ad8, art::Body::Bus}};

Canvas pod(bool open) {
    Canvas c(44, 60);
    c.roundRect(6, 6, 32, 46, 8);
    c.fillOutlined(art::metal(6, 38, Color::hex(0x8a90a8)), art::kInk, 3);
    for (int i = 0; i < 2; ++i) {
        c.circle(22, 18 + i * 20, 7);
        c.fillOutlined(open ? Color::hex(0xff5a2a) : Color::hex(0x2a2c38), art::kInk, 2.5);
    }
    return c;
}

void littleBosses(ui::SpineAtlas& atlas, ag::Context& ctx) {
    atlas.add("lb_pod", pod(false));
    atlas.add("lb_pod_open", pod(true));
    for (const auto& l : kLittle) {
        art::VehicleSpec v;
        v.width = l.w + 20;
        v.height = l.h + 20;
        v.body = l.body;
        v.paint = Color::hex(l.paint);
        v.accent = Color::hex(0xffe070);
        v.facingDown = true;
        v.stripes = true;
        v.seed = static_cast<uint32_t>(l.id);
        atlas.add("boss_" + std::to_string(l.id) + "_body", art::vehicle(v));
    }
    for (const auto& l : kLittle) {
        ui::SpineSkeleton s(&atlas, l.w, l.h);
        const std::string body = "boss_" + std::to_string(l.id) + "_body";
        s.bone("root", "").bone("body", "root").bone("pod_l", "body", -26, 14).bone("pod_r", "body", 32, 14);
        s.slot("pod_l", "pod_l", "lb_pod").slot("pod_r", "pod_r", "lb_pod").slot("body", "body", body);
        s.region("default", "body", body, body);
        for (const char* p : {"pod_l", "pod_r"}) {
            s.region("default", p, "lb_pod", "lb_pod");
            s.region("default", p, "lb_pod_open", "lb_pod_open");
        }
        s.anim("idle").translate("body", {{0, 0, 0}, {0.3, 0, 2}, {0.6, 0, 0}});
        // The pods slide out from under the hull, flash open, and go back.
        auto& a = s.anim("shoot_missile");
        for (const char* p : {"pod_l", "pod_r"}) {
            const double side = p[4] == 'l' ? -1 : 1;
            a.translate(p, {{0, 0, 0}, {0.2, side * (l.w * 0.5 - 10), -6}, {0.45, side * (l.w * 0.5 - 10), -6}, {0.6, 0, 0}});
            a.attachment(p, {{0, "lb_pod"}, {0.2, "lb_pod_open"}, {0.45, "lb_pod"}});
        }
        a.scale("body", {{0, 1, 1}, {0.2, 1.04, 0.97}, {0.3, 1, 1}});
        ctx.writeText("spine/boss_" + std::to_string(l.id) + ".json", s.json());
    }
}

} // namespace

ASSETGEN_RECIPE(spine_boss) {
    ui::SpineAtlas atlas("spine/boss", {"spine/boss.png"});
    bosses(atlas, ctx);
    littleBosses(atlas, ctx);
    atlas.write(ctx);
}
