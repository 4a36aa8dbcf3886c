#pragma once
// A scene node that poses and draws one skeleton from shared, already loaded SkeletonData.
// The skeleton's origin sits at the node's origin; its y axis is the node's. Each region
// attachment is one textured quad, queued through the renderer's batcher (consecutive quads of
// one texture and blend become one draw call).
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonAnimationState.h"
#include "engine/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Quad;

class SkeletonAnimation : public Node {
public:
    /// The node refers to `data` (retained), never copies it. Null data (a skeleton file that
    /// failed to load, already logged) gives an empty node that draws nothing and ignores
    /// animation requests, so callers need no checks.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    ~SkeletonAnimation() override;
    bool init(SkeletonData* data);
    /// An empty skeleton (as for missing data).
    bool init() override { return init(nullptr); }

    SkeletonData* getData() const { return data_.get(); }
    Skeleton& getSkeleton() { return *skeleton_; }
    SkeletonAnimationState& getState() { return *state_; }

    // ---- animations ----
    /// See SkeletonAnimationState. Null for an unknown animation name (logged once).
    SkeletonTrackEntry* setAnimation(int track, const std::string& name, bool loop);
    SkeletonTrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    SkeletonTrackEntry* getCurrent(int track = 0) const { return state_->getCurrent(track); }
    void clearTracks() { state_->clearTracks(); }
    void clearTrack(int track = 0) { state_->clearTrack(track); }

    /// Node-wide listeners (every entry of every track); entry listeners run after them.
    void setStartListener(SkeletonEntryListener l) { state_->setStartListener(std::move(l)); }
    /// Runs each time an entry finishes a pass (every loop of a looping entry).
    void setCompleteListener(SkeletonEntryListener l) { state_->setCompleteListener(std::move(l)); }
    void setEndListener(SkeletonEntryListener l) { state_->setEndListener(std::move(l)); }
    void setEventListener(SkeletonEventListener l) { state_->setEventListener(std::move(l)); }
    /// Per-entry forms (no-ops on a null entry).
    static void setTrackCompleteListener(SkeletonTrackEntry* e, SkeletonEntryListener l);
    static void setTrackEventListener(SkeletonTrackEntry* e, SkeletonEventListener l);
    static void setTrackEndListener(SkeletonTrackEntry* e, SkeletonEntryListener l);

    /// Multiplies the time this node's animations advance (on top of the global time scale).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // ---- pose ----
    bool setSkin(const std::string& name) { return skeleton_->setSkin(name); }
    /// Shows an attachment in a slot; null or "" hides the slot. False when unknown (logged once).
    bool setAttachment(const std::string& slot, const char* attachment) { return skeleton_->setAttachment(slot, attachment); }
    bool setAttachment(const std::string& slot, const std::string& attachment) {
        return skeleton_->setAttachment(slot, attachment.c_str());
    }
    SkeletonBone* findBone(const std::string& name) { return skeleton_->findBone(name); }
    SkeletonSlot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }
    /// A bone's position in this node's space (the space of its children); (0, 0) for an
    /// unknown bone (logged once).
    Vec2 getBonePosition(const std::string& name);
    Vec2 getBonePosition(const SkeletonBone* bone);
    /// The same in world (design-screen) coordinates, through this node's transform.
    Vec2 getBoneWorldPosition(const std::string& name);
    Vec2 getBoneWorldPosition(const SkeletonBone* bone);
    void setToSetupPose() { skeleton_->setToSetupPose(); }
    void setBonesToSetupPose() { skeleton_->setBonesToSetupPose(); }
    void setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }
    /// Brings bone world transforms up to date after the game moved bones.
    void updateWorldTransform() { skeleton_->updateWorldTransform(); }
    /// Box of the shown attachments in this node's space.
    Rect getSkeletonBounds() { return skeleton_->getBounds(); }

    /// Advances the animations by dt x time scale, poses the skeleton, then runs listeners.
    void update(float dt) override;
    void draw(const Affine& transform) override;
    /// The quads the skeleton would draw through `transform`, in drawing order (tests, benches).
    void buildQuads(const Affine& transform, std::vector<Quad>& out, std::vector<int>* slotOfQuad = nullptr);

private:
    RefPtr<SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<SkeletonAnimationState> state_;
    float timeScale_ = 1;
    std::vector<Quad> quads_;
    std::vector<int> slotOfQuad_; // kept between frames: drawing allocates nothing once warm
};

} // namespace eng
