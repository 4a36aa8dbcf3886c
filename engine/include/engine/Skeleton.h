#pragma once
// The live pose of one skeleton: bones with their local values and world transforms, slots
// with their colour and attachment, the draw order and the current skin. Many poses share one
// SkeletonData.
//
// Public angles are the engine's: degrees, positive clockwise (as Node::setRotation). The data
// and its timelines keep the file's counter-clockwise degrees; the bone accessors convert.
#include "engine/SkeletonData.h"

#include <string>
#include <vector>

namespace eng {

class Skeleton;

class SkeletonBone {
public:
    const std::string& getName() const { return data_->name; }
    const SkeletonBoneData& getData() const { return *data_; }
    SkeletonBone* getParent() const { return parent_; }

    /// Local values relative to the parent bone.
    float getX() const { return x; }
    float getY() const { return y; }
    void setPosition(float nx, float ny);
    /// Full local rotation relative to the parent bone, degrees clockwise.
    float getRotation() const { return -rotation; }
    void setRotation(float clockwiseDegrees);
    /// Turn away from the setup pose, degrees clockwise (0 = rest).
    float getRotationFromSetup() const { return -(rotation - data_->rotation); }
    void setRotationFromSetup(float clockwiseDegrees);
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setScale(float sx, float sy);

    /// Position in the skeleton node's own space (valid after the skeleton's world update;
    /// SkeletonAnimation keeps it current).
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    /// Direction of the bone's x axis in the node's space, degrees clockwise.
    float getWorldRotation() const;
    /// Bone space -> node space.
    Affine getWorldTransform() const { return {a, b, c, d, worldX, worldY}; }

    void setToSetupPose();

private:
    friend class Skeleton;
    friend class SkeletonAnimationState;
    const SkeletonBoneData* data_ = nullptr;
    SkeletonBone* parent_ = nullptr;
    Skeleton* owner_ = nullptr;
    // Local pose in the file's convention (counter-clockwise degrees).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

class SkeletonSlot {
public:
    const std::string& getName() const { return data_->name; }
    const SkeletonSlotData& getData() const { return *data_; }
    SkeletonBone* getBone() const { return bone_; }
    Color4F color;
    /// Name of the shown attachment, "" when none.
    const std::string& getAttachmentName() const { return attachmentName_; }
    /// The resolved attachment (current skin, then the default skin), null when none.
    const SkeletonRegionAttachment* getAttachment() const { return attachment_; }

private:
    friend class Skeleton;
    const SkeletonSlotData* data_ = nullptr;
    SkeletonBone* bone_ = nullptr;
    std::string attachmentName_;
    const SkeletonRegionAttachment* attachment_ = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData* getData() const { return data_; }
    std::vector<SkeletonBone>& getBones() { return bones_; }
    std::vector<SkeletonSlot>& getSlots() { return slots_; }
    /// Slot indices in drawing order.
    const std::vector<int>& getDrawOrder() const { return drawOrder_; }
    void setDrawOrder(const std::vector<int>& order);

    SkeletonBone* findBone(const std::string& name);
    SkeletonSlot* findSlot(const std::string& name);
    int findSlotIndex(const std::string& name) const { return data_->findSlot(name); }

    /// Switches skin by name; slots keep their attachment names, which now resolve in the new
    /// skin. False (nothing changes) when there is no such skin. "" returns to no skin.
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const;
    /// Shows `attachment` in the slot (null or "" hides it). False when the slot is unknown or
    /// neither the skin nor the default skin has that attachment for it.
    bool setAttachment(const std::string& slot, const char* attachment);
    /// The same by slot index, used by timelines (unknown names show nothing).
    void setSlotAttachment(int slot, const std::string& attachment);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Recomputes every bone's world transform from the local values.
    void updateWorldTransform();
    /// Set when a bone's local value changed since the last world update.
    bool isWorldDirty() const { return worldDirty_; }
    void markWorldDirty() { worldDirty_ = true; }

    /// Box of every shown attachment in the node's space (empty rect when nothing shows).
    Rect getBounds();

private:
    void resolve(SkeletonSlot& s);
    const SkeletonData* data_;
    std::vector<SkeletonBone> bones_;
    std::vector<SkeletonSlot> slots_;
    std::vector<int> drawOrder_;
    int skin_ = -1;
    bool worldDirty_ = true;
};

} // namespace eng
