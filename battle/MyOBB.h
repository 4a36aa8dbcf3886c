#pragma once
// Oriented-box overlap by separating axes: a convex quadrilateral given by its four corners
// (either winding). Used where a hit shape is rotated (flames against the car).
#include "engine/Types.h"

/// The interval a box covers on one axis.
struct Projection {
    float min = 0;
    float max = 0;
    Projection() = default;
    Projection(float lo, float hi) : min(lo), max(hi) {}
    /// Intervals that only touch overlap.
    bool overlap(const Projection& other) const { return min <= other.max && other.min <= max; }
};

class MyOBB {
public:
    /// All four vertices at (0, 0).
    MyOBB() = default;
    /// i in 0..3; other indexes are ignored.
    void setVertex(int i, const eng::Vec2& point);
    eng::Vec2 getVertex(int i) const;
    static eng::Vec2 mySub(const eng::Vec2& a, const eng::Vec2& b) { return {a.x - b.x, a.y - b.y}; }
    /// The four edge normals, not normalised: both boxes are projected on the same axis, so
    /// the overlap test does not need unit length.
    void getAxies(eng::Vec2 out[4]) const;
    Projection getProjection(const eng::Vec2& axis) const;
    bool isCollidWithOBB(const MyOBB& other) const;

private:
    eng::Vec2 m_vertex[4];
};
