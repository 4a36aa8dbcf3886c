#include "battle/MyOBB.h"

#include <gtest/gtest.h>

#include <cmath>

using eng::Vec2;

namespace {
MyOBB box(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    MyOBB o;
    o.setVertex(0, a);
    o.setVertex(1, b);
    o.setVertex(2, c);
    o.setVertex(3, d);
    return o;
}
MyOBB square(float x, float y, float s = 1) { return box({x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}); }
/// A square of half-diagonal r turned 45 degrees about (cx, cy).
MyOBB diamond(float cx, float cy, float r) { return box({cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}); }
} // namespace

TEST(Projection, TouchingIntervalsOverlap) {
    EXPECT_TRUE(Projection(0, 1).overlap(Projection(1, 2)));
    EXPECT_TRUE(Projection(1, 2).overlap(Projection(0, 1)));
    EXPECT_FALSE(Projection(0, 1).overlap(Projection(1.001f, 2)));
    EXPECT_TRUE(Projection(0, 10).overlap(Projection(3, 4)));
}

TEST(MyOBB, NewBoxIsAllZeroAndAxesAreEdgeNormals) {
    MyOBB o;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.getVertex(i), Vec2());
    MyOBB s = square(0, 0, 2);
    Vec2 axes[4];
    s.getAxies(axes);
    // d = v0 - v1 = (-2, 0) -> (0, -2)
    EXPECT_EQ(axes[0], Vec2(0, -2));
    EXPECT_EQ(axes[1], Vec2(2, 0));  // d = (0, -2)
    Projection p = s.getProjection(Vec2(1, 0));
    EXPECT_EQ(p.min, 0);
    EXPECT_EQ(p.max, 2);
    EXPECT_EQ(MyOBB::mySub({3, 4}, {1, 1}), Vec2(2, 3));
}

TEST(MyOBB, OverlapCases) {
    // Side by side sharing an edge: touching counts.
    EXPECT_TRUE(square(0, 0).isCollidWithOBB(square(1, 0)));
    EXPECT_TRUE(square(0, 0).isCollidWithOBB(square(0.5f, 0.5f)));
    EXPECT_FALSE(square(0, 0).isCollidWithOBB(square(1.01f, 0)));
    // Either winding.
    MyOBB cw = box({0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_TRUE(cw.isCollidWithOBB(square(0.9f, 0.9f)));
    // A diamond whose corner points into the gap beside a square's corner: the bounding boxes
    // overlap, the shapes do not.
    MyOBB d = diamond(1.6f, 1.6f, 0.8f);  // bounding box from 0.8 to 2.4
    MyOBB s = square(0, 0);               // bounding box to 1
    EXPECT_FALSE(d.isCollidWithOBB(s));
    EXPECT_FALSE(s.isCollidWithOBB(d));
    EXPECT_TRUE(diamond(1.4f, 1.4f, 0.9f).isCollidWithOBB(s));
}

TEST(MyOBB, DegenerateBoxAtTheOriginMeetsOnlyBoxesAroundIt) {
    MyOBB zero;
    // Its own axes are zero, so only the other box's axes decide: 0 must lie in its projections.
    EXPECT_TRUE(zero.isCollidWithOBB(square(-1, -1, 2)));
    EXPECT_TRUE(zero.isCollidWithOBB(square(0, 0)));  // 0 on the edge
    EXPECT_FALSE(zero.isCollidWithOBB(square(1, 1)));
    EXPECT_TRUE(square(-1, -1, 2).isCollidWithOBB(zero));
}
