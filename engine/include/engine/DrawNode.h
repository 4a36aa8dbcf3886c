#pragma once
// Untextured shapes in the node's space: rectangles, polygons, circles, segments.
#include "engine/Node.h"

#include <algorithm>
#include <vector>

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create() { return createWithInit<DrawNode>(); }

    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& c);
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& c);
    /// A convex polygon filled with `fill` and outlined `borderWidth` wide.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawSolidPoly(const Vec2* verts, int count, const Color4F& c) { drawPolygon(verts, count, c, 0, c); }
    void drawSolidCircle(const Vec2& center, float radius, float angleRad, unsigned segments, const Color4F& c);
    void drawCircle(const Vec2& center, float radius, unsigned segments, float lineWidth, const Color4F& c);
    void drawDot(const Vec2& p, float radius, const Color4F& c) { drawSolidCircle(p, radius, 0, 24, c); }
    void drawSegment(const Vec2& a, const Vec2& b, float radius, const Color4F& c);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& col);
    void clear();
    bool isEmpty() const { return verts_.empty(); }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    void draw(const Affine& transform) override;
    /// Whether a local point lies in any drawn triangle (stencil hit tests).
    bool containsPoint(const Vec2& local) const;

private:
    void addTri(Vec2 a, Vec2 b, Vec2 c, const Color4F& col);
    std::vector<Vertex> verts_;
    std::vector<uint16_t> indices_;
    std::vector<Vertex> scratch_;
    BlendFunc blend_;
};

} // namespace eng
