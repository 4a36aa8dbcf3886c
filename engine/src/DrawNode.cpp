/*
 * Collects coloured triangles and draws them as one batch. The shape methods all end in addTri(),
 * which appends to verts_ and indices_ in the node's own coordinates. Shapes pile up until
 * clear(). draw() transforms a copy for the renderer, and containsPoint() tests the same stored
 * triangles.
 */
#include "engine/DrawNode.h"

#include "engine/Renderer.h"

#include <cmath>

namespace eng {

// Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, where plain truncation
// would give 127.
static uint8_t to8(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

void DrawNode::addTri(Vec2 a, Vec2 b, Vec2 c, const Color4F& col) {
    uint16_t base = uint16_t(verts_.size());
    for (Vec2 p : {a, b, c}) verts_.push_back({p.x, p.y, to8(col.r), to8(col.g), to8(col.b), to8(col.a), 0, 0});
    indices_.push_back(base);
    indices_.push_back(uint16_t(base + 1));
    indices_.push_back(uint16_t(base + 2));
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& col) { addTri(a, b, c, col); }

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& c) {
    addTri(o, {d.x, o.y}, d, c);
    addTri(o, d, {o.x, d.y}, c);
}

void DrawNode::drawSegment(const Vec2& a, const Vec2& b, float radius, const Color4F& c) {
    Vec2 dir = (b - a).normalized();
    // n is perpendicular to the line and radius long, so the strip is twice radius wide with flat
    // ends. From (0,0) to (10,0) with radius 2, n is (0,2) and the strip spans y from -2 to 2.
    Vec2 n(-dir.y * radius, dir.x * radius);
    addTri(a + n, b + n, b - n, c);
    addTri(a + n, b - n, a - n, c);
}

// The outline is one unit wide and centred on the edges, so half of it lies outside the rectangle.
void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& c) {
    drawSegment(o, {d.x, o.y}, 0.5f, c);
    drawSegment({d.x, o.y}, d, 0.5f, c);
    drawSegment(d, {o.x, d.y}, 0.5f, c);
    drawSegment({o.x, d.y}, o, 0.5f, c);
}

void DrawNode::drawPolygon(const Vec2* v, int n, const Color4F& fill, float borderWidth, const Color4F& border) {
    if (!v || n < 3) return;
    // The fill is a fan around v[0], which suits convex outlines; five points give three
    // triangles. A concave outline can be filled beyond its edges.
    if (fill.a > 0)
        for (int i = 1; i + 1 < n; ++i) addTri(v[0], v[i], v[i + 1], fill);
    if (borderWidth > 0)
        for (int i = 0; i < n; ++i) drawSegment(v[i], v[(i + 1) % n], borderWidth * 0.5f, border);
}

void DrawNode::drawSolidCircle(const Vec2& c, float r, float angle, unsigned segments, const Color4F& col) {
    // Fewer than three segments cannot enclose an area, so smaller values, including 0, become a
    // triangle.
    segments = std::max(3u, segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a0 = angle + 2 * kPi * float(i) / float(segments);
        float a1 = angle + 2 * kPi * float(i + 1) / float(segments);
        addTri(c, c + Vec2::forAngle(a0) * r, c + Vec2::forAngle(a1) * r, col);
    }
}

void DrawNode::drawCircle(const Vec2& c, float r, unsigned segments, float lineWidth, const Color4F& col) {
    segments = std::max(3u, segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        drawSegment(c + Vec2::forAngle(a0) * r, c + Vec2::forAngle(a1) * r, lineWidth * 0.5f, col);
    }
}

void DrawNode::clear() {
    verts_.clear();
    indices_.clear();
}

// Takes p in the node's own coordinates. A point is inside a triangle when its three side values
// do not have mixed signs, so either winding works and points on an edge count as hits.
bool DrawNode::containsPoint(const Vec2& p) const {
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vertex &a = verts_[indices_[i]], &b = verts_[indices_[i + 1]], &c = verts_[indices_[i + 2]];
        auto side = [](float ax, float ay, float bx, float by, Vec2 q) { return (bx - ax) * (q.y - ay) - (by - ay) * (q.x - ax); };
        float d1 = side(a.x, a.y, b.x, b.y, p), d2 = side(b.x, b.y, c.x, c.y, p), d3 = side(c.x, c.y, a.x, a.y, p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

void DrawNode::draw(const Affine& t) {
    if (verts_.empty() || displayedOpacity_ == 0) return;
    // The stored vertices stay untouched. Writing the transform or opacity back into them would
    // add up from frame to frame.
    scratch_.resize(verts_.size());
    for (size_t i = 0; i < verts_.size(); ++i) {
        Vertex v = verts_[i];
        Vec2 p = t.apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        // Scales the vertex's own alpha by the node's opacity: 200 at opacity 128 gives 25600 /
        // 255, cut down to 100.
        v.a = static_cast<uint8_t>(v.a * displayedOpacity_ / 255);
        scratch_[i] = v;
    }
    Renderer::getInstance()->addTriangles(s_visitGlobalZ, nullptr, blend_, shader_, scratch_.data(), int(scratch_.size()),
                                          indices_.data(), int(indices_.size()));
}

} // namespace eng
