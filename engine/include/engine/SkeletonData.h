#pragma once
// Parsed skeleton: setup pose (bones, slots), skins with region attachments, events and
// animations. Loaded once (SkeletonJson) and shared read-only by every SkeletonAnimation made
// from it. Angles here are as the file stores them: degrees counter-clockwise, y up.
#include "engine/Ref.h"
#include "engine/TextAtlas.h"
#include "engine/Types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Texture2D;

struct SkeletonBoneData {
    std::string name;
    int parent = -1; ///< index of the parent bone (always lower), -1 for the root
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0; ///< counter-clockwise degrees
    float scaleX = 1, scaleY = 1;
};

enum class SkeletonBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment; ///< setup attachment name, "" for none
    SkeletonBlend blend = SkeletonBlend::Normal;
};

/// A textured rectangle fixed to a slot's bone.
struct SkeletonRegionAttachment {
    std::string name; ///< the name the skin files it under
    std::string path; ///< atlas region name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    Texture2D* texture = nullptr; ///< owned by the atlas (or the stand-in frame)
    bool premultipliedAlpha = false;
    /// Corners in the bone's space, bl, br, tl, tr as x,y pairs.
    float corners[8]{};
    /// Texture coordinates of the same corners.
    float uvs[8]{};
};

struct SkeletonSkin {
    std::string name;
    /// (slot index, attachment name) -> index into SkeletonData::attachments.
    std::map<std::pair<int, std::string>, int> entries;
};

struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// One firing of an event key (values default to the event's own).
struct SkeletonEvent {
    float time = 0;
    int data = 0; ///< index into SkeletonData::events
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// Easing between one key and the next: x is the fraction of the time between the keys, the
/// result the fraction of the value change.
struct SkeletonCurve {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1; ///< control points of the unit Bezier
    float apply(float x) const;
};

struct SkeletonTimeline {
    enum class Kind : uint8_t { Rotate, Translate, Scale, Attachment, Color, DrawOrder };
    Kind kind = Kind::Rotate;
    int target = 0; ///< bone (rotate, translate, scale) or slot (attachment, colour)
    std::vector<float> times;
    /// `channels()` values per key: rotation delta / x,y / scale x,y / r,g,b,a.
    std::vector<float> values;
    /// Curve from each key to the next, one per channel.
    std::vector<SkeletonCurve> curves;
    /// Attachment keys: the name, "" (with hasName false) for hiding.
    std::vector<std::string> names;
    std::vector<char> hasName;
    /// Draw-order keys: slot indices in drawing order; empty = setup order.
    std::vector<std::vector<int>> drawOrders;

    int channels() const;
    /// Index of the last key at or before `t`, -1 before the first.
    int keyAt(float t) const;
    /// Interpolated channel `ch` at time `t` (within the keys' range).
    float valueAt(float t, int ch, bool shortestAngle) const;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<SkeletonTimeline> timelines;
    std::vector<SkeletonEvent> events; ///< sorted by time
};

class SkeletonData : public Ref {
public:
    static SkeletonData* create() { return createWithInit<SkeletonData>(); }
    bool init() { return true; }
    ~SkeletonData() override;

    std::string name; ///< file it came from
    std::string version;
    float width = 0, height = 0;
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonSkin> skins; ///< "default" (when present) is found by defaultSkin
    int defaultSkin = -1;
    std::vector<SkeletonRegionAttachment> attachments;
    std::vector<SkeletonEventData> events;
    std::vector<SkeletonAnimationData> animations;
    /// Keeps the atlas (and so its textures) alive while the data lives.
    RefPtr<TextAtlas> atlas;

    int findBone(const std::string& n) const;
    int findSlot(const std::string& n) const;
    int findSkin(const std::string& n) const;
    int findEvent(const std::string& n) const;
    const SkeletonAnimationData* findAnimation(const std::string& n) const;
    /// Attachment index filed under (slot, name) in `skin`, -1 when absent.
    int skinAttachment(int skin, int slot, const std::string& n) const;
};

} // namespace eng
