#pragma once
// Plays animations on numbered tracks: each track has a current entry and a queue. Later
// tracks apply over earlier ones. Notifications (start, complete, end, event) are collected
// while time advances and handed out afterwards, so a listener may change the tracks, the
// skeleton or the node freely.
#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SkeletonTrackEntry;
using SkeletonEntryListener = std::function<void(SkeletonTrackEntry*)>;
using SkeletonEventListener = std::function<void(SkeletonTrackEntry*, const SkeletonEvent*)>;

/// One animation on a track. Pointers to it stay valid while it is current or queued and
/// during the notifications it sends; after its end notification it is gone.
class SkeletonTrackEntry {
public:
    int getTrackIndex() const { return track_; }
    const SkeletonAnimationData* getAnimation() const { return animation_; }
    const std::string& getAnimationName() const { return animation_->name; }
    bool getLoop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    /// Seconds played on this entry (grows past the duration; the pose loops or holds).
    float getTrackTime() const { return trackTime_; }
    /// Full passes completed so far.
    int getLoopCount() const { return loops_; }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    /// Seconds before this entry starts: for a queued entry, counted from the start of the
    /// entry before it; for a current entry, still to wait.
    float getDelay() const { return delay_; }
    bool isComplete() const { return loops_ > 0; }

    /// Listeners for this entry alone (run after the state's own listeners).
    void setStartListener(SkeletonEntryListener l) { onStart_ = std::move(l); }
    void setCompleteListener(SkeletonEntryListener l) { onComplete_ = std::move(l); }
    void setEndListener(SkeletonEntryListener l) { onEnd_ = std::move(l); }
    void setEventListener(SkeletonEventListener l) { onEvent_ = std::move(l); }

private:
    friend class SkeletonAnimationState;
    int track_ = 0;
    const SkeletonAnimationData* animation_ = nullptr;
    bool loop_ = false;
    float delay_ = 0;
    float trackTime_ = 0;
    float timeScale_ = 1;
    int loops_ = 0;
    bool fresh_ = true; // nothing played yet: keys at time 0 are still due
    bool ended_ = false;
    SkeletonEntryListener onStart_, onComplete_, onEnd_;
    SkeletonEventListener onEvent_;
};

class SkeletonAnimationState {
public:
    explicit SkeletonAnimationState(const SkeletonData* data) : data_(data) {}

    /// Replaces the track's current entry and drops its queue. Null (logged once) for an unknown
    /// animation name; the track is then left as it was.
    SkeletonTrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /// Queues after the track's last entry. `delay` > 0: seconds after that entry starts;
    /// `delay` <= 0: when that entry's current pass ends, plus `delay`. On an empty track the
    /// entry becomes current and waits `delay` seconds (when positive).
    SkeletonTrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    SkeletonTrackEntry* getCurrent(int track) const;
    /// Ends the current entry and the queue; the pose stays where it is.
    void clearTrack(int track);
    void clearTracks();
    int getTrackCount() const { return int(tracks_.size()); }

    void setStartListener(SkeletonEntryListener l) { onStart_ = std::move(l); }
    void setCompleteListener(SkeletonEntryListener l) { onComplete_ = std::move(l); }
    void setEndListener(SkeletonEntryListener l) { onEnd_ = std::move(l); }
    void setEventListener(SkeletonEventListener l) { onEvent_ = std::move(l); }

    /// Advances every track by `dt` seconds, switching to queued entries as they fall due and
    /// collecting notifications (events fire once per pass through their key).
    void update(float dt);
    /// Poses `skeleton` from the current entries (only what their timelines key).
    void apply(Skeleton& skeleton) const;
    /// Hands out the notifications collected since the last call.
    void dispatch();
    bool hasPendingNotifications() const { return !pending_.empty(); }

private:
    using EntryPtr = std::shared_ptr<SkeletonTrackEntry>;
    struct Track {
        EntryPtr current;
        std::deque<EntryPtr> queue;
    };
    struct Note {
        enum Kind : uint8_t { Start, Complete, End, Event } kind;
        EntryPtr entry;
        const SkeletonEvent* event;
    };

    EntryPtr makeEntry(int track, const std::string& name, bool loop);
    Track& trackAt(int track);
    void endEntry(const EntryPtr& e);
    void startEntry(const EntryPtr& e);
    /// Notifications for the entry's time running from `from` to `to`.
    void advance(const EntryPtr& e, float from, float to);

    const SkeletonData* data_;
    std::vector<Track> tracks_;
    std::vector<Note> pending_;
    SkeletonEntryListener onStart_, onComplete_, onEnd_;
    SkeletonEventListener onEvent_;
};

} // namespace eng
