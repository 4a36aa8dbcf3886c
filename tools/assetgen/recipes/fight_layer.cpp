// "fight_layer.plist": the battle's own overlay pictures — enemy health bars, the muzzle flash,
// the HUD of "fight_menu_layer.csb" (health bar, start and continue tips, coin and score
// plates) and the revive offer of "relife_layer.csb" (panel, confirm button, countdown ring).
#include "common/Style.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

Canvas plate(int w, int h, uint32_t top, uint32_t bottom, double r) {
    Canvas c(w + 12, h + 14);
    c.dropShadow([&](Canvas& k) { k.roundRect(6, 6, w, h, r); }, 0, 4, 5, Color{0, 0, 0, 0.45});
    c.bevelFill([&](Canvas& k) { k.roundRect(6, 6, w, h, r); }, Paint::vertical(6, 6 + h, Color::hex(top), Color::hex(bottom)), art::kInk, art::kOutline, 0.3);
    return c;
}

Canvas tip(const std::string& text, uint32_t colour) {
    Canvas c(560, 110);
    c.dropShadow([&](Canvas& k) { k.roundRect(20, 20, 520, 70, 35); }, 0, 5, 8, Color{0, 0, 0, 0.5});
    c.roundRect(20, 20, 520, 70, 35);
    c.fillOutlined(Color::hex(0x141622, 0.72), Color::hex(colour), 3);
    c.text(text, 280, 55, 34, Paint::vertical(36, 74, Color::hex(0xffffff), Color::hex(colour)), art::kInk, 3);
    return c;
}

Canvas finger() { // the hand hint beside the start tip
    Canvas c(90, 110);
    art::solid(c, [](Canvas& k) { k.smoothPolygon({{34, 10}, {48, 10}, {50, 50}, {74, 58}, {76, 96}, {40, 102}, {20, 78}, {30, 50}}, 0.35); }, Color::hex(0xffe0c0));
    c.circle(41, 16, 16);
    c.stroke(Color::hex(0xffffff, 0.8), 3);
    return c;
}

Canvas flash() { // muzzle flash, pointing up; the game toggles it every 0.05 s
    Canvas c(44, 60);
    c.glow([](Canvas& k) { k.ellipse(22, 34, 14, 22); }, 7, Color::hex(0xffc040, 0.9), true);
    c.star(22, 34, 5, 20, 8);
    c.fill(Color::hex(0xfff0a0));
    c.ellipse(22, 36, 7, 12);
    c.fill(Color::hex(0xffffff));
    return c;
}

Canvas ring(bool fill) {
    Canvas c(150, 150);
    c.circle(75, 75, 64);
    if (fill) c.stroke(Color::hex(0x5af08a), 12);
    else { c.fill(Color::hex(0x141622, 0.8), true); c.stroke(art::kInk, 16); }
    return c;
}

} // namespace

ASSETGEN_RECIPE(fight_layer) {
    Atlas a("fight_layer");
    // Enemy health: a small frame with the bar centred in it.
    Canvas hf(84, 12);
    hf.roundRect(0.5, 0.5, 83, 11, 4);
    hf.fillOutlined(Color::hex(0x1a1c26, 0.85), art::kInk, 1.5);
    a.add("fight_layer/enemy_hp_frame.png", std::move(hf), false);
    Canvas hb(78, 6);
    hb.rect(0, 0, 78, 6);
    hb.fill(Paint::vertical(0, 6, Color::hex(0xff8a6a), Color::hex(0xd0201a)));
    a.add("fight_layer/enemy_hp_bar.png", std::move(hb), false);
    a.add("fight_layer/shoot_effect.png", flash());
    // HUD: the car's health bar (frame + fill), coin and score plates, tips.
    Canvas pf(300, 34);
    pf.roundRect(2, 2, 296, 30, 15);
    pf.fillOutlined(Color::hex(0x141622, 0.8), art::kInk, 3);
    pf.circle(17, 17, 15);
    pf.fillOutlined(Color::hex(0xe0302a), art::kInk, 2.5);
    pf.text("+", 17, 17, 22, Color::hex(0xffffff));
    a.add("fight_layer/hp_frame.png", std::move(pf), false);
    Canvas pb(256, 20);
    pb.roundRect(0, 0, 256, 20, 10);
    pb.fill(Paint::vertical(0, 20, Color::hex(0x8aff9a), Color::hex(0x20a040)));
    pb.roundRect(6, 3, 244, 5, 2.5);
    pb.fill(Color{1, 1, 1, 0.45});
    a.add("fight_layer/hp_bar.png", std::move(pb), false);
    a.add("fight_layer/money_frame.png", plate(190, 44, 0x3a3f52, 0x1f2230, 22));
    a.add("fight_layer/score_frame.png", plate(230, 44, 0x3a3f52, 0x1f2230, 22));
    a.add("fight_layer/start_tip.png", tip("TOUCH TO START", 0xffd040));
    a.add("fight_layer/continue_tip.png", tip("HOLD TO CONTINUE", 0x6ad8ff));
    a.add("fight_layer/finger.png", finger());
    // Revive offer.
    a.add("fight_layer/relife_bg.png", plate(560, 420, 0x3a4a78, 0x1a2040, 28));
    Canvas title(480, 90);
    title.text("REVIVE?", 240, 45, 62, Paint::vertical(14, 76, Color::hex(0xfff0a0), Color::hex(0xffa020)), art::kInk, 5);
    a.add("fight_layer/relife_title.png", std::move(title));
    a.add("fight_layer/relife_btn.png", plate(280, 96, 0x6ae86a, 0x20962a, 30));
    a.add("fight_layer/relife_ring_bg.png", ring(false));
    a.add("fight_layer/relife_ring.png", ring(true));
    ctx.writeAtlas(a);
}
