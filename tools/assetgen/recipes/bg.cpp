// The five chapter roads seen from above ("bg/bg_1.jpg" .. "bg/bg_5.jpg"). The battle stacks
// three copies of a tile vertically, so every tile wraps seamlessly from its top to its bottom:
// the noise wraps on the tile height and every detail that crosses an edge is drawn twice.
// Tiles are 1010 wide: the world pans up to 50 points each way when the car nears an edge, and
// the sprint zooms the battle out to 0.8, which shows 450 points either side of the centre; 145
// more on each side keeps the screen covered in both at once (centre x 505 = design x 360).
#include "common/Noise.h"
#include "core/Recipe.h"
#include <cmath>
#include <functional>

using namespace ag;

namespace {

constexpr int W = 1010, H = 1280;
constexpr int kPan = 145;                  // tile x = design x + kPan
constexpr double roadL = 30 + kPan, roadR = 690 + kPan;
constexpr double laneW = 140;

struct Look {
    uint32_t seed;
    Color asphalt, asphaltHi;     // road base and its light speckle
    Color verge, vergeHi;         // roadside ground
    Color kerb, kerbAlt;          // the stripe between road and verge (alternating blocks)
    Color line, edge;             // lane dashes and the solid edge lines
    double noiseCell;
};

// Draws f at y and at its wrapped copies so that anything near an edge continues across it.
void wrapped(double y, const std::function<void(double)>& f) {
    f(y);
    f(y - H);
    f(y + H);
}

void ground(Canvas& c, const Look& k) {
    uint8_t* d = const_cast<uint8_t*>(c.data());
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * c.stride());
        for (int x = 0; x < W; ++x) {
            const bool road = x >= roadL && x < roadR;
            const double n = art::fbm(x, y, k.noiseCell, H, 4, k.seed);
            const double fine = art::hash2(x, y, k.seed + 7);
            const Color& base = road ? k.asphalt : k.verge;
            const Color& hi = road ? k.asphaltHi : k.vergeHi;
            double t = std::clamp((n - 0.35) * 1.6, 0.0, 1.0) * 0.55 + (fine > 0.93 ? 0.25 : 0.0);
            // Darker wheel tracks in the middle of every lane.
            if (road) {
                const double lanePos = std::fmod(x - roadL, laneW) / laneW;
                const double track = std::exp(-std::pow((lanePos - 0.3) / 0.06, 2)) + std::exp(-std::pow((lanePos - 0.7) / 0.06, 2));
                t -= 0.12 * track;
            }
            const Color col = t >= 0 ? base.mix(hi, std::min(1.0, t)) : base.darker(-t);
            const auto to8 = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = 0xff000000u | (to8(col.r) << 16) | (to8(col.g) << 8) | to8(col.b);
        }
    }
    cairo_surface_mark_dirty(c.surface());
}

void kerbs(Canvas& c, const Look& k, double width) {
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? roadL - width : roadR;
        for (int i = 0; i < H / 80; ++i) {
            c.rect(x, i * 80, width, 80);
            c.fill(i % 2 ? k.kerb : k.kerbAlt);
        }
        // A soft shade where the kerb meets the road.
        const double sx = side == 0 ? roadL : roadR - 14;
        c.rect(sx, 0, 14, H);
        c.fill(Paint::linear(sx, 0, sx + 14, 0, {{0, Color{0, 0, 0, side == 0 ? 0.35 : 0}}, {1, Color{0, 0, 0, side == 0 ? 0 : 0.35}}}));
    }
}

void laneLines(Canvas& c, const Look& k, bool dashed, double edgeInset) {
    for (int i = 1; i < 5; ++i) {
        const double x = roadL + i * laneW;
        if (dashed) {
            for (int j = 0; j < H / 160; ++j) {
                c.roundRect(x - 5, j * 160 + 30, 10, 90, 3);
                c.fill(k.line);
            }
        } else {
            c.rect(x - 3, 0, 6, H);
            c.fill(k.line);
        }
    }
    for (double x : {roadL + edgeInset, roadR - edgeInset - 8}) {
        c.rect(x, 0, 8, H);
        c.fill(k.edge);
    }
}

