#include "ui_map/MapGeometry.h"
#include <algorithm>

namespace map {

namespace {

constexpr double kGap = 60;      // from a level's centre to where its paths start or end
constexpr double kFinalGap = 100; // level 25's node is larger

struct Segment { double rotation, length; };

// A path from level `from` made of straight segments; returns the next level's centre.
Pt straightPath(int d, Pt from, const std::vector<Segment>& segs, PathGeo& out, double endGap = kGap) {
    const Pt d0 = dirOf(segs.front().rotation);
    const Pt start{from.x + d0.x * kGap, from.y + d0.y * kGap};
    out.centre = {start.x - kArrX[d], start.y - kArrY[d]};
    Pt p{kArrX[d], kArrY[d]};
    out.points = {p};
    Pt last = d0;
    for (const auto& s : segs) {
        last = dirOf(s.rotation);
        p = {p.x + last.x * s.length, p.y + last.y * s.length};
        out.points.push_back(p);
    }
    return {out.centre.x + p.x + last.x * endGap, out.centre.y + p.y + last.y * endGap};
}

// A path whose shape is fixed; it starts from `from` along the arrow's first direction.
Pt fixedPath(int d, Pt from, std::vector<Pt> pts, PathGeo& out, double endGap = kGap) {
    const Pt d0 = dirOf(kArrRot[d]);
    const Pt start{from.x + d0.x * kGap, from.y + d0.y * kGap};
    out.centre = {start.x - pts.front().x, start.y - pts.front().y};
    out.points = pts;
    const Pt a = pts[pts.size() - 2], b = pts.back();
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Pt dir{(b.x - a.x) / len, (b.y - a.y) / len};
    return {out.centre.x + b.x + dir.x * endGap, out.centre.y + b.y + dir.y * endGap};
}

// Chapter 1 path 1: up, then right with a slight rise (the reveal moves 2 points a frame).
const std::vector<Pt> kC1P1 = {{-88, -80}, {-88, 60}, {92, 60 + 90 * 0.15740342}};
// Chapter 1 path 4: left with three slopes.
const std::vector<Pt> kC1P4 = {{181, 53}, {43, 53 + 69 * 0.592427}, {-92, 53 + 69 * 0.592427 - 67.5 * 1.0190508},
                               {-178, 53 + 69 * 0.592427 - 67.5 * 1.0190508 - 43 * 2.6540897}};
// Chapter 4 path 4 (and chapter 5 path 4): one diagonal up and to the left.
const std::vector<Pt> kC4P4 = {{147, -123}, {147 - 268, -123 + 134 * 1.6486727}};

} // namespace

std::vector<ChapterGeo> chapters() {
    std::vector<ChapterGeo> out(5);
    { // Chapter 1: level 2 sits where the map tutorial's spotlight is, (360, 367).
        ChapterGeo& c = out[0];
        c.levels[1] = {360, 367};
        // Level 1 follows from path 1 arriving at level 2.
        PathGeo p1;
        fixedPath(0, {0, 0}, kC1P1, p1);
        const Pt end = {p1.centre.x + kC1P1.back().x, p1.centre.y + kC1P1.back().y};
        const Pt arriveDir = dirOf(-4.5);
        const Pt shift = {c.levels[1].x - (end.x + arriveDir.x * kGap), c.levels[1].y - (end.y + arriveDir.y * kGap)};
        c.levels[0] = shift;
        c.levels[1] = fixedPath(0, c.levels[0], kC1P1, c.paths[0]);
        c.levels[2] = straightPath(1, c.levels[1], {{-4.5, 28}}, c.paths[1]);
        c.levels[3] = straightPath(2, c.levels[2], {{-72, 240}}, c.paths[2]);
        c.levels[4] = fixedPath(3, c.levels[3], kC1P4, c.paths[3], 70);
    }
    {
        ChapterGeo& c = out[1];
        c.levels[0] = {150, 200};
        c.levels[1] = straightPath(4, c.levels[0], {{-90, 110}}, c.paths[0]);
        c.levels[2] = straightPath(5, c.levels[1], {{-71, 150}}, c.paths[1]);
        c.levels[3] = straightPath(6, c.levels[2], {{-90, 110}}, c.paths[2]);
        c.levels[4] = straightPath(7, c.levels[3], {{0, 200}}, c.paths[3], 70);
    }
    {
        ChapterGeo& c = out[2];
        c.levels[0] = {520, 230};
        c.levels[1] = straightPath(8, c.levels[0], {{-90, 60}}, c.paths[0]);
        c.levels[2] = straightPath(9, c.levels[1], {{-122, 100}}, c.paths[1]);
        c.levels[3] = straightPath(10, c.levels[2], {{-86, 60}}, c.paths[2]);
        c.levels[4] = straightPath(11, c.levels[3], {{-72, 40}}, c.paths[3], 70);
    }
    {
        ChapterGeo& c = out[3];
        c.levels[0] = {150, 180};
        c.levels[1] = straightPath(12, c.levels[0], {{-90, 80}}, c.paths[0]);
        c.levels[2] = straightPath(13, c.levels[1], {{-90, 80}}, c.paths[1]);
        c.levels[3] = straightPath(14, c.levels[2], {{-10, 260}}, c.paths[2]);
        c.levels[4] = fixedPath(15, c.levels[3], kC4P4, c.paths[3], 70);
    }
    {
        ChapterGeo& c = out[4];
        c.levels[0] = {500, 215};
        c.levels[1] = straightPath(16, c.levels[0], {{-187, 60}, {-126.87, 170}}, c.paths[0]);
        c.levels[2] = straightPath(17, c.levels[1], {{0, 130}}, c.paths[1]);
        c.levels[3] = straightPath(18, c.levels[2], {{-60, 100}}, c.paths[2]);
        c.levels[4] = fixedPath(19, c.levels[3], kC4P4, c.paths[3], kFinalGap);
    }
    return out;
}

void pathCanvasSize(const PathGeo& p, int& w, int& h) {
    double hx = 0, hy = 0;
    for (const auto& q : p.points) { hx = std::max(hx, std::fabs(q.x)); hy = std::max(hy, std::fabs(q.y)); }
    w = 2 * static_cast<int>(std::ceil(hx + 14));
    h = 2 * static_cast<int>(std::ceil(hy + 14));
}

} // namespace map
