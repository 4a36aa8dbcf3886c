/*
 * Keeps the live pose of one skeleton apart from the SkeletonData it was built from, which
 * supplies the setup values. Bone setters store local values and mark the world matrices dirty;
 * updateWorldTransform later rebuilds those matrices in one pass. A slot stores an attachment
 * name, and resolve turns it into a pointer again whenever the name or the skin changes. Bones and
 * slots hold raw pointers into the data and into bones_, so the data must outlive the skeleton and
 * the vectors must keep their size after construction.
 */
#include "engine/Skeleton.h"

#include "engine/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace eng {

void SkeletonBone::setPosition(float nx, float ny) {
    x = nx;
    y = ny;
    owner_->markWorldDirty();
}

// The argument is clockwise but the stored angle is counterclockwise with y up, hence the sign: 30
// is stored as -30. The setup angle is replaced, not added to.
void SkeletonBone::setRotation(float clockwiseDegrees) {
    rotation = -clockwiseDegrees;
    owner_->markWorldDirty();
}

// Measured from the setup angle, not the current one, so repeating a call changes nothing: setup
// 90 and argument 30 give 60.
void SkeletonBone::setRotationFromSetup(float clockwiseDegrees) {
    rotation = data_->rotation - clockwiseDegrees;
    owner_->markWorldDirty();
}

void SkeletonBone::setScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
    owner_->markWorldDirty();
}

// (a, b) is the bone's x axis in skeleton space, and the minus makes the angle clockwise as in
// setRotation. The matrix is read as last computed, so a setter's change shows up only after
// updateWorldTransform.
float SkeletonBone::getWorldRotation() const { return -radToDeg(std::atan2(b, a)); }

void SkeletonBone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
    owner_->markWorldDirty();
}

Skeleton::Skeleton(const SkeletonData* data) : data_(data) {
    bones_.resize(data->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        SkeletonBone& b = bones_[i];
        b.data_ = &data->bones[i];
        b.owner_ = this;
        int p = b.data_->parent;
        // A parent must precede its child, because updateWorldTransform walks bones_ once from the
        // front. A bone that breaks this order becomes a root.
        b.parent_ = p >= 0 && size_t(p) < i ? &bones_[size_t(p)] : nullptr;
    }
    slots_.resize(data->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data_ = &data->slots[i];
        slots_[i].bone_ = &bones_[size_t(data->slots[i].bone)];
    }
    // Needs data_ and owner_ set on each bone, since resetting a bone reads the one and notifies
    // the other.
    setToSetupPose();
    updateWorldTransform();
}

SkeletonBone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

SkeletonSlot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

// An order of the wrong length, including the empty one, selects the setup order 0, 1, 2 and so
// on.
void Skeleton::setDrawOrder(const std::vector<int>& order) {
    if (order.size() != slots_.size()) {
        drawOrder_.resize(slots_.size());
        for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = int(i);
    } else {
        drawOrder_ = order;
    }
}

// An empty name drops the chosen skin and leaves the default one; an unknown name changes nothing.
// Names stay in the slots, so resolving them again swaps the pictures.
bool Skeleton::setSkin(const std::string& name) {
    int s = -1;
    if (!name.empty()) {
        s = data_->findSkin(name);
        if (s < 0) {
            logOnce("skeleton-skin:" + data_->name + ":" + name, "skeleton " + data_->name + ": no skin '" + name + "'");
            return false;
        }
    }
    skin_ = s;
    for (SkeletonSlot& sl : slots_) resolve(sl);
    return true;
}

const std::string& Skeleton::getSkinName() const {
    static const std::string none;
    return skin_ < 0 ? none : data_->skins[size_t(skin_)].name;
}

// The slot index comes from pointer distance, so s must be an element of slots_. The chosen skin
// wins over the default skin.
void Skeleton::resolve(SkeletonSlot& s) {
    s.attachment_ = nullptr;
    if (s.attachmentName_.empty()) return;
    int slot = int(&s - slots_.data());
    int a = data_->skinAttachment(skin_, slot, s.attachmentName_);
    if (a < 0) a = data_->skinAttachment(data_->defaultSkin, slot, s.attachmentName_);
    if (a >= 0) s.attachment_ = &data_->attachments[size_t(a)];
}

bool Skeleton::setAttachment(const std::string& slot, const char* attachment) {
    int i = data_->findSlot(slot);
    if (i < 0) {
        logOnce("skeleton-slot:" + data_->name + ":" + slot, "skeleton " + data_->name + ": no slot '" + slot + "'");
        return false;
    }
    SkeletonSlot& s = slots_[size_t(i)];
    if (!attachment || !*attachment) {
        s.attachmentName_.clear();
        s.attachment_ = nullptr;
        return true;
    }
    std::string old = s.attachmentName_;
    s.attachmentName_ = attachment;
    resolve(s);
    if (!s.attachment_) {
        logOnce("skeleton-attachment:" + data_->name + ":" + slot + ":" + attachment,
                "skeleton " + data_->name + ": slot '" + slot + "' has no attachment '" + attachment + "'");
        // A failed request must leave the slot as it was, so the old name is restored and resolved
        // again.
        s.attachmentName_ = old;
        resolve(s);
        return false;
    }
    return true;
}

// Unlike setAttachment, an unknown name is kept and leaves the slot empty without a log. Equal
// names return early, which spares animations a lookup per frame.
void Skeleton::setSlotAttachment(int slot, const std::string& attachment) {
    if (slot < 0 || size_t(slot) >= slots_.size()) return;
    SkeletonSlot& s = slots_[size_t(slot)];
    if (s.attachmentName_ == attachment) return;
    s.attachmentName_ = attachment;
    resolve(s);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (SkeletonBone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        drawOrder_[i] = int(i);
        SkeletonSlot& s = slots_[i];
        s.color = s.data_->color;
        s.attachmentName_ = s.data_->attachment;
        resolve(s);
    }
}

void Skeleton::updateWorldTransform() {
    for (SkeletonBone& bn : bones_) {
        float r = degToRad(bn.rotation), cs = std::cos(r), sn = std::sin(r);
        float la = cs * bn.scaleX, lb = sn * bn.scaleX, lc = -sn * bn.scaleY, ld = cs * bn.scaleY;
        const SkeletonBone* p = bn.parent_;
        if (!p) {
            bn.a = la; bn.b = lb; bn.c = lc; bn.d = ld;
            bn.worldX = bn.x;
            bn.worldY = bn.y;
        } else {
            // The parent's columns (a, b) and (c, d) carry the local offset: under a parent turned
            // by 90 degrees, local (10, 0) lands at (0, 10) from the parent's origin.
            bn.worldX = p->a * bn.x + p->c * bn.y + p->worldX;
            bn.worldY = p->b * bn.x + p->d * bn.y + p->worldY;
            bn.a = p->a * la + p->c * lb;
            bn.b = p->b * la + p->d * lb;
            bn.c = p->a * lc + p->c * ld;
            bn.d = p->b * lc + p->d * ld;
        }
    }
    worldDirty_ = false;
}

Rect Skeleton::getBounds() {
    if (worldDirty_) updateWorldTransform();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const SkeletonSlot& s : slots_) {
        const SkeletonRegionAttachment* a = s.attachment_;
        if (!a) continue;
        Affine t = s.bone_->getWorldTransform();
        for (int i = 0; i < 4; ++i) {
            Vec2 p = t.apply({a->corners[2 * i], a->corners[2 * i + 1]});
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // No slot with an attachment was met, so the extremes still hold their starting values.
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace eng
