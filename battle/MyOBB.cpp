/*
 * Decides whether two quadrilaterals overlap: each one's four edge normals serve as axes, both
 * shapes are projected on them in turn, and a single gap proves them apart.
 */
#include "battle/MyOBB.h"

#include <algorithm>

using eng::Vec2;

void MyOBB::setVertex(int i, const Vec2& point) {
    if (i >= 0 && i < 4) m_vertex[i] = point;
}

Vec2 MyOBB::getVertex(int i) const { return (i >= 0 && i < 4) ? m_vertex[i] : Vec2(); }

void MyOBB::getAxies(Vec2 out[4]) const {
    for (int i = 0; i < 4; ++i) {
        Vec2 d = mySub(m_vertex[i], m_vertex[(i + 1) % 4]);
        out[i] = Vec2(-d.y, d.x);
    }
}

Projection MyOBB::getProjection(const Vec2& axis) const {
    // Starts from corner 0, not from zero, so a box lying wholly to one side of the origin keeps
    // its true interval.
    float lo = m_vertex[0].x * axis.x + m_vertex[0].y * axis.y;
    float hi = lo;
    for (int i = 1; i < 4; ++i) {
        float p = m_vertex[i].x * axis.x + m_vertex[i].y * axis.y;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    return {lo, hi};
}

bool MyOBB::isCollidWithOBB(const MyOBB& other) const {
    Vec2 axes[8];
    getAxies(axes);
    other.getAxies(axes + 4);
    for (const Vec2& axis : axes)
        if (!getProjection(axis).overlap(other.getProjection(axis))) return false;
    return true;
}
