#pragma once
// Where the levels and the paths between them lie on the five chapter pages (design points,
// y up). The four paths whose reveal steps are fixed by the game keep exactly those shapes;
// every other path is a straight line (or two, chapter 5 path 1) leaving its level in the
// direction the reveal arrow first points. Each path picture is centred on its own origin, so
// the reveal's start tables (stencil corners, arrow position) fall on the path's first point.
#include <cmath>
#include <string>
#include <vector>

namespace map {

struct Pt { double x = 0, y = 0; };

struct PathGeo {
    Pt centre;                 ///< world position of the path picture's centre
    std::vector<Pt> points;    ///< polyline in the picture's own space (origin = centre, y up)
};

struct ChapterGeo {
    Pt levels[5];
    PathGeo paths[4];
};

/// Arrow start positions and rotations of the reveal (chapter-major, 20 entries).
inline const double kArrX[20] = {-88, -96.5, -42.5, 181, -127, 5, -73, -72, 156, 87, -131, -10, 42, -86, -162, 147, 119, -177, -66, 147};
inline const double kArrY[20] = {-80, -131, -170, 53, -94, -124, -130, -54, -52, -171, -111, -113, -90, -114, -81, -123, -109, 22, -98, -123};
inline const double kArrRot[20] = {-90, -4.5, -72, -163.5, -90, -71, -90, 0, -90, -122, -86, -72, -90, -90, -10, -141.5, -187, 0, -60, -141.5};

inline Pt dirOf(double rotationClockwise) {
    const double a = -rotationClockwise * 3.14159265358979323846 / 180.0;
    return {std::cos(a), std::sin(a)};
}

/// Builds all five chapters (computed once; cheap).
std::vector<ChapterGeo> chapters();

/// Picture size of a path (its canvas), even numbers, centred on the origin.
void pathCanvasSize(const PathGeo& p, int& w, int& h);

} // namespace map
