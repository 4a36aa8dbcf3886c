#include "engine/Renderer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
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
    c.white = false;
    c.mixable = maskDepth_ == 0 &&
                (((shader == ShaderKind::Normal || shader == ShaderKind::Flash) &&
                  (blend == BlendFunc::alpha() || blend == BlendFunc::additive())) ||
                 (shader == ShaderKind::Grey && blend == BlendFunc::alpha()));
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
    if (clipping_) {
        if (!cutQuads(quads, count)) {
            clipFailed_ = true;
            return; // taken back anyway
        }
        quads = clipped_.data();
        count = int(clipped_.size());
        if (count == 0) return;
    }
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
    // Grey pictures are marked half way (see kGreyMark); they are never additive.
    const uint8_t add = c.state.shader == ShaderKind::Grey            ? kGreyMark
                        : c.state.blend == BlendFunc::additive() ? 255
                                                                   : 0;
    for (int i = 0; i < n; ++i) {
        v[i].liftR = v[i].liftG = v[i].liftB = 0;
        v[i].additive = add;
    }
}

void Renderer::addTriangles(float globalZ, Texture2D* tex, BlendFunc blend, ShaderKind shader, const Vertex* verts,
                            int vertCount, const uint16_t* indices, int indexCount, float alphaThreshold) {
    if (vertCount <= 0 || indexCount <= 0) return;
    if (clipping_) {
        clipFailed_ = true; // a mesh is not cut: the caller clips it with the stencil
        return;
    }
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
    if (clipping_) {
        clipFailed_ = true;
        return;
    }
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

bool Renderer::beginClipRect(float x0, float y0, float x1, float y1) {
    if (clipping_ || !(x0 < x1 && y0 < y1)) return false;
    clipping_ = true;
    clipFailed_ = false;
    clipX0_ = x0, clipY0_ = y0, clipX1_ = x1, clipY1_ = y1;
    clipCmds_ = cmds_.size(), clipVerts_ = verts_.size(), clipIndices_ = indices_.size();
    clipLastVerts_ = cmds_.empty() ? 0 : cmds_.back().vertCount;
    clipLastIndices_ = cmds_.empty() ? 0 : cmds_.back().indexCount;
    return true;
}

bool Renderer::endClipRect() {
    clipping_ = false;
    return !clipFailed_;
}

void Renderer::dropClipped() {
    cmds_.resize(std::min(cmds_.size(), clipCmds_));
    if (!cmds_.empty()) cmds_.back().vertCount = clipLastVerts_, cmds_.back().indexCount = clipLastIndices_;
    verts_.truncate(clipVerts_);
    indices_.truncate(clipIndices_);
}

namespace {

enum class Cut { Inside, Cut, Outside, Refused };

// An upright quad (sides along the axes, one colour, texture coordinates an affine map of the
// position, as sprites draw) cut to a rectangle covers the pixels the stencil or the viewport
// would let through and samples the same places; anything else is refused.
Cut cutQuad(const Quad& q, float clipX0, float clipY0, float clipX1, float clipY1, Quad& out) {
    auto sameColour = [](const Vertex& a, const Vertex& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.liftR == b.liftR && a.liftG == b.liftG &&
               a.liftB == b.liftB && a.additive == b.additive;
    };
    const float X0 = q.bl.x, X1 = q.br.x, Y0 = q.bl.y, Y1 = q.tl.y;
    if (q.tl.x != X0 || q.tr.x != X1 || q.br.y != Y0 || q.tr.y != Y1 || X0 == X1 || Y0 == Y1) return Cut::Refused;
    const float lx = std::min(X0, X1), hx = std::max(X0, X1), ly = std::min(Y0, Y1), hy = std::max(Y0, Y1);
    if (lx >= clipX0 && hx <= clipX1 && ly >= clipY0 && hy <= clipY1) return Cut::Inside;
    const float cx0 = std::max(lx, clipX0), cx1 = std::min(hx, clipX1), cy0 = std::max(ly, clipY0),
                cy1 = std::min(hy, clipY1);
    if (!(cx0 < cx1 && cy0 < cy1)) return Cut::Outside;
    if (!sameColour(q.bl, q.br) || !sameColour(q.bl, q.tl) || !sameColour(q.bl, q.tr)) return Cut::Refused;
    constexpr float kSlack = 1e-6f;
    if (std::abs(q.tr.u - (q.tl.u + q.br.u - q.bl.u)) > kSlack || std::abs(q.tr.v - (q.tl.v + q.br.v - q.bl.v)) > kSlack)
        return Cut::Refused;
    // Each corner keeps its side: a mirrored quad stays mirrored.
    auto at = [&](const Vertex& corner) {
        Vertex v = corner;
        v.x = corner.x == lx ? cx0 : cx1;
        v.y = corner.y == ly ? cy0 : cy1;
        if (v.x == corner.x && v.y == corner.y) return v;
        const float fx = (v.x - X0) / (X1 - X0), fy = (v.y - Y0) / (Y1 - Y0);
        v.u = q.bl.u + (q.br.u - q.bl.u) * fx + (q.tl.u - q.bl.u) * fy;
        v.v = q.bl.v + (q.br.v - q.bl.v) * fx + (q.tl.v - q.bl.v) * fy;
        return v;
    };
    out = {at(q.bl), at(q.br), at(q.tl), at(q.tr)};
    return Cut::Cut;
}

} // namespace

bool Renderer::cutQuads(const Quad* quads, int count) {
    clipped_.clear();
    for (int i = 0; i < count; ++i) {
        Quad cut;
        switch (cutQuad(quads[i], clipX0_, clipY0_, clipX1_, clipY1_, cut)) {
        case Cut::Refused: return false;
        case Cut::Inside: clipped_.push_back(quads[i]); break;
        case Cut::Cut: clipped_.push_back(cut); break;
        case Cut::Outside: break;
        }
    }
    return true;
}

// A vertex outside the viewport sends its whole run of triangles through a software
// rasteriser's clipping stage, one triangle at a time; cut to the screen they stay on its fast
// path and fill the same pixels. Turned quads are left for the driver to clip.
void Renderer::cutToScreen() {
    for (const Cmd& c : cmds_) {
        if (c.kind != Kind::Quads) continue;
        Quad* q = reinterpret_cast<Quad*>(verts_.data() + c.firstVert);
        for (int i = 0, n = c.vertCount / 4; i < n; ++i) {
            Quad cut;
            switch (cutQuad(q[i], 0, 0, screenW_, screenH_, cut)) {
            case Cut::Cut: q[i] = cut; break;
            case Cut::Outside: {
                // Left empty, at a corner of the screen: no pixel, nothing to clip.
                const float x = std::clamp(q[i].bl.x, 0.0f, screenW_), y = std::clamp(q[i].bl.y, 0.0f, screenH_);
                for (Vertex* v : {&q[i].bl, &q[i].br, &q[i].tl, &q[i].tr}) v->x = x, v->y = y;
                break;
            }
            case Cut::Inside:
            case Cut::Refused: break;
            }
        }
    }
}

bool Renderer::clips() const {
    return std::any_of(cmds_.begin(), cmds_.end(), [](const Cmd& c) { return c.kind == Kind::Stencil; });
}

void Renderer::discard() {
    maskDepth_ = 0;
    clipping_ = false;
    cmds_.clear();
    verts_.clear();
    indices_.clear();
}

void Renderer::flush(RenderDevice* dev) {
    int before = dev->stats().drawCalls;
    if (screenW_ > 0 && screenH_ > 0 && dev->wantsPixels()) cutToScreen();
    bool inOrder = true;
    for (size_t i = 1; i < cmds_.size() && inOrder; ++i) inOrder = cmds_[i - 1].globalZ <= cmds_[i].globalZ;
    // The usual frame: the queue is already the drawing order, its vertices as they were written.
    Cmd* cmds = cmds_.data();
    Vertex* verts = verts_.data();
    if (!inOrder) {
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
        cmds = sortedCmds_.data();
        verts = sortedVerts_.data();
    }
    paintWhite(cmds, cmds_.size(), verts);
    if (regroup(cmds, cmds_.size(), verts)) {
        cmds = regroupedCmds_.data();
        verts = regroupedVerts_.data();
        repaintWhite(cmds, cmds_.size(), verts);
    }
    dev->setFrameVertices(verts, int(verts_.size()));
    drawInOrder(dev, cmds, cmds_.size());
    lastDrawCalls_ = dev->stats().drawCalls - before;
    discard();
}

// Plain colour (dims, solid quads) is drawn with the white texture; where the piece before or
// after it in drawing order samples a texture with a white texel, the colour reads that texel
// instead: the same pixels, and the two can share a draw call and a bind.
const Texture2D* Renderer::whiteHost(const Cmd& c) {
    return c.kind != Kind::Stencil && c.mixable && c.texKey && c.texKey->hasWhiteTexel() ? c.texKey : nullptr;
}

void Renderer::paintFrom(Cmd& c, const Texture2D* t, Vertex* verts) {
    c.texKey = t;
    c.state.texture = t->getHandle();
    c.white = true;
    for (Vertex *v = verts + c.firstVert, *end = v + c.vertCount; v < end; ++v) v->u = t->whiteU(), v->v = t->whiteV();
}

void Renderer::paintWhite(Cmd* cmds, size_t count, Vertex* verts) {
    for (size_t i = 0; i < count; ++i) {
        Cmd& c = cmds[i];
        if (c.kind == Kind::Stencil || c.texKey || c.state.texture || !c.mixable) continue;
        const Texture2D* t = i > 0 ? whiteHost(cmds[i - 1]) : nullptr;
        if (!t && i + 1 < count) t = whiteHost(cmds[i + 1]);
        if (t) paintFrom(c, t, verts);
    }
}

// Regrouping may move the neighbour whose page a piece was painted from away from it (back into
// an earlier batch of that page): the piece then reads the white of the batch now before it.
void Renderer::repaintWhite(Cmd* cmds, size_t count, Vertex* verts) {
    for (size_t i = 1; i < count; ++i) {
        Cmd& c = cmds[i];
        const Texture2D* t = whiteHost(cmds[i - 1]);
        if (!c.white || !t || t == c.texKey || (i + 1 < count && cmds[i + 1].texKey == c.texKey)) continue;
        paintFrom(c, t, verts);
    }
}

bool Renderer::batchable(const Cmd& look, const Cmd& c) {
    if (look.texKey != c.texKey || look.state.texture != c.state.texture) return false;
    if (look.mixable && c.mixable) return true;
    return look.state.blend == c.state.blend && look.state.shader == c.state.shader &&
           look.state.alphaThreshold == c.state.alphaThreshold;
}

Renderer::Box Renderer::Box::of(const Vertex* v, int n) {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < n; ++i)
        b.x0 = std::min(b.x0, v[i].x), b.x1 = std::max(b.x1, v[i].x), b.y0 = std::min(b.y0, v[i].y),
        b.y1 = std::max(b.y1, v[i].y);
    // NaN corners: bounds that overlap everything, so the piece stays where it is.
    if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) b = {-1e30f, -1e30f, 1e30f, 1e30f};
    return b;
}

