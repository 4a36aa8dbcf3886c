// "spine/guide.atlas" with one page per character ("spine/guide.png", "spine/guide2.png" ..
// "spine/guide5.png"): the tutorial's five speakers. Slot "role" shows the character and slot
// "name" its name plate; "animation" slides the speaker in from the left and fires the event
// "talk" when the line should start being revealed.
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Spine.h"
#include "core/Recipe.h"

using namespace ag;

namespace {

// One speaker's look. The name does triple duty: it is the atlas key of the portrait, the
// attachment name in slot "role", and the text on the plate, so renaming one changes the names the
// skeleton exports.
struct Character {
    const char* name;
    uint32_t skin, hair, jacket, accent;
    int hairStyle; // 0 helmet, 1 short, 2 long, 3 cap, 4 bald with goggles
};

// The index here is also the atlas page, so order matters, and a sixth entry would need another
// page name and a higher loop limit in the recipe below.
const Character kCast[] = {
    {"miny", 0xffd8b8, 0xff6a9a, 0x2a8ad8, 0xffe060, 2},
    {"aaron", 0xf0c098, 0x3a2a1a, 0xd83a3a, 0xffffff, 1},
    {"dan", 0xc8946a, 0x1a1a1a, 0x3a7a3a, 0xffd23a, 0},
    {"hassan", 0x9a6a48, 0x2a1a10, 0x6a3ad8, 0xff8a2a, 3},
    {"ben", 0xffe0c8, 0xe0b040, 0xe08a20, 0x2a2c38, 4},
};

// Paints back to front at fixed coordinates with y growing downwards, so each shape hides what it
// overlaps; moving a block changes what is covered.
Canvas portrait(const Character& ch) {
    const int w = 360, h = 480;
    Canvas c(w, h);
    const Color ink = ui::kInk;
    // Shoulders and jacket.
    art::solid(c, [](Canvas& k) { k.smoothPolygon({{40, 470}, {60, 330}, {130, 290}, {230, 290}, {300, 330}, {320, 470}}, 0.3); },
               Paint::vertical(290, 470, Color::hex(ch.jacket).lighter(0.25), Color::hex(ch.jacket).darker(0.3)), 5, false);
    c.polygon({{150, 292}, {180, 350}, {210, 292}});
    c.fillOutlined(Color::hex(ch.accent), ink, 4);
    // Neck and head.
    c.roundRect(150, 240, 60, 70, 20);
    c.fillOutlined(Color::hex(ch.skin).darker(0.12), ink, 4);
    // Style 2 is drawn in two passes: this mass must come before the head, and its fringe comes
    // after the face in the switch.
    if (ch.hairStyle == 2) { // long hair behind the head
        c.smoothPolygon({{90, 160}, {180, 60}, {270, 160}, {280, 300}, {80, 300}}, 0.4);
        c.fillOutlined(Color::hex(ch.hair), ink, 5);
    }
    // The head spans y 70 to 270 (170 minus and plus 100), which the gradient matches, and hides
    // the top 30 points of the neck that starts at 240.
    c.ellipse(180, 170, 88, 100);
    c.fillOutlined(Paint::vertical(70, 270, Color::hex(ch.skin).lighter(0.15), Color::hex(ch.skin).darker(0.08)), ink, 5);
    // Eyes, brows, smile.
    for (double x : {145.0, 215.0}) {
        c.ellipse(x, 170, 13, 17);
        c.fillOutlined(Color::hex(0xffffff), ink, 3);
        c.circle(x + 3, 172, 7);
        c.fill(ink);
        c.circle(x + 5, 168, 2.5);
        c.fill(Color::hex(0xffffff));
        // Brows take the hair colour, so it matters even for style 4, which draws no hair.
        c.roundRect(x - 16, 138, 32, 7, 3);
        c.fill(Color::hex(ch.hair).darker(0.2));
    }
    cairo_t* cr = c.cr();
    // Clears any leftover path, since cairo_arc would otherwise join its start to the current
    // point with a line.
    cairo_new_path(cr);
    // With y down, angles from 0 to pi run through the bottom of the circle, so this arc curves up
    // at its ends as a smile.
    cairo_arc(cr, 180, 205, 30, 0.2, 3.14159 - 0.2);
    c.stroke(ink, 5);
    c.ellipse(120, 205, 14, 8);
    c.fill(Color::hex(0xff7a7a, 0.45));
    c.ellipse(240, 205, 14, 8);
    c.fill(Color::hex(0xff7a7a, 0.45));
    // Headgear by style.
    switch (ch.hairStyle) {
    case 0: // racing helmet
        c.smoothPolygon({{88, 150}, {110, 80}, {180, 55}, {250, 80}, {272, 150}, {240, 118}, {120, 118}}, 0.3);
        c.fillOutlined(Paint::vertical(55, 150, Color::hex(ch.accent).lighter(0.3), Color::hex(ch.accent).darker(0.2)), ink, 5);
        c.rect(110, 96, 140, 10);
        c.fill(Color::hex(ch.jacket));
        break;
    case 1: // short spiky hair
        c.polygon({{92, 150}, {100, 90}, {125, 100}, {140, 60}, {165, 90}, {185, 52}, {205, 88}, {230, 62}, {245, 100}, {266, 92}, {268, 150}, {230, 112}, {130, 112}});
        c.fillOutlined(Color::hex(ch.hair), ink, 5);
        break;
    case 2: // fringe
        c.smoothPolygon({{92, 160}, {110, 90}, {180, 68}, {250, 90}, {268, 160}, {220, 120}, {150, 128}}, 0.4);
        c.fillOutlined(Color::hex(ch.hair), ink, 5);
        break;
    case 3: // cap
        c.smoothPolygon({{92, 130}, {120, 78}, {180, 62}, {240, 78}, {268, 130}}, 0.3);
        c.fillOutlined(Color::hex(ch.jacket), ink, 5);
        c.roundRect(160, 118, 150, 22, 10);
        c.fillOutlined(Color::hex(ch.jacket).darker(0.25), ink, 4);
        c.circle(180, 96, 12);
        c.fillOutlined(Color::hex(ch.accent), ink, 3);
        break;
    // Also catches any style number outside 0 to 3.
    default: // goggles on the forehead
        c.roundRect(100, 104, 160, 34, 16);
        c.fillOutlined(Color::hex(0x5a5e70), ink, 4);
        for (double x : {145.0, 215.0}) {
            c.circle(x, 121, 22);
            c.fillOutlined(Paint::radial(x - 6, 114, 26, {{0, Color::hex(0xc8f4ff)}, {1, Color::hex(0x2a8ad8)}}), ink, 4);
        }
        break;
    }
    return c;
}

Canvas namePlate(const std::string& name) {
    Canvas c(270, 80);
    c.dropShadow([](Canvas& k) { k.roundRect(8, 8, 254, 60, 30); }, 0, 5, 5, Color{0, 0, 0, 0.5});
    c.bevelFill([](Canvas& k) { k.roundRect(8, 8, 254, 60, 30); }, Paint::vertical(8, 68, Color::hex(ui::kGold), Color::hex(ui::kGoldDeep)), ui::kInk, 4, 0.4);
    std::string up = name;
    // The comparison yields 1 or 0, so only a to z shift: 'm' (109) becomes 'M' (77), and other
    // characters stay as they are.
    for (auto& ch : up) ch = static_cast<char>(ch - 32 * (ch >= 'a' && ch <= 'z'));
    c.text(up, 135, 37, 36, Color::hex(0xffffff), ui::kInk, 4);
    return c;
}

} // namespace

