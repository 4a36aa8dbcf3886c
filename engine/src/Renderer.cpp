#include "engine/Renderer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

Renderer* Renderer::getInstance() {
    static Renderer r;
    return &r;
}

template <class T>
void Renderer::FrameArray<T>::grow(size_t need) {
    size_t cap = std::max<size_t>({need, cap_ * 2, 1024});
    auto fresh = std::make_unique_for_overwrite<T[]>(cap);
    if (size_) std::memcpy(fresh.get(), data_.get(), size_ * sizeof(T));
    data_ = std::move(fresh);
    cap_ = cap;
}

// Extends the last piece when it is geometry of the same kind, depth and look (the common case
// of many sprites from one atlas), so a frame of thousands of sprites queues a few pieces.
// Neighbours of equal depth stay neighbours after the depth sort, so merging them draws the same.
Renderer::Cmd* Renderer::openGeometry(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader,
                                      float alphaThreshold, Kind kind, int vertCount) {
    if (globalZ != globalZ) globalZ = 0; // NaN would break the depth order
    uint32_t handle = tex ? tex->getHandle() : 0;
    if (!cmds_.empty()) {
        Cmd& last = cmds_.back();
        if (last.kind == kind && last.globalZ == globalZ && last.texKey == tex && last.state.texture == handle &&
            last.state.blend == blend && last.state.shader == shader && last.state.alphaThreshold == alphaThreshold) {
            last.vertCount += vertCount;
            return &last;
        }
    }
    Cmd& c = cmds_.emplace_back();
    c.globalZ = globalZ;
    c.kind = kind;
    c.texKey = tex;
    c.state = DrawState{handle, blend, shader, alphaThreshold};
    c.mixable = maskDepth_ == 0 && (shader == ShaderKind::Normal || shader == ShaderKind::Flash) &&
                (blend == BlendFunc::alpha() || blend == BlendFunc::additive());
    c.firstVert = int(verts_.size());
    c.vertCount = vertCount;
    c.firstIndex = int(indices_.size());
    c.indexCount = 0;
    return &c;
}

void Renderer::addQuads(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Quad* quads,
                        int count, float alphaThreshold) {
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is four packed vertices");
    if (count <= 0) return;
    const Cmd* c = openGeometry(globalZ, tex, blend, shader, alphaThreshold, Kind::Quads, count * 4);
    Vertex* out = verts_.extend(size_t(count) * 4);
    std::memcpy(static_cast<void*>(out), quads, sizeof(Quad) * size_t(count));
    if (c->mixable) markLook(*c, out, count * 4);
}

void Renderer::markLook(const Cmd& c, Vertex* v, int n) {
    if (c.state.shader == ShaderKind::Flash) {
        // The flash's colour is its lift towards white: out = picture * (1 - lift) + lift.
        for (int i = 0; i < n; ++i) {
            v[i].liftR = v[i].r, v[i].liftG = v[i].g, v[i].liftB = v[i].b;
            v[i].r = uint8_t(255 - v[i].r), v[i].g = uint8_t(255 - v[i].g), v[i].b = uint8_t(255 - v[i].b);
            v[i].additive = c.state.blend == BlendFunc::additive() ? 255 : 0;
        }
        return;
    }
    const uint8_t add = c.state.blend == BlendFunc::additive() ? 255 : 0;
    for (int i = 0; i < n; ++i) {
        v[i].liftR = v[i].liftG = v[i].liftB = 0;
        v[i].additive = add;
    }
}

void Renderer::addTriangles(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Vertex* verts,
                            int vertCount, const uint16_t* indices, int indexCount, float alphaThreshold) {
    if (vertCount <= 0 || indexCount <= 0) return;
    if (vertCount > kMaxBatchVertices) {
        logOnce("renderer:triangles", "renderer: dropped a triangle list of " + std::to_string(vertCount) +
                                          " vertices (one draw holds " + std::to_string(kMaxBatchVertices) + ")");
        return;
    }
    if (*std::max_element(indices, indices + indexCount) >= vertCount) {
        logOnce("renderer:indices", "renderer: dropped a triangle list with an index past its vertices");
        return;
    }
    Cmd* c = openGeometry(globalZ, tex, blend, shader, alphaThreshold, Kind::Triangles, vertCount);
    // A merged list would pass the index limit: give it a piece of its own.
    if (c->vertCount > kMaxBatchVertices) {
        c->vertCount -= vertCount;
        c = &cmds_.emplace_back(*c);
        c->firstVert = int(verts_.size());
        c->vertCount = vertCount;
        c->firstIndex = int(indices_.size());
        c->indexCount = 0;
    }
    int base = int(verts_.size()) - c->firstVert;
    Vertex* out = verts_.extend(size_t(vertCount));
    std::memcpy(static_cast<void*>(out), verts, sizeof(Vertex) * size_t(vertCount));
    if (c->mixable) markLook(*c, out, vertCount);
    uint16_t* outIdx = indices_.extend(size_t(indexCount));
    for (int i = 0; i < indexCount; ++i) outIdx[i] = uint16_t(base + indices[i]);
    c->indexCount += indexCount;
}

void Renderer::addStencil(float globalZ, StencilOp op, int level, bool inverted) {
    if (globalZ != globalZ) globalZ = 0;
    if (op == StencilOp::BeginWrite) ++maskDepth_;
    else if (op == StencilOp::BeginTest && maskDepth_ > 0) --maskDepth_;
    Cmd& c = cmds_.emplace_back();
    c.globalZ = globalZ;
    c.kind = Kind::Stencil;
    c.op = op;
    c.level = level;
    c.inverted = inverted;
    c.texKey = nullptr;
    c.firstVert = c.vertCount = c.firstIndex = c.indexCount = 0;
}