// Dark irregular patches (repairs, oil, cracks) scattered on the road.
void roadPatches(Canvas& c, art::Rng& r, int count, const Color& col, double minR, double maxR) {
    for (int i = 0; i < count; ++i) {
        const double cx = r.range(roadL + 30, roadR - 30), cy = r.range(0, H);
        const double rad = r.range(minR, maxR);
        std::vector<Point> pts;
        const int n = 9;
        std::vector<double> jit;
        for (int j = 0; j < n; ++j) jit.push_back(r.range(0.65, 1.2));
        wrapped(cy, [&](double y) {
            pts.clear();
            for (int j = 0; j < n; ++j) {
                const double a = j * 2 * M_PI / n;
                pts.push_back({cx + std::cos(a) * rad * jit[j] * 1.3, y + std::sin(a) * rad * jit[j]});
            }
            c.smoothPolygon(pts);
            c.fill(col);
        });
    }
}

void cracks(Canvas& c, art::Rng& r, int count, const Color& col, double width, double xl, double xr) {
    for (int i = 0; i < count; ++i) {
        double x = r.range(xl, xr), y0 = r.range(0, H);
        std::vector<Point> pts{{x, 0}};
        double yy = 0;
        const int segs = r.irange(4, 8);
        for (int s = 0; s < segs; ++s) {
            x += r.range(-18, 18);
            yy += r.range(10, 26);
            pts.push_back({x, yy});
        }
        wrapped(y0, [&](double y) {
            cairo_move_to(c.cr(), pts[0].x, pts[0].y + y);
            for (size_t p = 1; p < pts.size(); ++p) cairo_line_to(c.cr(), pts[p].x, pts[p].y + y);
            c.stroke(col, width);
        });
    }
}

// Roadside blobs: bushes, stones, snow drifts, lava pools; placed on both verges.
void vergeBlobs(Canvas& c, art::Rng& r, int count, const Color& fill, const Color& hi, double minR, double maxR, bool outline) {
    for (int i = 0; i < count; ++i) {
        const bool left = i % 2 == 0;
        const double cx = left ? r.range(0, roadL - 22) : r.range(roadR + 22, W);
        const double cy = r.range(0, H), rad = r.range(minR, maxR);
        wrapped(cy, [&](double y) {
            c.dropShadow([&](Canvas& s) { s.circle(cx, y, rad); }, 4, 5, 5, Color{0, 0, 0, 0.35});
            c.circle(cx, y, rad);
            if (outline) c.fillOutlined(Paint::radial(cx - rad * 0.3, y - rad * 0.3, rad * 1.3, {{0, hi}, {1, fill}}), fill.darker(0.5), 2.5);
            else c.fill(Paint::radial(cx - rad * 0.3, y - rad * 0.3, rad * 1.3, {{0, hi}, {1, fill}}));
        });
    }
}

Canvas chapter1() { // city: blue-grey asphalt, white dashes, concrete pavement with drains
    Look k{11, Color::hex(0x3d4350), Color::hex(0x59606e), Color::hex(0x9a9fa8), Color::hex(0xb9bdc4),
           Color::hex(0xd8d8d0), Color::hex(0xc0392b), Color::hex(0xf2f2ea, 0.9), Color::hex(0xf5c400), 90};
    Canvas c(W, H);
    ground(c, k);
    art::Rng r(k.seed);
    // Pavement slabs.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : roadR + 14, x1 = side == 0 ? roadL - 14 : W;
        for (int y = 0; y < H; y += 64) {
            c.rect(x0, y, x1 - x0, 2);
            c.fill(Color{0, 0, 0, 0.18});
        }
        c.rect(side == 0 ? x1 - 40 : x0 + 38, 0, 2, H);
        c.fill(Color{0, 0, 0, 0.18});
    }
    roadPatches(c, r, 7, Color::hex(0x30353f, 0.8), 20, 48);
    cracks(c, r, 10, Color::hex(0x262a32, 0.8), 2, roadL + 10, roadR - 10);
    // Manhole covers in lanes 1 and 3, drains along the kerbs.
    for (int i = 0; i < 2; ++i) {
        const double cx = roadL + laneW * (1.5 + 2 * i), cy = 300 + 640 * i;
        c.circle(cx, cy, 26);
        c.fillOutlined(Color::hex(0x4a505c), Color::hex(0x22262e), 3);
        for (int j = -2; j <= 2; ++j) { c.rect(cx - 18, cy + j * 7 - 1.5, 36, 3); c.fill(Color::hex(0x2b3038)); }
    }
    for (int i = 0; i < 4; ++i)
        for (double x : {roadL + 8, roadR - 38}) {
            c.roundRect(x, 140 + i * 320, 30, 44, 4);
            c.fillOutlined(Color::hex(0x2b3038), Color::hex(0x1b1e24), 2);
        }
    kerbs(c, k, 14);
    laneLines(c, k, true, 10);
    return c;
}

