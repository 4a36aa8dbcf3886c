/*
 * Shows a skeleton as a scene node: each update advances the animation state, writes the result
 * into the skeleton and then reports to listeners, and each draw turns the visible slots into
 * coloured quads for the renderer. Skeleton and state are built over the same data, so the bone
 * and slot indexes in timelines fit the skeleton's vectors. Bone positions are in the node's own
 * space until converted. Code that reads them or builds quads first refreshes world matrices that
 * a setter has left dirty.
 */
#include "engine/SkeletonAnimation.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <algorithm>

namespace eng {

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return createWithInit<SkeletonAnimation>(data);
}

SkeletonAnimation::~SkeletonAnimation() = default;

// Null data is replaced by an empty skeleton, so skeleton_ and state_ exist after init and the
// other methods use them without a check. Animation and bone lookups on it then fail by name.
bool SkeletonAnimation::init(SkeletonData* data) {
    if (!data) {
        // The loader already logged the missing file; an empty skeleton keeps callers safe.
        data = SkeletonData::create();
        data->name = "<missing skeleton>";
    }
    data_ = data;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<SkeletonAnimationState>(data);
    scheduleUpdate();
    return true;
}

SkeletonTrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

SkeletonTrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

// A null entry is ignored, so the result of a setAnimation that found no such animation can be
// passed straight in.
void SkeletonAnimation::setTrackCompleteListener(SkeletonTrackEntry* e, SkeletonEntryListener l) {
    if (e) e->setCompleteListener(std::move(l));
}

void SkeletonAnimation::setTrackEventListener(SkeletonTrackEntry* e, SkeletonEventListener l) {
    if (e) e->setEventListener(std::move(l));
}

void SkeletonAnimation::setTrackEndListener(SkeletonTrackEntry* e, SkeletonEntryListener l) {
    if (e) e->setEndListener(std::move(l));
}

Vec2 SkeletonAnimation::getBonePosition(const SkeletonBone* bone) {
    if (!bone) return {};
    if (skeleton_->isWorldDirty()) skeleton_->updateWorldTransform();
    return {bone->getWorldX(), bone->getWorldY()};
}

Vec2 SkeletonAnimation::getBonePosition(const std::string& name) {
    SkeletonBone* b = skeleton_->findBone(name);
    if (!b) {
        logOnce("skeleton-bone:" + data_->name + ":" + name, "skeleton " + data_->name + ": no bone '" + name + "'");
        return {};
    }
    return getBonePosition(b);
}

// A null bone yields the node's origin, since the zero position is still converted.
Vec2 SkeletonAnimation::getBoneWorldPosition(const SkeletonBone* bone) {
    return convertToWorldSpace(getBonePosition(bone));
}

Vec2 SkeletonAnimation::getBoneWorldPosition(const std::string& name) {
    return convertToWorldSpace(getBonePosition(name));
}

void SkeletonAnimation::update(float dt) {
    // Listeners may remove (and so release) this node: keep it alive until they are done.
    retain();
    state_->update(dt * timeScale_);
    state_->apply(*skeleton_);
    // Runs before dispatch so that listeners asking for bone positions see this frame's pose. A
    // bone they move is marked dirty again and is recomputed when the quads are built.
    skeleton_->updateWorldTransform();
    state_->dispatch();
    release();
}

namespace {

// Premultiplied colours already contain their alpha, so additive blending takes them with factor
// 1, while straight colours use another source factor.
BlendFunc blendFor(SkeletonBlend b, bool pma) {
    switch (b) {
    case SkeletonBlend::Additive: return {pma ? 1u : 0x0302u, 1u};
    case SkeletonBlend::Multiply: return {0x0306u, 0x0303u};        // DST_COLOR, ONE_MINUS_SRC_ALPHA
    case SkeletonBlend::Screen: return {1u, 0x0301u};               // ONE, ONE_MINUS_SRC_COLOR
    default: return pma ? BlendFunc::premultiplied() : BlendFunc::alpha();
    }
}

uint8_t channel(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

// Goes through the slots in draw order, so later quads paint over earlier ones. Slots without an
// attachment or with no opacity add no quad, so quad and slot indexes differ; slotOfQuad, when
// given, records the slot behind each quad.
void SkeletonAnimation::buildQuads(const Affine& transform, std::vector<Quad>& out, std::vector<int>* slotOfQuad) {
    out.clear();
    if (slotOfQuad) slotOfQuad->clear();
    if (skeleton_->isWorldDirty()) skeleton_->updateWorldTransform();
    const Color3B& nc = getDisplayedColor();
    float nr = nc.r / 255.0f, ng = nc.g / 255.0f, nb = nc.b / 255.0f, na = getDisplayedOpacity() / 255.0f;
    std::vector<SkeletonSlot>& slots = skeleton_->getSlots();
    for (int si : skeleton_->getDrawOrder()) {
        const SkeletonSlot& s = slots[size_t(si)];
        const SkeletonRegionAttachment* a = s.getAttachment();
        if (!a) continue;
        float alpha = na * s.color.a * a->color.a;
        if (alpha <= 0) continue;
        float r = nr * s.color.r * a->color.r, g = ng * s.color.g * a->color.g, b = nb * s.color.b * a->color.b;
        // Matches the colour to the texture: full red at alpha 0.5 goes out as 128 for a
        // premultiplied page and as 255 otherwise.
        if (a->premultipliedAlpha) { r *= alpha; g *= alpha; b *= alpha; }
        uint8_t cr = channel(r), cg = channel(g), cb = channel(b), ca = channel(alpha);
        Affine t = transform * s.getBone()->getWorldTransform();
        Quad q;
        // This order must match corners and uvs, which are stored as bottom left, bottom right,
        // top left, top right.
        Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = t.apply({a->corners[2 * i], a->corners[2 * i + 1]});
            *v[i] = {p.x, p.y, cr, cg, cb, ca, a->uvs[2 * i], a->uvs[2 * i + 1]};
        }
        out.push_back(q);
        if (slotOfQuad) slotOfQuad->push_back(si);
    }
}

void SkeletonAnimation::draw(const Affine& transform) {
    std::vector<int>& slotOf = slotOfQuad_;
    buildQuads(transform, quads_, &slotOf);
    if (quads_.empty()) return;
    Renderer* rd = Renderer::getInstance();
    const std::vector<SkeletonSlot>& slots = skeleton_->getSlots();
    // Runs of one texture and blend go to the renderer together; it merges them further.
    size_t start = 0;
    // The attachment is not checked for null because buildQuads emitted quads only for slots that
    // have one.
    auto keyOf = [&](size_t i) {
        const SkeletonSlot& s = slots[size_t(slotOf[i])];
        const SkeletonRegionAttachment* a = s.getAttachment();
        return std::make_pair(a->texture, blendFor(s.getData().blend, a->premultipliedAlpha));
    };
    auto run = keyOf(0);
    // Goes one step past the end so that the last run is flushed too. Textures A, A, B give a
    // flush of two quads at i = 2 and of one quad at i = 3.
    for (size_t i = 1; i <= quads_.size(); ++i) {
        bool flush = i == quads_.size();
        std::pair<Texture2D*, BlendFunc> k;
        if (!flush) {
            k = keyOf(i);
            flush = k != run;
        }
        if (flush) {
            rd->addQuads(s_visitGlobalZ, run.first, run.second, shader_, &quads_[start], int(i - start));
            start = i;
            if (i < quads_.size()) run = k;
        }
    }
}

} // namespace eng