void Renderer::discard() {
    maskDepth_ = 0;
    cmds_.clear();
    verts_.clear();
    indices_.clear();
}

void Renderer::flush(RenderDevice* dev) {
    int before = dev->stats().drawCalls;
    bool inOrder = true;
    for (size_t i = 1; i < cmds_.size() && inOrder; ++i) inOrder = cmds_[i - 1].globalZ <= cmds_[i].globalZ;
    if (inOrder) {
        // The usual frame: the queue is already the drawing order, so its vertices go to the
        // device as they were written.
        dev->setFrameVertices(verts_.data(), int(verts_.size()));
        drawInOrder(dev, cmds_.data(), cmds_.size());
    } else {
        keys_.resize(cmds_.size());
        for (size_t i = 0; i < cmds_.size(); ++i) keys_[i] = {cmds_[i].globalZ, uint32_t(i)};
        std::sort(keys_.begin(), keys_.end(),
                  [](const SortKey& a, const SortKey& b) { return a.z < b.z || (a.z == b.z && a.seq < b.seq); });
        sortedCmds_.resize(cmds_.size());
        sortedVerts_.clear();
        Vertex* out = sortedVerts_.extend(verts_.size());
        int at = 0;
        for (size_t i = 0; i < keys_.size(); ++i) {
            Cmd c = cmds_[keys_[i].seq];
            if (c.vertCount)
                std::memcpy(out + at, verts_.data() + c.firstVert, sizeof(Vertex) * size_t(c.vertCount));
            c.firstVert = at;
            at += c.vertCount;
            sortedCmds_[i] = c;
        }
        dev->setFrameVertices(sortedVerts_.data(), int(sortedVerts_.size()));
        drawInOrder(dev, sortedCmds_.data(), sortedCmds_.size());
    }
    lastDrawCalls_ = dev->stats().drawCalls - before;
    discard();
}

// Pieces in drawing order whose vertices follow one another. A batch is a run of pieces with one
// look and at most kMaxBatchVertices vertices; quads alone use the device's fixed index pattern,
// a batch holding triangles gets indices of its own.
void Renderer::drawInOrder(RenderDevice* dev, const Cmd* cmds, size_t count) {
    struct Batch {
        const Cmd* look = nullptr;
        int first = 0, count = 0;
        bool indexed = false;
        bool mixed = false; // holds looks only the mixed program draws together
    } b;
    batchIdx_.clear();
    auto submit = [&] {
        if (b.look && b.count) {
            const DrawState mixed{b.look->state.texture, BlendFunc::premultiplied(), ShaderKind::Mixed, 0};
            const DrawState& st = b.mixed ? mixed : b.look->state;
            if (b.indexed)
                dev->drawTriangles(b.first, b.count, batchIdx_.data(), int(batchIdx_.size()), st);
            else
                dev->drawQuads(b.first, b.count / 4, st);
        }
        b = Batch{};
        batchIdx_.clear();
    };
    // A Flash piece is drawn by the mixed program even alone; others join it, or go plain.
    auto needsMix = [](const Cmd& c) { return c.state.shader == ShaderKind::Flash || !(c.state.blend == BlendFunc::alpha()); };
    auto sameLook = [&](const Cmd& c) {
        if (!b.look || b.look->texKey != c.texKey || b.look->state.texture != c.state.texture) return false;
        if (b.look->mixable && c.mixable) {
            b.mixed = b.mixed || needsMix(c);
            return true;
        }
        return b.look->state.blend == c.state.blend && b.look->state.shader == c.state.shader &&
               b.look->state.alphaThreshold == c.state.alphaThreshold;
    };
    auto open = [&](const Cmd& c, int first) {
        submit();
        b.look = &c;
        b.first = first;
        b.mixed = c.mixable && needsMix(c);
    };
    const uint16_t* pattern = quadIndexPattern();
    for (size_t i = 0; i < count; ++i) {
        const Cmd& c = cmds[i];
        if (c.kind == Kind::Stencil) {
            submit();
            dev->stencil(c.op, c.level, c.inverted);
            continue;
        }
        if (c.kind == Kind::Quads) {
            int first = c.firstVert, left = c.vertCount;
            if (!sameLook(c)) open(c, first);
            while (left > 0) {
                if (b.count == kMaxBatchVertices) open(c, first);
                int take = std::min(left, kMaxBatchVertices - b.count);
                if (b.indexed)
                    for (int q = 0; q < take / 4; ++q)
                        for (int k = 0; k < 6; ++k) batchIdx_.push_back(uint16_t(b.count + q * 4 + pattern[k]));
                b.count += take;
                first += take;
                left -= take;
            }
            continue;
        }
        if (!sameLook(c) || b.count + c.vertCount > kMaxBatchVertices) open(c, c.firstVert);
        if (!b.indexed) {
            b.indexed = true;
            batchIdx_.assign(pattern, pattern + size_t(b.count / 4) * 6);
        }
        const uint16_t* src = indices_.data() + c.firstIndex;
        for (int k = 0; k < c.indexCount; ++k) batchIdx_.push_back(uint16_t(b.count + src[k]));
        b.count += c.vertCount;
    }
    submit();
}

} // namespace eng
