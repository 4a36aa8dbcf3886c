// Menu skeletons. "spine/ui_spine.atlas" (page "spine/ui_spine.png"): the difficulty picker's
// flames "1", the level highlights "level"/"level_boss" ("animation"), the prepare screen's
// turntable "car_show" ("again"); "spine/home.atlas" (page "spine/home.png"): the title's
// play-button shine "home" ("animation").
// "spine/reward.atlas": the lottery prize ("money"/"diamond" skins; start_/..._again for
// little, many and large amounts), the lottery burst "lottery_cd" ("pd") and the achievement
// reward burst "ach_reward" ("animation").
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Spine.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ag;

namespace {

// Draws small ring, ray, spark and disc pictures, packs them into three Spine atlases and writes
// the skeleton JSON files that animate them. The canvas helpers return finished pictures, uiSpine
// and reward add these to an atlas under a name, and the skeletons refer to them by that name. A
// bone is declared before the slot that sits on it, the slot before its region, and the region
// before the keys that move it. The names are plain strings, so a renamed picture must also be
// renamed in the regions that use it.
constexpr double kPi = 3.14159265358979323846;

// The radius is half the size less the line width and 6 pixels, which leaves room for the halo
// inside the square. For size 170 and width 8 the radius is 71 and the stroke's outer edge lies at
// 75, 10 pixels from the border.
Canvas ring(int size, uint32_t colour, double width) {
    Canvas c(size, size);
    c.circle(size / 2.0, size / 2.0, size / 2.0 - width - 6);
    c.stroke(Color::hex(colour, 0.9), width);
    // The blur runs on a copy, so the sharp ring survives and the soft halo is added over it.
    Canvas g = c.clone();
    g.blur(6);
    c.drawAdditive(g, 0, 0);
    return c;
}

Canvas rays(int size, uint32_t colour, int n) {
    Canvas c(size, size);
    const double cx = size / 2.0, r = size / 2.0 - 4;
    for (int i = 0; i < n; ++i) {
        // Rays are 2*pi/n apart and each is twice da wide, 45% of that pitch. With 12 rays the
        // pitch is 30 degrees, da is 6.75 and a ray covers 13.5.
        const double a = i * 2 * kPi / n, da = kPi / n * 0.45;
        c.polygon({{cx, cx}, {cx + std::cos(a - da) * r, cx + std::sin(a - da) * r}, {cx + std::cos(a + da) * r, cx + std::sin(a + da) * r}});
        // Alpha reaches zero at r, where the outer corners lie, so the straight end of a wedge
        // does not show as an edge.
        c.fill(Paint::radial(cx, cx, r, {{0, Color::hex(colour, 0.8)}, {1, Color::hex(colour, 0.0)}}));
    }
    return c;
}

// The colour tints only the glow, while the star itself is white. All lengths are fractions of the
// size: 48 gives points 21.6 long over an inner radius of about 4.3.
Canvas spark(int size, uint32_t colour) {
    Canvas c(size, size);
    const double h = size / 2.0;
    c.glow([&](Canvas& k) { k.circle(h, h, size * 0.14); }, size * 0.12, Color::hex(colour, 0.9), true);
    c.star(h, h, 4, size * 0.45, size * 0.09);
    c.fill(Color::hex(0xffffff));
    return c;
}

Canvas flame(uint32_t top, uint32_t bottom) {
    Canvas c(70, 110);
    // The outline is traced twice, once for the glow and once on c for the fill, so one lambda
    // keeps the halo and the body in step. Its y range, 6 to 104, is also the range of the
    // gradient below.
    auto f = [](Canvas& k) { k.smoothPolygon({{35, 6}, {52, 44}, {62, 78}, {35, 104}, {8, 78}, {18, 44}}, 0.5); };
    c.glow(f, 8, Color::hex(bottom, 0.8), true);
    f(c);
    c.fillOutlined(Paint::vertical(6, 104, Color::hex(top), Color::hex(bottom)), ui::kInk, 3);
    c.ellipse(35, 74, 12, 20);
    c.fill(Color{1, 1, 1, 0.6});
    return c;
}

Canvas disc(int w, int h) { // the turntable under the car preview
    Canvas c(w, h);
    c.ellipse(w / 2.0, h / 2.0, w / 2.0 - 6, h / 2.0 - 6);
    c.fillOutlined(Paint::radial(w / 2.0, h / 2.0, w / 2.0, {{0, Color::hex(0x5a6aa8)}, {0.7, Color::hex(0x2a3060)}, {1, Color::hex(0x1a1e40)}}), ui::kInk, 4);
    c.ellipse(w / 2.0, h / 2.0, w / 2.0 - 22, h / 2.0 - 16);
    c.stroke(Color::hex(0x8af0ff, 0.9), 4);
    return c;
}

// Each skeleton is handed the address of its atlas, so both atlases are declared here, outside the
// blocks, and filled first. The first one serves four JSON files, the second only the title's.
void uiSpine(ag::Context& ctx) {
    ui::SpineAtlas atlas("spine/ui_spine", {"spine/ui_spine.png"});
    atlas.add("hard_flame", flame(0xfff4a0, 0xff6a10));
    atlas.add("hard_spark", spark(48, 0xffc040));
    atlas.add("level_ring", ring(170, 0xfff06a, 8));
    atlas.add("level_glow", rays(190, 0xfff6a0, 12));
    atlas.add("boss_ring", ring(230, 0xff5a3a, 10));
    atlas.add("boss_rays", rays(280, 0xff8a3a, 16));
    atlas.add("show_disc", disc(380, 130));
    atlas.add("show_beam", rays(300, 0x8af0ff, 10));
    atlas.add("show_spark", spark(40, 0x8af0ff));
    // The title's own, so the title loads none of the menus' page.
    ui::SpineAtlas home("spine/home", {"spine/home.png"});
    home.add("home_ring", ring(330, 0xfff4a0, 10));
    home.add("home_spark", spark(60, 0xfff06a));

    { // Difficulty picker: a flame licking at the left end of the selected bar ("1", looping).
        // The picker puts the skeleton at the bar's centre and a mirrored copy beside it, so
        // the flame sits one half-bar to the left of the origin.
        ui::SpineSkeleton s(&atlas, 640, 120);
        const double end = -262;
        // The flame picture stands upright, so its bone is turned by 90 degrees to lie along the
        // bar. The sparks are placed from end, at x -272 and -248, so changing end moves the whole
        // group.
        s.bone("root", "").bone("flame", "root", end, 0, 90).bone("spark_1", "root", end - 10, 20).bone("spark_2", "root", end + 14, -16);
        s.slot("flame", "flame", "hard_flame", "additive").slot("spark_1", "spark_1", "hard_spark", "additive").slot("spark_2", "spark_2", "hard_spark", "additive");
        s.region("default", "flame", "hard_flame", "hard_flame");
        s.region("default", "spark_1", "hard_spark", "hard_spark");
        s.region("default", "spark_2", "hard_spark", "hard_spark");
        auto& a = s.anim("1");
        // Width grows while height shrinks and the other way round, and the last key repeats the
        // first so the loop has no jump.
        a.scale("flame", {{0, 1, 1}, {0.15, 1.1, 0.9}, {0.3, 0.95, 1.08}, {0.45, 1.05, 0.95}, {0.6, 1, 1}});
        a.translate("spark_1", {{0, 0, 0}, {0.6, -30, 10}});
        a.color("spark_1", {{0, "ffffffff"}, {0.6, "ffffff00"}});
        // Translate keys are offsets from the bone's own place. This spark waits there for half
        // the loop while it fades in, then flies off as it fades out, so the two sparks do not
        // leave together.
        a.translate("spark_2", {{0, 0, 0}, {0.3, 0, 0}, {0.6, -24, -8}});
        a.color("spark_2", {{0, "ffffff00"}, {0.3, "ffffffff"}, {0.6, "ffffff00"}});
        ctx.writeText("spine/change_game_hard.json", s.json());
    }
    // Both passes share bones and slots and differ in pictures, size and motion. Any bone renamed
    // here must be renamed in both branches below.
    for (int boss = 0; boss < 2; ++boss) { // level highlights
        ui::SpineSkeleton s(&atlas, boss ? 280 : 200, boss ? 280 : 200);
        const std::string r = boss ? "boss_ring" : "level_ring", g = boss ? "boss_rays" : "level_glow";
        s.bone("root", "").bone("glow", "root").bone("ring", "root").bone("ring2", "root");
        // The last two hex digits are the alpha. The glow's 60 belongs to the setup pose only,
        // since both branches key its colour from time 0.
        s.slot("glow", "glow", g, "additive", "ffffff60").slot("ring", "ring", r, "additive").slot("ring2", "ring2", r, "additive");
        s.region("default", "glow", g, g);
        s.region("default", "ring", r, r);
        s.region("default", "ring2", r, r);
        auto& a = s.anim("animation");
        if (!boss) {
            // The glow picture has 12 rays, one every 30 degrees, so a turn of 120 ends on an
            // identical picture and the loop shows no jump. Another ray count needs a matching
            // angle.
            a.rotate("glow", {{0, 0}, {0.6, -60}, {1.2, -120}});
            a.color("glow", {{0, "ffffff30"}, {0.6, "ffffff70"}, {1.2, "ffffff30"}});
            a.scale("ring", {{0, 0.75, 0.75}, {1.2, 1.25, 1.25}});
            a.color("ring", {{0, "ffffffff"}, {1.2, "ffffff00"}});
            // The second ring follows the first half a loop behind. At 0.6 s it has the scale 0.75
            // and full alpha that the first had at 0, and at 1.2 s the scale 1.0 and half alpha
            // that the first had at 0.6.
            a.scale("ring2", {{0, 0.5, 0.5}, {0.6, 0.75, 0.75}, {1.2, 1.0, 1.0}});
            a.color("ring2", {{0, "ffffff00"}, {0.6, "ffffffff"}, {1.2, "ffffff80"}});
        } else { // one burst, replayed every 2 s by the map
            a.rotate("glow", {{0, 0}, {1.5, -90}});
            a.scale("glow", {{0, 0.3, 0.3}, {0.4, 1.1, 1.1}, {1.5, 0.9, 0.9}});
            a.color("glow", {{0, "ffffff00"}, {0.3, "ffffffff"}, {1.5, "ffffff00"}});
            a.scale("ring", {{0, 0.4, 0.4}, {0.8, 1.3, 1.3}});
            a.color("ring", {{0, "ffffffff"}, {0.8, "ffffff00"}});
            // Held small for 0.4 s while it fades in, this ring then makes the same 0.8 s
            // expansion as the first. All three slots end at zero alpha, the glow last at 1.5 s,
            // so nothing is left on screen before the replay.
            a.scale("ring2", {{0, 0.4, 0.4}, {0.4, 0.4, 0.4}, {1.2, 1.3, 1.3}});
            a.color("ring2", {{0, "ffffff00"}, {0.4, "ffffffff"}, {1.2, "ffffff00"}});
        }
        ctx.writeText(boss ? "spine/level_boss.json" : "spine/level.json", s.json());
    }
    { // Car show: a turntable with a light beam and rising sparks ("again", looping).
        ui::SpineSkeleton s(&atlas, 380, 400);
        s.bone("root", "").bone("beam", "root", 0, 120).bone("disc", "root");
        // Four sparks at x -120, -40, 40 and 120, spread evenly about the disc's centre.
        for (int i = 0; i < 4; ++i) s.bone("spark_" + std::to_string(i + 1), "root", -120 + i * 80, 0);
        // Slots draw in the order they are added: the beam lies behind the disc, and the sparks
        // added in the loop below come out on top.
        s.slot("beam", "beam", "show_beam", "additive").slot("disc", "disc", "show_disc");
        s.region("default", "beam", "show_beam", "show_beam");
        s.region("default", "disc", "show_disc", "show_disc");
        auto& a = s.anim("again");
        a.color("beam", {{0, "ffffff60"}, {1.0, "ffffffc0"}, {2.0, "ffffff60"}});
        // The beam has ten rays, 36 degrees apart, so this turn is exactly one pitch and the loop
        // closes without a jump.
        a.rotate("beam", {{0, 0}, {1.0, 18}, {2.0, 36}});
        for (int i = 0; i < 4; ++i) {
            const std::string b = "spark_" + std::to_string(i + 1);
            s.slot(b, b, "show_spark", "additive");
            s.region("default", b, "show_spark", "show_spark");
            const double t0 = i * 0.5;
            // Staggered: each spark rises from the disc to the top once per loop, starting later.
            if (i == 0) {
                // The first spark needs its own keys: with t0 at 0 the general form below would
                // put a key at 2.01 before the last one at 2.0.
                a.translate(b, {{0, 0, 10}, {2.0, 0, 130}});
                a.color(b, {{0, "ffffffff"}, {2.0, "ffffff00"}});
            } else {
                // The spark starts part of the way up, at the height it reaches by the end of the
                // loop, and climbs about 60 units a second. For i = 1 it goes from 40 to 130 by
                // 1.5 s, drops to 10 within 0.01 s while invisible, and is back at 40 at 2.0 s.
                a.translate(b, {{0, 0, 10 + 60 * t0}, {2.0 - t0, 0, 130}, {2.0 - t0 + 0.01, 0, 10}, {2.0, 0, 10 + 60 * t0}});
                a.color(b, {{0, "ffffffff"}, {2.0 - t0, "ffffff00"}, {2.0 - t0 + 0.01, "ffffffff"}, {2.0, "ffffffff"}});
            }
        }
        ctx.writeText("spine/car_show.json", s.json());
    }
    { // Title: a ring that breathes around the play button with sparkles ("animation", looping).
        ui::SpineSkeleton s(&home, 330, 330);
        s.bone("root", "").bone("ring", "root").bone("spark_1", "root", -150, 40).bone("spark_2", "root", 150, -30).bone("spark_3", "root", 90, 60);
        s.slot("ring", "ring", "home_ring", "additive");
        s.region("default", "ring", "home_ring", "home_ring", 0, 0, 0, 1.0);
        auto& a = s.anim("animation");
        // The vertical scale is about half the horizontal one, which flattens the round ring
        // picture into an ellipse.
        a.scale("ring", {{0, 1.0, 0.5}, {0.8, 1.15, 0.6}, {1.6, 1.0, 0.5}});
        a.color("ring", {{0, "ffffffa0"}, {0.8, "ffffffff"}, {1.6, "ffffffa0"}});
        for (int i = 0; i < 3; ++i) {
            const std::string b = "spark_" + std::to_string(i + 1);
            s.slot(b, b, "home_spark", "additive");
            s.region("default", b, "home_spark", "home_spark");
            // Each sparkle opens and closes within half a second, starting at 0, 0.5 and 1.0 s.
            // The last one closes at 1.5 s, so a fourth at this spacing would run past the 1.6 s
            // loop.
            const double t = 0.5 * i;
            a.scale(b, {{0, 0, 0}, {t, 0, 0}, {t + 0.25, 1, 1}, {t + 0.5, 0, 0}, {1.6, 0, 0}});
            // The half turn restarts while the sparkle has zero scale, and the four-pointed star
            // looks the same after it anyway.
            a.rotate(b, {{0, 0}, {1.6, 180}});
        }
        ctx.writeText("spine/home.json", s.json());
    }
    atlas.write(ctx);
    home.write(ctx);
}

void reward(ag::Context& ctx) {
    ui::SpineAtlas atlas("spine/reward", {"spine/reward.png"});
    atlas.add("reward_rays", rays(420, 0xfff0a0, 14));
    atlas.add("reward_ring", ring(300, 0xffffff, 12));
    atlas.add("reward_spark", spark(64, 0xfff06a));
    atlas.add("reward_coin", ui::coin(110));
    atlas.add("reward_diamond", ui::diamond(110));
    atlas.add("reward_star", [] { Canvas c(60, 60); ui::drawStar(c, 30, 30, 24, true); return c; }());

    { // Lottery prize: one, three or five pieces pop out; the skins pick coins or diamonds.
        ui::SpineSkeleton s(&atlas, 420, 420);
        s.bone("root", "").bone("rays", "root");
        s.slot("rays", "rays", "reward_rays", "additive");
        s.region("default", "rays", "reward_rays", "reward_rays");
        // The order matters because an amount uses the first pieces of the list: one is the
        // centre, three add the left and right, five add the upper pair.
        const double px[] = {0, -95, 95, -50, 50}, py[] = {10, -20, -20, 80, 80};
        for (int i = 0; i < 5; ++i) {
            const std::string b = "prize_" + std::to_string(i + 1);
            s.bone(b, "root", px[i], py[i]);
            s.slot(b, b, "prize");
            // Both skins supply an attachment under the same name "prize", which the slot refers
            // to, so choosing the skin swaps the picture and the animations need no change. The
            // rays are in the default skin and show with either.
            s.region("money", b, "prize", "reward_coin");
            s.region("diamond", b, "prize", "reward_diamond");
        }
        struct Amount { const char* name; int pieces; };
        for (const Amount& am : {Amount{"little", 1}, Amount{"many", 3}, Amount{"large", 5}}) {
            auto& st = s.anim(std::string("start_") + am.name);
            st.scale("rays", {{0, 0, 0}, {0.3, 1.1, 1.1}, {0.45, 1, 1}});
            st.rotate("rays", {{0, 0}, {0.5, -30}});
            for (int i = 0; i < 5; ++i) {
                const std::string b = "prize_" + std::to_string(i + 1);
                if (i < am.pieces) {
                    // Pieces pop 0.08 s apart. The fifth starts at 0.42 s, overshoots to 1.3 at
                    // 0.57 and settles at 0.67.
                    const double t = 0.1 + 0.08 * i;
                    st.scale(b, {{0, 0, 0}, {t, 0, 0}, {t + 0.15, 1.3, 1.3}, {t + 0.25, 1, 1}});
                    // The offset cancels the bone's own position, so every piece leaves from the
                    // centre: the second, at (-95, -20), starts with (95, 20). It ends at offset 0
                    // and scale 1, the pose in which the "_again" animation picks it up.
                    st.translate(b, {{0, -px[i], -py[i]}, {t, -px[i], -py[i]}, {t + 0.2, 0, 0}});
                } else {
                    st.attachment(b, {{0, ""}});
                }
            }
            auto& ag2 = s.anim(std::string(am.name) + "_again");
            ag2.rotate("rays", {{0, 0}, {1.0, -60}, {2.0, -120}});
            ag2.color("rays", {{0, "ffffffc0"}, {1.0, "ffffffff"}, {2.0, "ffffffc0"}});
            for (int i = 0; i < 5; ++i) {
                const std::string b = "prize_" + std::to_string(i + 1);
                // The delay per piece makes the bobbing ripple, while the shared last key keeps
                // every piece on the same 2 s loop. The fifth piece lands at 1.8 s; a sixth would
                // land on the last key.
                if (i < am.pieces) ag2.translate(b, {{0, 0, 0}, {0.5 + 0.1 * i, 0, 8}, {1.0 + 0.2 * i, 0, 0}, {2.0, 0, 0}});
                else ag2.attachment(b, {{0, ""}});
            }
        }
        ctx.writeText("spine/lottery_reward.json", s.json());
    }
    { // The burst that opens the prize ("pd", once).
        ui::SpineSkeleton s(&atlas, 300, 300);
        s.bone("root", "").bone("ring", "root");
        for (int i = 0; i < 6; ++i) s.bone("spark_" + std::to_string(i + 1), "root");
        s.slot("ring", "ring", "reward_ring", "additive");
        s.region("default", "ring", "reward_ring", "reward_ring");
        auto& a = s.anim("pd");
        a.scale("ring", {{0, 0.1, 0.1}, {0.5, 1.4, 1.4}});
        a.color("ring", {{0, "ffffffff"}, {0.5, "ffffff00"}});
        for (int i = 0; i < 6; ++i) {
            const std::string b = "spark_" + std::to_string(i + 1);
            s.slot(b, b, "reward_spark", "additive");
            s.region("default", b, "reward_spark", "reward_spark");
            // Six directions 60 degrees apart. The second spark, for example, flies to about (100,
            // 173).
            const double ang = i * kPi / 3;
            a.translate(b, {{0, 0, 0}, {0.6, std::cos(ang) * 200, std::sin(ang) * 200}});
            a.color(b, {{0, "ffffffff"}, {0.6, "ffffff00"}});
        }
        ctx.writeText("spine/lottery_cd.json", s.json());
    }
    { // Achievement reward: coin, diamond and stars burst from the claimed row ("animation").
        ui::SpineSkeleton s(&atlas, 400, 200);
        s.bone("root", "").bone("coin", "root").bone("diamond", "root");
        for (int i = 0; i < 5; ++i) s.bone("star_" + std::to_string(i + 1), "root");
        s.slot("coin", "coin", "reward_coin").slot("diamond", "diamond", "reward_diamond");
        // The prize pictures are reused at 0.6 of their size, so 110 pixels become 66.
        s.region("default", "coin", "reward_coin", "reward_coin", 0, 0, 0, 0.6);
        s.region("default", "diamond", "reward_diamond", "reward_diamond", 0, 0, 0, 0.6);
        auto& a = s.anim("animation");
        a.translate("coin", {{0, 0, 0}, {0.4, -90, 60}, {0.8, -110, 90}});
        a.translate("diamond", {{0, 0, 0}, {0.4, 90, 60}, {0.8, 110, 90}});
        // Coin and diamond stay opaque until 0.5 s and then fade while still drifting outwards.
        a.color("coin", {{0, "ffffffff"}, {0.5, "ffffffff"}, {0.8, "ffffff00"}});
        a.color("diamond", {{0, "ffffffff"}, {0.5, "ffffffff"}, {0.8, "ffffff00"}});
        for (int i = 0; i < 5; ++i) {
            const std::string b = "star_" + std::to_string(i + 1);
            s.slot(b, b, "reward_star", "additive");
            s.region("default", b, "reward_star", "reward_star");
            // The angles run from 27 to 153 degrees in steps of 31.5, a fan that is symmetrical
            // about straight up. With radii 180 and 120 the middle star goes to (0, 120).
            const double ang = kPi * (0.15 + 0.175 * i);
            a.translate(b, {{0, 0, 0}, {0.7, std::cos(ang) * 180, std::sin(ang) * 120}});
            a.rotate(b, {{0, 0}, {0.7, 180}});
            a.color(b, {{0, "ffffffff"}, {0.7, "ffffff00"}});
        }
        ctx.writeText("spine/ach_reward.json", s.json());
    }
    atlas.write(ctx);
}

} // namespace

// The two calls share nothing but ctx, as each builds and writes its own atlas.
ASSETGEN_RECIPE(spine_ui) {
    uiSpine(ctx);
    reward(ctx);
}
