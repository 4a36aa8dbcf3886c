#include "engine/Renderer.h"

#include "engine/Texture2D.h"

#include <algorithm>
#include <numeric>

namespace eng {

Renderer* Renderer::getInstance() {
    static Renderer r;
    return &r;
}

static Renderer::Cmd geometryCmd(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader,
                                 float alphaThreshold, int firstVert, int vertCount, int firstIndex, int indexCount) {
    Renderer::Cmd c{};
    c.globalZ = globalZ;
    c.kind = 0;
    c.texture = tex ? tex->getHandle() : 0;
    c.texKey = tex;
    c.blend = blend;
    c.shader = shader;
    c.alphaThreshold = alphaThreshold;
    c.firstVert = firstVert;
    c.vertCount = vertCount;
    c.firstIndex = firstIndex;
    c.indexCount = indexCount;
    return c;
}

void Renderer::addQuads(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Quad* quads,
                        int count, float alphaThreshold) {
    if (count <= 0) return;
    Cmd c = geometryCmd(globalZ, tex, blend, shader, alphaThreshold, int(verts_.size()), count * 4,
                        int(indices_.size()), count * 6);
    for (int i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        uint16_t b = uint16_t(i * 4);
        verts_.push_back(q.bl);
        verts_.push_back(q.br);
        verts_.push_back(q.tl);
        verts_.push_back(q.tr);
        const uint16_t idx[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
    cmds_.push_back(c);
}

void Renderer::addTriangles(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Vertex* verts,
                            int vertCount, const uint16_t* indices, int indexCount, float alphaThreshold) {
    if (vertCount <= 0 || indexCount <= 0) return;
    Cmd c = geometryCmd(globalZ, tex, blend, shader, alphaThreshold, int(verts_.size()), vertCount,
                        int(indices_.size()), indexCount);
    verts_.insert(verts_.end(), verts, verts + vertCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    cmds_.push_back(c);
}

void Renderer::addStencil(float globalZ, StencilOp op, int level, bool inverted) {
    Cmd c{};
    c.globalZ = globalZ;
    c.kind = 1;
    c.op = op;
    c.level = level;
    c.inverted = inverted;
    cmds_.push_back(c);
}

void Renderer::discard() {
    cmds_.clear();
    verts_.clear();
    indices_.clear();
}

void Renderer::flush(RenderDevice* dev) {
    order_.resize(cmds_.size());
    std::iota(order_.begin(), order_.end(), size_t(0));
    // Queue order breaks ties, so a plain sort is stable here and needs no buffer.
    std::sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
        return cmds_[a].globalZ < cmds_[b].globalZ || (cmds_[a].globalZ == cmds_[b].globalZ && a < b);
    });
    int before = dev->stats().drawCalls;
    batchVerts_.clear();
    batchIdx_.clear();
    const Cmd* open = nullptr;
    auto submit = [&] {
        if (open && !batchIdx_.empty())
            dev->drawTriangles(batchVerts_.data(), int(batchVerts_.size()), batchIdx_.data(), int(batchIdx_.size()),
                               open->texture, open->blend, open->shader, open->alphaThreshold);
        batchVerts_.clear();
        batchIdx_.clear();
        open = nullptr;
    };
    for (size_t oi : order_) {
        const Cmd& c = cmds_[oi];
        if (c.kind == 1) {
            submit();
            dev->stencil(c.op, c.level, c.inverted);
            continue;
        }
        bool same = open && open->texKey == c.texKey && open->blend == c.blend && open->shader == c.shader &&
                    open->alphaThreshold == c.alphaThreshold;
        if (!same || batchVerts_.size() + size_t(c.vertCount) > 65535) {
            submit();
            open = &c;
        }
        uint16_t base = uint16_t(batchVerts_.size());
        batchVerts_.insert(batchVerts_.end(), verts_.begin() + c.firstVert, verts_.begin() + c.firstVert + c.vertCount);
        for (int i = 0; i < c.indexCount; ++i) batchIdx_.push_back(uint16_t(base + indices_[size_t(c.firstIndex + i)]));
    }
    submit();
    lastDrawCalls_ = dev->stats().drawCalls - before;
    discard();
}

} // namespace eng