// Whether pieces `a` and `b` may share a pixel: their bounds first, then quad by quad (a piece
// is often many sprites side by side). Past `budget` tests the answer is yes.
bool Renderer::mayOverlap(const Cmd& a, const Cmd& b, const Vertex* verts, int& budget) const {
    const Box &ua = boxes_[size_t(&a - cmdBase_)], &ub = boxes_[size_t(&b - cmdBase_)];
    if (--budget < 0) return true;
    if (!ua.overlaps(ub)) return false;
    if (a.kind != Kind::Quads || b.kind != Kind::Quads || (a.vertCount == 4 && b.vertCount == 4)) return true;
    for (int i = 0; i < a.vertCount; i += 4) {
        const Box qa = Box::of(verts + a.firstVert + i, 4);
        if (!qa.overlaps(ub)) continue;
        for (int k = 0; k < b.vertCount; k += 4) {
            if (--budget < 0) return true;
            if (qa.overlaps(Box::of(verts + b.firstVert + k, 4))) return true;
        }
    }
    return false;
}

// Greedy: each piece joins the latest group of its look it can reach, scanning back past groups
// none of whose pieces it overlaps, up to a barrier, an overlap, or a budget of bound tests.
// Moving a piece back changes only the order of pieces that share no pixel, so the frame looks
// the same.
bool Renderer::regroup(const Cmd* cmds, size_t count, const Vertex* verts) {
    constexpr int kBudget = 512; // bound tests per piece: under a microsecond on the busiest battle frame
    // Moving needs a group to pass: with fewer than three pieces nothing moves, and a frame of
    // one big piece (thousands of sprites) is not measured vertex by vertex.
    if (count < 3) return false;
    cmdBase_ = cmds;
    groups_.clear();
    groupNext_.assign(count, -1);
    boxes_.resize(count);
    bool moved = false;
    for (size_t i = 0; i < count; ++i) {
        const Cmd& c = cmds[i];
        if (c.kind == Kind::Stencil) {
            groups_.push_back({int(i), int(i), true});
            continue;
        }
        boxes_[i] = Box::of(verts + c.firstVert, c.vertCount);
        int join = -1, budget = kBudget;
        for (int g = int(groups_.size()) - 1; g >= 0 && join < 0; --g) {
            const Group& G = groups_[size_t(g)];
            if (G.barrier) break;
            if (batchable(cmds[G.first], c)) {
                join = g;
                break;
            }
            bool blocked = false;
            for (int k = G.first; k >= 0 && !blocked; k = groupNext_[size_t(k)])
                blocked = mayOverlap(c, cmds[k], verts, budget);
            if (blocked) break;
        }
        if (join < 0) {
            groups_.push_back({int(i), int(i), false});
            continue;
        }
        Group& G = groups_[size_t(join)];
        moved = moved || join != int(groups_.size()) - 1;
        groupNext_[size_t(G.last)] = int(i);
        G.last = int(i);
    }
    if (!moved) return false;
    regroupedCmds_.resize(count);
    regroupedVerts_.clear();
    Vertex* out = regroupedVerts_.extend(verts_.size());
    int at = 0;
    size_t n = 0;
    for (const Group& G : groups_)
        for (int k = G.first; k >= 0; k = groupNext_[size_t(k)]) {
            Cmd c = cmds[k];
            if (c.vertCount) std::memcpy(out + at, verts + c.firstVert, sizeof(Vertex) * size_t(c.vertCount));
            c.firstVert = at;
            at += c.vertCount;
            regroupedCmds_[n++] = c;
        }
    return true;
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
        if (!b.look || !batchable(*b.look, c)) return false;
        // Grey and plain pictures together need the mixed program; each alone keeps its own.
        if (b.look->mixable && c.mixable) b.mixed = b.mixed || needsMix(c) || c.state.shader != b.look->state.shader;
        return true;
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
