// The level map: the five chapter pages "bg/lv_bg_%d.jpg" (one landscape and palette each), the
// path pictures "map_line/chapter_%d_%d_0.png" (unlit) and "..._1.png" (lit) on the sheets
// "map_line" (chapters 1-2), "map_line_2" (3-4) and "map_line_3" (5), and the page layouts
// "chapter_%d.csb" that place the level nodes (tags 1-5) and paths (tags 10c+11 .. 10c+14).
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Layout.h"
#include "core/Recipe.h"
#include "ui_map/MapGeometry.h"
#include <cmath>

using namespace ag;
namespace lay = ui::lay;

namespace {

// Builds the level map from one shared geometry: a painted page for each chapter, an unlit and a
// lit picture for each path, and a layout that places the nodes and paths. The recipe fetches the
// geometry once and passes each chapter's part to the painter, the picture maker and the layout
// builder, so all three agree on positions. Geometry is in world units with y up, and path points
// are relative to their path's centre; painting flips y, while the layout uses world positions as
// they are. The palette picks each page's colours and kind of scenery.
struct Palette {
    const char* name;
    // The bottom colour has a second use: darkened, it supplies the dim noise blotches, the rim of
    // the trail and the shade under the level pads.
    uint32_t top, bottom, blot, trail, prop, propDark, accent;
    int prop_kind; // 0 trees, 1 cacti, 2 pines in snow, 3 rocks and lava, 4 neon towers
};

// The order is the chapter order, read as chapter - 1, and the last number in each row selects the
// case in prop().
const Palette kPalettes[5] = {
    {"GREEN VALLEY", 0x7ad85a, 0x3a9a3a, 0x9ae86a, 0xd8c080, 0x2f8a3a, 0x1f5a2a, 0xffe060, 0},
    {"SUN DESERT", 0xffc870, 0xe08a3a, 0xffe0a0, 0xfff0c8, 0x4aa84a, 0x2a6a2a, 0xff6a2a, 1},
    {"FROST PASS", 0xe8f4ff, 0x9ac8f0, 0xffffff, 0xb8d8f8, 0x3a7a6a, 0x1f4a4a, 0x6ad8ff, 2},
    {"LAVA RIDGE", 0x6a3a3a, 0x2a1418, 0x8a4a40, 0xff8a3a, 0x4a3a3a, 0x2a1a1a, 0xff5a1a, 3},
    {"NEON CITY", 0x4a2a8a, 0x1a1040, 0x6a3ab8, 0xff6ad8, 0x2a2a6a, 0x14143a, 0x6af0ff, 4},
};

// Canvas coordinates of a world point (y up -> y down).
ag::Point toCanvas(double x, double y, double h) { return {x, h - y}; }

// Projects the point onto the line through a and b and measures to the nearest spot on the
// segment. With a = (0, 0), b = (10, 0) and the point (13, 4), t is 1.3, is clamped to 1, and the
// distance is 5.
double distToSegment(double px, double py, map::Pt a, map::Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // Two equal ends give a squared length of zero; t = 0 then avoids the division and yields the
    // distance to a.
    double t = l2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// True where a prop would hide a level, a path or the map's own signs.
bool busy(const map::ChapterGeo& g, double x, double y) {
    // All tests here are in world coordinates, so callers must pass y up, not a canvas position.
    for (const auto& l : g.levels)
        if (std::hypot(x - l.x, y - l.y) < 120) return true;
    for (int j = 0; j < 4; ++j) {
        const auto& p = g.paths[j];
        for (size_t i = 0; i + 1 < p.points.size(); ++i) {
            // Path points are offsets from the path's centre and must be shifted before they can
            // be compared with x and y.
            const map::Pt a{p.centre.x + p.points[i].x, p.centre.y + p.points[i].y};
            const map::Pt b{p.centre.x + p.points[i + 1].x, p.centre.y + p.points[i + 1].y};
            if (distToSegment(x, y, a, b) < 55) return true;
        }
        // The short joins between a level and its path ends.
        const map::Pt s{p.centre.x + p.points.front().x, p.centre.y + p.points.front().y};
        // Reading the first and last point requires a path that is not empty. Path j joins level j
        // to level j + 1, hence five levels for four paths.
        const map::Pt e{p.centre.x + p.points.back().x, p.centre.y + p.points.back().y};
        if (distToSegment(x, y, g.levels[j], s) < 55 || distToSegment(x, y, e, g.levels[j + 1]) < 55) return true;
    }
    // The second test keeps x from 210 to 510 free above y = 1020, a box around the chapter sign,
    // which covers x 230 to 490 and y 1032 to 1128.
    return y > 1150 || (y > 1020 && std::fabs(x - 360) < 150);
}

// Takes the foot of the prop in world coordinates and builds upward from it by subtracting from
// canvas y. The scale s applies to the shapes but not to outline widths. The round tree and the
// tower also draw numbers from the shared generator, so altering how many they take changes every
// prop after them.
void prop(Canvas& c, const Palette& pal, double x, double y, double s, art::Rng& rng) {
    const double h = c.height();
    const ag::Point p = toCanvas(x, y, h);
    c.ellipse(p.x + 6, p.y + 6, 26 * s, 10 * s);
    c.fill(Color{0, 0, 0, 0.25});
    switch (pal.prop_kind) {
    case 0: // round tree
        c.rect(p.x - 5 * s, p.y - 16 * s, 10 * s, 18 * s);
        c.fillOutlined(Color::hex(0x8a5a2a), ui::kInk, 2.5);
        for (int i = 0; i < 3; ++i) {
            // The three crowns are centred at -14, 0 and 14 times s, with the middle one raised by
            // a further 10 to round off the top.
            c.circle(p.x + (i - 1) * 14 * s, p.y - 30 * s - (i == 1 ? 10 * s : 0), 20 * s);
            c.fillOutlined(Color::hex(pal.prop).mix(Color::hex(pal.blot), rng.range(0, 0.3)), ui::kInk, 3);
        }
        break;
    case 1: // cactus
        c.roundRect(p.x - 8 * s, p.y - 52 * s, 16 * s, 54 * s, 8 * s);
        c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
        c.roundRect(p.x - 24 * s, p.y - 40 * s, 12 * s, 24 * s, 6 * s);
        c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
        c.roundRect(p.x + 12 * s, p.y - 46 * s, 12 * s, 22 * s, 6 * s);
        c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
        break;
    case 2: // snowy pine
        for (int i = 0; i < 3; ++i) {
            // At scale 1 the tiers have half-widths of 28, 21 and 14 and start 10, 26 and 42 above
            // the foot. Going from the bottom up lets each tier overlap the one below.
            const double yy = p.y - 10 * s - i * 16 * s, ww = (28 - i * 7) * s;
            c.polygon({{p.x - ww, yy}, {p.x, yy - 30 * s}, {p.x + ww, yy}});
            c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
            // Halfway up a tier its half-width is exactly half of ww, so the snow cap follows the
            // sloping sides without sticking out.
            c.polygon({{p.x - ww * 0.5, yy - 15 * s}, {p.x, yy - 30 * s}, {p.x + ww * 0.5, yy - 15 * s}});
            c.fill(Color::hex(0xffffff));
        }
        break;
    case 3: // rock with a lava crack
        c.smoothPolygon({{p.x - 28 * s, p.y}, {p.x - 20 * s, p.y - 26 * s}, {p.x + 4 * s, p.y - 34 * s}, {p.x + 26 * s, p.y - 16 * s}, {p.x + 28 * s, p.y}}, 0.3);
        c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
        c.polygon({{p.x - 10 * s, p.y - 4 * s}, {p.x, p.y - 20 * s}, {p.x + 12 * s, p.y - 8 * s}});
        c.stroke(Color::hex(pal.accent), 3);
        break;
    default: { // tower with lit windows
        // The height is drawn once, before the windows, because the window rows are counted from
        // it.
        const double tw = 30 * s, th = rng.range(50, 90) * s;
        c.rect(p.x - tw / 2, p.y - th, tw, th);
        c.fillOutlined(Color::hex(pal.prop), ui::kInk, 3);
        for (double wy = p.y - th + 8; wy < p.y - 8; wy += 12 * s)
            for (double wx = p.x - tw / 2 + 5; wx < p.x + tw / 2 - 6; wx += 9 * s) {
                c.rect(wx, wy, 5 * s, 6 * s);
                // Each window draws its own number, and about six in ten take the accent colour.
                c.fill(rng.unit() < 0.6 ? Color::hex(pal.accent, 0.9) : Color::hex(0xff6ad8, 0.8));
            }
        break;
    }
    }
}

// Paints in layers from the ground up: gradient, blotches, trail, level pads, scenery, sign. Each
// layer covers the earlier ones, so the order matters. The chapter number counts from 1.
Canvas background(int chapter, const map::ChapterGeo& g) {
    const Palette& pal = kPalettes[chapter - 1];
    const int W = 720, H = 1280;
    Canvas c(W, H);
    ui::fillVertical(c, pal.top, pal.bottom);
    // Soft ground blotches from noise.
    for (int y = 0; y < H; y += 8)
        for (int x = 0; x < W; x += 8) {
            const double n = art::fbm(x, y, 160, 0, 3, 40u + chapter);
            // Strength grows with the distance from the threshold: noise of 0.66 gives an opacity
            // of 0.3, and the cap of 0.5 stops strong peaks from hiding the gradient. Values from
            // 0.36 to 0.56 leave the ground as it is.
            if (n > 0.56) { c.rect(x, y, 8, 8); c.fill(Color::hex(pal.blot, std::min(0.5, (n - 0.56) * 3))); }
            else if (n < 0.36) { c.rect(x, y, 8, 8); c.fill(Color::hex(pal.bottom).darker(0.2).withAlpha(std::min(0.4, (0.36 - n) * 3))); }
        }
    // Blurring at this point melts the 8-pixel squares together; done any later it would soften
    // the trail and scenery too.
    c.blur(3);
    // The trail the paths follow: a wide soft band under every path and level.
    auto trail = [&](double width, const Color& col) {
        cairo_t* cr = c.cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int j = 0; j < 4; ++j) {
            const auto& p = g.paths[j];
            cairo_new_path(cr);
            const ag::Point a = toCanvas(g.levels[j].x, g.levels[j].y, H);
            // The band starts at the level's centre and ends at the next one's, which bridges the
            // gaps the path pictures leave around the nodes.
            cairo_move_to(cr, a.x, a.y);
            for (const auto& q : p.points) {
                const ag::Point b = toCanvas(p.centre.x + q.x, p.centre.y + q.y, H);
                cairo_line_to(cr, b.x, b.y);
            }
            const ag::Point e = toCanvas(g.levels[j + 1].x, g.levels[j + 1].y, H);
            cairo_line_to(cr, e.x, e.y);
            c.stroke(col, width);
        }
    };
    // The dark band is 16 wider than the one laid over it, so it shows as an 8-pixel rim on either
    // side.
    trail(64, Color::hex(pal.bottom).darker(0.35).withAlpha(0.35));
    trail(48, Color::hex(pal.trail, 0.85));
    // Level pads: a round clearing under each node.
    for (int i = 0; i < 5; ++i) {
        const ag::Point p = toCanvas(g.levels[i].x, g.levels[i].y, H);
        // The last level of chapter 5 gets a larger pad, under the same condition that gives it a
        // different node picture in chapterLayout().
        const double r = (chapter == 5 && i == 4) ? 120 : 78;
        c.ellipse(p.x, p.y + 12, r, r * 0.7);
        c.fill(Color::hex(pal.bottom).darker(0.3).withAlpha(0.4));
        c.ellipse(p.x, p.y + 6, r - 8, r * 0.7 - 8);
        c.fill(Color::hex(pal.trail, 0.9));
    }
    // Scenery, kept clear of the levels, the paths and the signs.
    art::Rng rng(1000u + chapter);
    std::vector<std::pair<double, double>> placed;
    // Random spots may be rejected again and again, so the limit of 900 tries guarantees an end; a
    // crowded page simply gets fewer than 34 props.
    for (int tries = 0; tries < 900 && placed.size() < 34; ++tries) {
        const double x = rng.range(20, W - 20), y = rng.range(30, H - 140);
        if (busy(g, x, y)) continue;
        bool near = false;
        // A spacing of at least 70 between feet keeps the props from piling up.
        for (const auto& [px, py] : placed) near = near || std::hypot(px - x, py - y) < 70;
        if (near) continue;
        placed.emplace_back(x, y);
    }
    // World y points up, so descending order paints the props at the top of the page first and
    // lets those lower down overlap them as if nearer.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [x, y] : placed) prop(c, pal, x, y, rng.range(0.8, 1.25), rng);
    // The chapter's sign near the top of its page, between the level menu's two upper buttons.
    Canvas sign(260, 96);
    sign.dropShadow([](Canvas& k) { k.roundRect(10, 10, 240, 70, 22); }, 0, 5, 5, Color{0, 0, 0, 0.45});
    sign.bevelFill([](Canvas& k) { k.roundRect(10, 10, 240, 70, 22); }, Paint::vertical(10, 80, Color::hex(0xfff4d0), Color::hex(0xe8c890)), ui::kInk, 4, 0.3);
    sign.text("CHAPTER " + std::to_string(chapter), 130, 31, 19, Color::hex(0x8a4a1a), ui::kInk, 0);
    Canvas probe(4, 4);
    // The size drops from 24 one step at a time until the name fits in 220 pixels, inside the
    // 240-wide plate. At 12 the loop stops even if the name is still too wide.
    double size = 24;
    while (size > 12 && probe.textWidth(pal.name, size) > 220) size -= 1;
    sign.text(pal.name, 130, 58, size, Paint::vertical(46, 70, Color::hex(pal.accent).lighter(0.3), Color::hex(pal.accent).darker(0.3)), ui::kInk, 3);
    // The 260 by 96 sign lands at (230, 152), which centres it on x = 360 and on world y = 1080.
    // busy() has these bounds built in, so move both together.
    c.draw(sign, 230, H - 1080 - 48);
    return c;
}

// The unlit and lit pictures share size and route, so one can take the other's place without
// shifting.
Canvas pathPicture(const map::PathGeo& p, bool lit) {
    int w = 0, h = 0;
    // The size is twice the largest offset plus 14, which puts the path's origin in the middle and
    // leaves room for the stroke. For chapter 1 path 1 the largest offsets are 92 and 80, giving
    // 212 by 188.
    map::pathCanvasSize(p, w, h);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Lays the route afresh, so that each stroke starts from a complete path whatever the previous
    // one left behind.
    auto line = [&]() {
        cairo_new_path(cr);
        for (size_t i = 0; i < p.points.size(); ++i) {
            const double x = w / 2.0 + p.points[i].x, y = h / 2.0 - p.points[i].y;
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
    };
    // Cairo's round caps lengthen every dash by the stroke width. The 12-wide dark stroke thus
    // fills the 12-unit gaps, 14 + 12 = 26 being the whole period, while the 7-wide yellow one
    // still shows separate dashes.
    const double dash[] = {14, 12};
    cairo_set_dash(cr, dash, 2, 0);
    if (lit) {
        line();
        c.stroke(Color::hex(0x1a1c2c), 12);
        line();
        c.stroke(Color::hex(0xffd23a), 7);
        cairo_set_dash(cr, nullptr, 0, 0);
        // The blur works on a copy, so the sharp line survives and the soft light is added on top
        // of it.
        Canvas glow = c.clone();
        glow.blur(5);
        c.drawAdditive(glow, 0, 0, 0.6);
    } else {
        line();
        c.stroke(Color::hex(0x1a1c2c, 0.55), 12);
        line();
        c.stroke(Color::hex(0xffffff, 0.55), 6);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    return c;
}

ui::Json chapterLayout(int chapter, const map::ChapterGeo& g) {
    ui::Json root = lay::holder(0, 0, -1, "chapter_" + std::to_string(chapter));
    // This matches the page picture, whose middle is placed at (360, 640). Positions below go in
    // as world coordinates, without the flip used for painting.
    root.set("size", ui::Json::pair(720, 1280));
    lay::add(root, lay::spriteFile("bg/lv_bg_" + std::to_string(chapter) + ".jpg", 360, 640, -1, "bg"));
    const int k = chapter - 1;
    for (int j = 0; j < 4; ++j) {
        // Chapter 2, third path: k = 1 and j = 2 give 10 + 11 + 2 = 23. Path tags begin at 11 and
        // so cannot meet the level tags 1 to 5.
        const int tag = 10 * k + 11 + j;
        // The layout starts every path with its unlit picture.
        lay::add(root, lay::sprite("map_line/chapter_" + std::to_string(chapter) + "_" + std::to_string(j + 1) + "_0.png",
                                   std::round(g.paths[j].centre.x), std::round(g.paths[j].centre.y), tag, "path_" + std::to_string(j + 1)));
    }
    for (int i = 0; i < 5; ++i) {
        const bool final = chapter == 5 && i == 4;
        lay::add(root, lay::sprite(final ? "choose_level_layer/final_unpass.png" : "choose_level_layer/unpass.png", std::round(g.levels[i].x),
                                   std::round(g.levels[i].y), i + 1, "level_" + std::to_string(i + 1)));
    }
    return root;
}

} // namespace

ASSETGEN_RECIPE(ui_map) {
    const auto geo = map::chapters();
    Atlas sheets[3] = {Atlas("map_line"), Atlas("map_line_2"), Atlas("map_line_3")};
    for (int c = 1; c <= 5; ++c) {
        const auto& g = geo[static_cast<size_t>(c - 1)];
        ctx.writeJpeg("bg/lv_bg_" + std::to_string(c) + ".jpg", background(c, g), 88);
        // Integer division pairs the chapters: 1 and 2 give sheet 0, 3 and 4 give sheet 1, and 5
        // gives sheet 2.
        Atlas& sheet = sheets[(c - 1) / 2];
        for (int j = 0; j < 4; ++j) {
            // The names keep the "map_line/" prefix on all three sheets, and chapterLayout()
            // builds the same string, so a change has to be made in both places.
            const std::string base = "map_line/chapter_" + std::to_string(c) + "_" + std::to_string(j + 1);
            // Trimming keeps the source size, so the picture's centre stays the path's origin.
            sheet.add(base + "_0.png", pathPicture(g.paths[j], false));
            sheet.add(base + "_1.png", pathPicture(g.paths[j], true));
        }
        ctx.writeText("chapter_" + std::to_string(c) + ".csb",
                      lay::document(chapterLayout(c, g), "Level map page of chapter " + std::to_string(c) +
                                                             ": level nodes tagged 1-5, paths tagged 10c+11..14 (c = chapter - 1)."));
    }
    // Sheets are written after the loop because the first two collect pictures from two chapters
    // each.
    for (auto& s : sheets) ctx.writeAtlas(s);
}
