#pragma once
// Collects what the scene graph draws in one frame, orders it by global depth, and sends it
// to the device in as few batches as possible: consecutive pieces of one texture become one
// draw call (up to the 16-bit index limit) when they share blend and shader, and also when
// they are straight-alpha, additive or flashing pictures, which one program draws together.
// A piece also moves back to join an earlier batch of its look when nothing drawn between
// them overlaps it (screens that alternate between two pages of pictures, picture by picture,
// whose pieces lie side by side): the picture is the same, the draw calls fewer.
#include "engine/RenderDevice.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class Texture2D;

/// Four corners of a quad: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
public:
    static Renderer* getInstance();

    /// Queues quads; `globalZ` lifts them above (or below) the rest of the frame. Any count:
    /// the batcher splits what one draw call cannot hold.
    void addQuads(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Quad* quads, int count,
                  float alphaThreshold = 0.0f);
    /// Queues indexed triangles (draw nodes, skeleton meshes). A list of more than
    /// kMaxBatchVertices vertices, or with an index past its vertices, is dropped with a log line.
    void addTriangles(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Vertex* verts,
                      int vertCount, const uint16_t* indices, int indexCount, float alphaThreshold = 0.0f);
    void addStencil(float globalZ, StencilOp op, int level, bool inverted);

    /// Clips what is queued until endClipRect to the rectangle (design points, x0 < x1,
    /// y0 < y1) by cutting its quads, instead of stencil steps that would keep it from batching
    /// with what is around it. False (nothing started) inside another such clip.
    bool beginClipRect(float x0, float y0, float x1, float y1);
    /// Ends the clip; false when something queued in it could not be cut (triangles, a turned
    /// quad, a stencil step): the caller then takes it back (dropClipped) and uses the stencil.
    bool endClipRect();
    /// Takes back what was queued since the last beginClipRect.
    void dropClipped();

    /// Orders the queue by global depth (queue order among equals) and draws it; clears the
    /// queue. Storage is kept for the next frame.
    void flush(RenderDevice* dev);
    /// Drops what was queued without drawing (headless null runs).
    void discard();

    /// The visible area, design points from (0, 0) to (`w`, `h`): at flush, upright quads that
    /// cross its edge are cut to it and those wholly outside left empty, so a software
    /// rasteriser never clips them (0 x 0, the default: drawn as queued).
    void setScreen(float w, float h) { screenW_ = w, screenH_ = h; }
    /// Whether the queue has stencil steps.
    bool clips() const;

    /// Pieces queued so far; neighbours of the same depth and look are one piece.
    int queuedCommands() const { return int(cmds_.size()); }
    /// Draw calls of the last flush.
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    enum class Kind : uint8_t { Quads, Triangles, Stencil };
    struct Cmd {
        float globalZ;
        Kind kind;
        StencilOp op;
        bool inverted;
        int level;
        const Texture2D* texKey; // batching key (handles are all 0 on the null device)
        DrawState state;
        bool mixable; // may share a draw call with other looks of its texture (ShaderKind::Mixed)
        bool white;   // plain colour drawn from a page's white texel (paintWhite)
        int firstVert, vertCount;
        int firstIndex, indexCount; // triangles: indices from firstVert
    };
    struct SortKey {
        float z;
        uint32_t seq;
    };

    /// Growable storage of plain values that keeps its memory from frame to frame and does not
    /// clear what it hands out (every element is written once, by its producer).
    template <class T>
    class FrameArray {
    public:
        T* extend(size_t n) {
            if (size_ + n > cap_) grow(size_ + n);
            T* p = data_.get() + size_;
            size_ += n;
            return p;
        }
        void shrinkBy(size_t n) { size_ -= n; }
        void truncate(size_t n) { size_ = n < size_ ? n : size_; }
        void clear() { size_ = 0; }
        size_t size() const { return size_; }
        T* data() { return data_.get(); }
        const T* data() const { return data_.get(); }
        T& operator[](size_t i) { return data_[i]; }

    private:
        void grow(size_t need);
        std::unique_ptr<T[]> data_;
        size_t size_ = 0, cap_ = 0;
    };

    Cmd* openGeometry(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, float alphaThreshold,
                      Kind kind, int vertCount);
    /// Writes the look of a mixable piece into its vertices (see ShaderKind::Mixed).
    static void markLook(const Cmd& c, Vertex* v, int n);
    void drawInOrder(RenderDevice* dev, const Cmd* cmds, size_t count);
    /// Whether `c` may share a batch with `look` (the rule drawInOrder batches by).
    static bool batchable(const Cmd& look, const Cmd& c);
    /// Moves pieces of `cmds` (drawing order, vertices `verts`) back into earlier batches of their
    /// look past pieces they do not overlap; stencil steps are never crossed. False when nothing
    /// moved; otherwise the new order is in regroupedCmds_ / regroupedVerts_.
    bool regroup(const Cmd* cmds, size_t count, const Vertex* verts);
    /// Gives plain-colour pieces the texture of a drawing neighbour that has a white texel.
    static void paintWhite(Cmd* cmds, size_t count, Vertex* verts);
    /// The texture with a white texel piece `c` draws from, if it may lend it to a neighbour.
    static const Texture2D* whiteHost(const Cmd& c);
    /// Draws plain-colour piece `c` from the white texel of `t`.
    static void paintFrom(Cmd& c, const Texture2D* t, Vertex* verts);
    /// After regrouping: white read from the page of the batch before instead, where the piece
    /// would otherwise stand alone between two batches of other pages.
    static void repaintWhite(Cmd* cmds, size_t count, Vertex* verts);
    /// Whether two pieces of the list regroup works on may share a pixel (see there).
    bool mayOverlap(const Cmd& a, const Cmd& b, const Vertex* verts, int& budget) const;

    std::vector<Cmd> cmds_;
    FrameArray<Vertex> verts_;
    FrameArray<uint16_t> indices_;
    // Only used when the queue is out of depth order.
    std::vector<SortKey> keys_;
    std::vector<Cmd> sortedCmds_;
    FrameArray<Vertex> sortedVerts_;
    // Only used when pieces move to earlier batches (regroup).
    struct Box {
        float x0, y0, x1, y1;
        /// The bounds of `n` vertices; NaN corners give bounds that overlap everything.
        static Box of(const Vertex* v, int n);
        // Bounds that only touch share no pixel: an edge's pixels belong to one side only.
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Group {
        int first, last; // pieces, linked through groupNext_
        bool barrier;    // a stencil step: nothing moves past it
    };
    std::vector<Group> groups_;
    std::vector<int> groupNext_;
    std::vector<Box> boxes_;        // each piece's bounds
    const Cmd* cmdBase_ = nullptr;  // the list regroup works on
    std::vector<Cmd> regroupedCmds_;
    FrameArray<Vertex> regroupedVerts_;
    // Indices of a batch that mixes quads and triangles.
    std::vector<uint16_t> batchIdx_;
    int lastDrawCalls_ = 0;
    int maskDepth_ = 0; // stencil masks being queued: their pieces are alpha-tested, not mixed
    // A clip by cutting quads (beginClipRect): its rectangle, whether all was cut, and the queue
    // as it stood at its start, to take back.
    bool clipping_ = false, clipFailed_ = false;
    float clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    size_t clipCmds_ = 0, clipVerts_ = 0, clipIndices_ = 0;
    int clipLastVerts_ = 0, clipLastIndices_ = 0;
    std::vector<Quad> clipped_;
    /// Cuts `count` quads to the clip into clipped_; false when one cannot be cut.
    bool cutQuads(const Quad* quads, int count);
    float screenW_ = 0, screenH_ = 0;
    /// Cuts the queued quads to the screen in place (see setScreen).
    void cutToScreen();
};

} // namespace eng