ASSETGEN_RECIPE(spine_guide) {
    ui::SpineAtlas atlas("spine/guide", {"spine/guide.png", "spine/guide2.png", "spine/guide3.png", "spine/guide4.png", "spine/guide5.png"});
    for (int i = 0; i < 5; ++i) {
        atlas.add(kCast[i].name, portrait(kCast[i]), i);
        atlas.add(std::string(kCast[i].name) + "_name", namePlate(kCast[i].name), i);
    }
    // Placed at the screen centre: the speaker stands bottom left, above the speech box.
    ui::SpineSkeleton s(&atlas, 720, 1280);
    // "name" is a child of "role", so the plate slides in with the speaker without keys of its own
    // for movement.
    s.bone("root", "").bone("role", "root", -170, -250).bone("name", "role", 10, -180);
    // Slot order is draw order, so the plate lies over the portrait; the first character is the
    // one shown until another attachment is set.
    s.slot("role", "role", "miny").slot("name", "name", "miny_name");
    for (const auto& ch : kCast) {
        s.region("default", "role", ch.name, ch.name);
        s.region("default", "name", std::string(ch.name) + "_name", std::string(ch.name) + "_name");
    }
    s.event("talk");
    auto& a = s.anim("animation");
    // Keys are offsets from the bone's rest position: x starts at -170 - 520 = -690, beyond the
    // left edge at -360, overshoots by 20, then settles.
    a.translate("role", {{0, -520, 0}, {0.25, 20, 0}, {0.35, 0, 0}});
    // The second zero key holds the plate hidden until 0.3; without it the plate would grow during
    // the slide.
    a.scale("name", {{0, 0, 0}, {0.3, 0, 0}, {0.42, 1.15, 1.15}, {0.5, 1, 1}});
    // Fires after the slide settles at 0.35, while the plate is still popping up.
    a.event(0.4, "talk");
    ctx.writeText("spine/guide.json", s.json());
    atlas.write(ctx);
}