Canvas chapter2() { // desert: sun-bleached tan road, sand blowing over the edges, rocks
    Look k{22, Color::hex(0x8c7458), Color::hex(0xa68b6b), Color::hex(0xe0b872), Color::hex(0xf2d08e),
           Color::hex(0xf4e3c0), Color::hex(0xd9822b), Color::hex(0xfff4d6, 0.75), Color::hex(0xffffff, 0.8), 120};
    Canvas c(W, H);
    ground(c, k);
    art::Rng r(k.seed);
    // Sand drifts creeping onto the road.
    for (int i = 0; i < 10; ++i) {
        const bool left = i % 2 == 0;
        const double cy = r.range(0, H), len = r.range(90, 200), depth = r.range(25, 70);
        wrapped(cy, [&](double y) {
            const double ex = left ? roadL : roadR;
            const double dir = left ? 1 : -1;
            c.ellipse(ex + dir * depth * 0.3, y, depth, len / 2);
            c.fill(Paint::radial(ex, y, std::max(depth, len / 2), {{0, Color::hex(0xe9c47f, 0.95)}, {1, Color::hex(0xe9c47f, 0)}}));
        });
    }
    cracks(c, r, 14, Color::hex(0x6b563f, 0.9), 2.5, roadL + 10, roadR - 10);
    vergeBlobs(c, r, 14, Color::hex(0x9a7a55), Color::hex(0xc9a57a), 8, 18, true);
    laneLines(c, k, true, 14);
    // The edge lines are worn: sand covers parts of them.
    for (int i = 0; i < 8; ++i) {
        const double cy = r.range(0, H);
        wrapped(cy, [&](double y) {
            for (double x : {roadL + 18, roadR - 18}) {
                c.ellipse(x, y, 16, r.range(20, 40));
                c.fill(Color::hex(0xa68b6b, 0.7));
            }
        });
    }
    return c;
}

Canvas chapter3() { // snow: cold blue-grey road, snow banks, ice sheets, tyre tracks
    Look k{33, Color::hex(0x56657a), Color::hex(0x71829a), Color::hex(0xe6f0fa), Color::hex(0xffffff),
           Color::hex(0xffffff), Color::hex(0x3a78c2), Color::hex(0xeaf4ff, 0.8), Color::hex(0xffd34d), 100};
    Canvas c(W, H);
    ground(c, k);
    art::Rng r(k.seed);
    // Ice sheets: pale translucent shapes with a bright rim.
    for (int i = 0; i < 6; ++i) {
        const double cx = r.range(roadL + 60, roadR - 60), cy = r.range(0, H), rx = r.range(35, 70), ry = r.range(50, 110);
        wrapped(cy, [&](double y) {
            c.ellipse(cx, y, rx, ry);
            c.fill(Color::hex(0xbfe3ff, 0.35), true);
            c.stroke(Color::hex(0xffffff, 0.45), 2);
        });
    }
    // Snow banks along the road edges, with blue shade on the road side.
    for (int side = 0; side < 2; ++side) {
        std::vector<Point> pts;
        const double base = side == 0 ? roadL : roadR;
        const double dir = side == 0 ? 1 : -1;
        const int steps = 16;
        for (int i = 0; i <= steps; ++i) pts.push_back({base + dir * (6 + 14 * std::sin(i * 2 * M_PI * 3 / steps) + 8 * std::sin(i * 2 * M_PI * 5 / steps)), i * H / double(steps)});
        cairo_t* cr = c.cr();
        cairo_move_to(cr, side == 0 ? 0 : W, 0);
        for (auto& p : pts) cairo_line_to(cr, p.x, p.y);
        cairo_line_to(cr, side == 0 ? 0 : W, H);
        cairo_close_path(cr);
        c.fill(Color::hex(0xf4f9ff), true);
        c.stroke(Color::hex(0xa9c4e0), 5);
    }
    vergeBlobs(c, r, 12, Color::hex(0xcfe0f2), Color::hex(0xffffff), 10, 22, false);
    laneLines(c, k, true, 18);
    return c;
}

