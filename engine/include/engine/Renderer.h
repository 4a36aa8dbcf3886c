#pragma once
// Collects what the scene graph draws in one frame, orders it by global depth, and sends it
// to the device in as few batches as possible (consecutive quads sharing texture, blend and
// shader become one draw call).
#include "engine/RenderDevice.h"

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

    /// Queues quads; `globalZ` lifts them above (or below) the rest of the frame.
    void addQuads(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Quad* quads, int count,
                  float alphaThreshold = 0.0f);
    /// Queues indexed triangles (draw nodes, skeleton meshes).
    void addTriangles(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Vertex* verts,
                      int vertCount, const uint16_t* indices, int indexCount, float alphaThreshold = 0.0f);
    void addStencil(float globalZ, StencilOp op, int level, bool inverted);

    /// Sorts by global depth (stable) and draws everything queued; clears the queue.
    void flush(RenderDevice* dev);
    /// Drops what was queued without drawing (headless null runs).
    void discard();

    int queuedCommands() const { return int(cmds_.size()); }
    /// Draw calls of the last flush.
    int lastDrawCalls() const { return lastDrawCalls_; }

    /// One queued piece of drawing.
    struct Cmd {
        float globalZ;
        int kind; // 0 triangles, 1 stencil
        uint32_t texture;
        const Texture2D* texKey; // batching key (handles are all 0 on the null device)
        BlendFunc blend;
        ShaderKind shader;
        float alphaThreshold;
        int firstVert, vertCount, firstIndex, indexCount;
        StencilOp op;
        int level;
        bool inverted;
    };

private:
    std::vector<Cmd> cmds_;
    std::vector<Vertex> verts_;
    std::vector<uint16_t> indices_;
    std::vector<size_t> order_;
    std::vector<Vertex> batchVerts_;
    std::vector<uint16_t> batchIdx_;
    int lastDrawCalls_ = 0;
};

} // namespace eng