Canvas chapter4() { // forest: dark wet road, grass verges with bushes and flowers, moss on the edges
    Look k{44, Color::hex(0x3b4138), Color::hex(0x515a4c), Color::hex(0x4f9a3a), Color::hex(0x6cbf4a),
           Color::hex(0xe8e2c8), Color::hex(0x3c6e2a), Color::hex(0xf8f4e0, 0.85), Color::hex(0xf0f0e0, 0.9), 80};
    Canvas c(W, H);
    ground(c, k);
    art::Rng r(k.seed);
    roadPatches(c, r, 9, Color::hex(0x2c3a2a, 0.55), 18, 40); // puddles and moss stains
    for (int i = 0; i < 9; ++i) {                              // fallen leaves
        const double cx = r.range(roadL + 10, roadR - 10), cy = r.range(0, H), rot = r.range(0, 6.28);
        wrapped(cy, [&](double y) {
            cairo_save(c.cr());
            cairo_translate(c.cr(), cx, y);
            cairo_rotate(c.cr(), rot);
            c.ellipse(0, 0, 7, 3.5);
            c.fill(Color::hex(0xc8a23a, 0.9));
            cairo_restore(c.cr());
        });
    }
    vergeBlobs(c, r, 16, Color::hex(0x2f7a2a), Color::hex(0x5fb548), 12, 26, true);
    for (int i = 0; i < 30; ++i) { // flowers
        const bool left = i % 2 == 0;
        const double cx = left ? r.range(4, roadL - 20) : r.range(roadR + 20, W - 4), cy = r.range(0, H);
        const Color pc = (i % 3 == 0) ? Color::hex(0xffe14d) : (i % 3 == 1 ? Color::hex(0xff6f91) : Color::hex(0xffffff));
        wrapped(cy, [&](double y) { c.circle(cx, y, 3.5); c.fill(pc); });
    }
    kerbs(c, k, 10);
    laneLines(c, k, true, 12);
    return c;
}

Canvas chapter5() { // volcano: black basalt road with glowing lava cracks, lava verges, neon lines
    Look k{55, Color::hex(0x24212a), Color::hex(0x3a3440), Color::hex(0x5a2a1e), Color::hex(0x7a3a22),
           Color::hex(0x2a2a2a), Color::hex(0xff7a1a), Color::hex(0xffb347, 0.9), Color::hex(0xff5a1f), 70};
    Canvas c(W, H);
    ground(c, k);
    art::Rng r(k.seed);
    // Lava on the verges: bright cores with dark crust.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : roadR + 16, x1 = side == 0 ? roadL - 16 : W;
        for (int i = 0; i < 6; ++i) {
            const double cy = r.range(0, H), ry = r.range(50, 120), cx = (x0 + x1) / 2 + r.range(-10, 10);
            wrapped(cy, [&](double y) {
                c.glow([&](Canvas& s) { s.ellipse(cx, y, (x1 - x0) * 0.42, ry); }, 14, Color::hex(0xff6a00, 0.8));
                c.ellipse(cx, y, (x1 - x0) * 0.36, ry * 0.85);
                c.fill(Paint::radial(cx, y, ry, {{0, Color::hex(0xffe27a)}, {0.5, Color::hex(0xff8a1c)}, {1, Color::hex(0xc0300a)}}));
            });
        }
    }
    // Glowing cracks across the road.
    Canvas glowLayer(W, H);
    cracks(glowLayer, r, 12, Color::hex(0xff7a1a), 3, roadL + 20, roadR - 20);
    Canvas halo = glowLayer.clone();
    halo.blur(6);
    c.drawAdditive(halo, 0, 0);
    c.draw(glowLayer, 0, 0);
    kerbs(c, k, 16);
    laneLines(c, k, true, 20);
    return c;
}

} // namespace

ASSETGEN_RECIPE(bg) {
    const std::function<Canvas()> chapters[] = {chapter1, chapter2, chapter3, chapter4, chapter5};
    Canvas preview(5 * W / 4, 2 * H / 4);
    for (int i = 0; i < 5; ++i) {
        Canvas tile = chapters[i]();
        ctx.writeJpeg("bg/bg_" + std::to_string(i + 1) + ".jpg", tile, 86);
        // Two copies stacked, quarter size: shows the seam the battle would show.
        if (ctx.previewing()) {
            preview.draw(tile, i * W / 4.0, 0, 0.25);
            preview.draw(tile, i * W / 4.0, H / 4.0, 0.25);
        }
    }
    ctx.writePreview("bg_roads", preview);
}
