/*
 * Plays animations on numbered tracks, each with one current entry and a queue of followers. The
 * update step moves track time, collects the events and completions passed on the way and switches
 * to queued entries; apply then writes the pose at the new times into a skeleton. Starts, ends,
 * events and completions are not reported on the spot but gathered in pending_, which dispatch
 * hands to the listeners. Since listeners run only there, they can change tracks without
 * disturbing the loops in update and apply.
 */
#include "engine/SkeletonAnimationState.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// A single update never reports more passes than this (a huge step after a stall).
constexpr long kMaxPassesPerStep = 100;
// Queued entries that fall due within one step, at most.
constexpr int kMaxSwitchesPerStep = 64;
} // namespace

// Gives null, after logging once, for a track outside 0 to 255 or an unknown animation. Callers
// test this before trackAt, which does no range check of its own.
SkeletonAnimationState::EntryPtr SkeletonAnimationState::makeEntry(int track, const std::string& name, bool loop) {
    if (track < 0 || track > 255) {
        logOnce("skeleton-track:" + std::to_string(track), "skeleton " + data_->name + ": track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    const SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) {
        logOnce("skeleton-anim:" + data_->name + ":" + name, "skeleton " + data_->name + ": no animation '" + name + "'");
        return nullptr;
    }
    auto e = std::make_shared<SkeletonTrackEntry>();
    e->track_ = track;
    e->animation_ = a;
    e->loop_ = loop;
    return e;
}

// Growing the vector moves the tracks, so a reference returned earlier must not be used after
// another call.
SkeletonAnimationState::Track& SkeletonAnimationState::trackAt(int track) {
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    return tracks_[size_t(track)];
}

// Only queues the note, so a listener attached to the entry right after setAnimation returns still
// hears the start.
void SkeletonAnimationState::startEntry(const EntryPtr& e) { pending_.push_back({Note::Start, e, nullptr}); }

void SkeletonAnimationState::endEntry(const EntryPtr& e) {
    // ended_ keeps an entry from reporting its end twice.
    if (e->ended_) return;
    e->ended_ = true;
    pending_.push_back({Note::End, e, nullptr});
}

// Takes effect at once, without blending. The old entry's end is queued ahead of the new start,
// while queued followers are dropped without any notice because they never started. The returned
// pointer is not owned by the caller: the entry lives while the track or a pending note holds it.
SkeletonTrackEntry* SkeletonAnimationState::setAnimation(int track, const std::string& name, bool loop) {
    EntryPtr e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    Track& tr = trackAt(track);
    if (tr.current) endEntry(tr.current);
    tr.queue.clear();
    tr.current = e;
    startEntry(e);
    return e.get();
}

SkeletonTrackEntry* SkeletonAnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    EntryPtr e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    Track& tr = trackAt(track);
    // The new entry follows the last one queued, or the current one if the queue is empty.
    EntryPtr last = !tr.queue.empty() ? tr.queue.back() : tr.current;
    if (!last) {
        // With nothing to follow, the entry becomes current and its delay is a wait before it
        // plays. Its start is queued now, not when the wait is over.
        e->delay_ = std::max(0.0f, delay);
        tr.current = e;
        startEntry(e);
        return e.get();
    }
    // A positive delay is a time on the previous entry. Zero or less counts from that entry's end,
    // which for a loop is the end of the running pass: duration 2, track time 5 and delay -0.5
    // give 2 * (1 + 2) - 0.5 = 5.5.
    if (delay <= 0) {
        float dur = last->animation_->duration;
        float end;
        if (dur <= 0) end = last->trackTime_;
        else if (last->loop_) end = dur * (1 + std::floor(last->trackTime_ / dur));
        else end = std::max(dur, last->trackTime_);
        delay = std::max(0.0f, end + delay);
    }
    e->delay_ = delay;
    tr.queue.push_back(e);
    return e.get();
}

SkeletonTrackEntry* SkeletonAnimationState::getCurrent(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size()) return nullptr;
    return tracks_[size_t(track)].current.get();
}

// The skeleton is not touched, so it keeps the pose last applied until something else changes it.
void SkeletonAnimationState::clearTrack(int track) {
    if (track < 0 || size_t(track) >= tracks_.size()) return;
    Track& tr = tracks_[size_t(track)];
    if (tr.current) endEntry(tr.current);
    tr.current.reset();
    tr.queue.clear();
}

void SkeletonAnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(int(i));
}

void SkeletonAnimationState::advance(const EntryPtr& e, float from, float to) {
    bool inclusive = e->fresh_;
    e->fresh_ = false;
    if (to < from) return;
    // The interval excludes from and includes to, so a moment shared by two steps fires once. The
    // entry's first step also includes from; otherwise an event at time 0 would be lost.
    auto due = [&](float at) { return (at > from || (inclusive && at >= from)) && at <= to; };
    const SkeletonAnimationData& a = *e->animation_;
    float dur = a.duration;
    if (!e->loop_ || dur <= 0) {
        for (const SkeletonEvent& ev : a.events)
            if (due(ev.time)) pending_.push_back({Note::Event, e, &ev});
        // loops_ doubles as the mark that completion was reported, so a play-once entry completes
        // a single time however long it stays current.
        if (e->loops_ == 0 && due(dur)) {
            e->loops_ = 1;
            pending_.push_back({Note::Complete, e, nullptr});
        }
        return;
    }
    // Visits each pass the step touches. With duration 1, going from 0.8 to 2.3 visits passes 0 to
    // 2 and completes at 1 and 2. Within a pass, events come before the completion, and the next
    // pass's events at time 0 follow it. Passes cut off by the limit neither fire events nor count
    // in loops_.
    long first = long(std::floor(std::max(from, 0.0f) / dur));
    long last = long(std::floor(to / dur));
    first = std::max(first, last - kMaxPassesPerStep);
    for (long k = first; k <= last; ++k) {
        float base = float(k) * dur;
        for (const SkeletonEvent& ev : a.events)
            if (due(base + ev.time)) pending_.push_back({Note::Event, e, &ev});
        float end = base + dur;
        if (end > from && end <= to) {
            ++e->loops_;
            pending_.push_back({Note::Complete, e, nullptr});
        }
    }
}

void SkeletonAnimationState::update(float dt) {
    if (!(dt > 0)) dt = 0; // also turns NaN into a still frame
    for (Track& tr : tracks_) {
        EntryPtr cur = tr.current;
        if (!cur) continue;
        float remaining = dt * std::max(0.0f, cur->timeScale_);
        // Only an entry that started on an empty track still waits here; one taken from the queue
        // has its delay cleared. A delay of 0.1 and a step of 0.25 leave 0.15 to play.
        if (cur->delay_ > 0) {
            cur->delay_ -= remaining;
            if (cur->delay_ > 0) continue;
            remaining = -cur->delay_;
            cur->delay_ = 0;
        }
        for (int guard = 0; guard < kMaxSwitchesPerStep; ++guard) {
            float from = cur->trackTime_;
            float target = from + remaining;
            EntryPtr next = tr.queue.empty() ? nullptr : tr.queue.front();
            // A queued entry's delay_ is the current entry's track time at which to switch. If
            // that time has already passed, the switch happens at once, because the limit never
            // lies before from.
            float limit = next ? std::max(next->delay_, from) : std::numeric_limits<float>::infinity();
            float until = std::min(target, limit);
            advance(cur, from, until);
            cur->trackTime_ = until;
            if (!next || target < limit) break;
            // The queued entry takes over; the time left over plays on it.
            float scale = std::max(0.0f, cur->timeScale_);
            // Converts track time back to unscaled time, so the next entry can apply its own
            // scale. With a switch at 1.0, a target of 1.2 and scale 2, 0.1 is left over; a next
            // entry at scale 1 plays 0.1.
            float leftover = scale > 0 ? (target - limit) / scale : 0;
            tr.queue.pop_front();
            // Comes after advance, so the old entry's last events and completion are reported
            // before its end.
            endEntry(cur);
            next->delay_ = 0;
            tr.current = next;
            startEntry(next);
            cur = next;
            remaining = leftover * std::max(0.0f, cur->timeScale_);
        }
    }
}

// Tracks are applied in index order, so a higher track overwrites a lower one where both drive the
// same target. Targets without a timeline keep their present values.
void SkeletonAnimationState::apply(Skeleton& sk) const {
    std::vector<SkeletonBone>& bones = sk.getBones();
    std::vector<SkeletonSlot>& slots = sk.getSlots();
    for (const Track& tr : tracks_) {
        const SkeletonTrackEntry* e = tr.current.get();
        if (!e || e->delay_ > 0) continue;
        const SkeletonAnimationData& a = *e->animation_;
        // A track time of 5 on a duration of 2 reads the pose at 1 when looping and at 2, the last
        // pose, when not.
        float t = a.duration > 0 ? (e->loop_ ? std::fmod(e->trackTime_, a.duration) : std::min(e->trackTime_, a.duration)) : 0;
        for (const SkeletonTimeline& tl : a.timelines) {
            bool before = tl.times.empty() || t < tl.times.front();
            switch (tl.kind) {
            case SkeletonTimeline::Kind::Rotate: {
                SkeletonBone& b = bones[size_t(tl.target)];
                // Bone keys are relative to the setup pose: rotation and translation add to it and
                // scale multiplies it. Before the first key the neutral 0 or 1 brings back the
                // setup value.
                b.rotation = b.data_->rotation + (before ? 0 : tl.valueAt(t, 0, true));
                break;
            }
            case SkeletonTimeline::Kind::Translate: {
                SkeletonBone& b = bones[size_t(tl.target)];
                b.x = b.data_->x + (before ? 0 : tl.valueAt(t, 0, false));
                b.y = b.data_->y + (before ? 0 : tl.valueAt(t, 1, false));
                break;
            }
            case SkeletonTimeline::Kind::Scale: {
                SkeletonBone& b = bones[size_t(tl.target)];
                b.scaleX = b.data_->scaleX * (before ? 1 : tl.valueAt(t, 0, false));
                b.scaleY = b.data_->scaleY * (before ? 1 : tl.valueAt(t, 1, false));
                break;
            }
            case SkeletonTimeline::Kind::Color: {
                SkeletonSlot& s = slots[size_t(tl.target)];
                // Colour keys replace the slot's colour instead of tinting the setup colour.
                if (before) s.color = s.getData().color;
                else s.color = {tl.valueAt(t, 0, false), tl.valueAt(t, 1, false), tl.valueAt(t, 2, false), tl.valueAt(t, 3, false)};
                break;
            }
            case SkeletonTimeline::Kind::Attachment: {
                if (before) break; // before the first key the slot keeps what it shows
                int k = tl.keyAt(t);
                sk.setSlotAttachment(tl.target, tl.hasName[size_t(k)] ? tl.names[size_t(k)] : std::string());
                break;
            }
            case SkeletonTimeline::Kind::DrawOrder: {
                if (before) break;
                sk.setDrawOrder(tl.drawOrders[size_t(tl.keyAt(t))]);
                break;
            }
            }
        }
    }
    // The timelines write bone fields directly, bypassing the setters, so the matrices are marked
    // dirty once here.
    sk.markWorldDirty();
}

void SkeletonAnimationState::dispatch() {
    // Listeners may queue more notifications (a completion that sets the next animation);
    // those go out in the same call, within reason.
    for (int round = 0; round < 8 && !pending_.empty(); ++round) {
        // Swapping leaves pending_ empty for whatever listeners queue, so the loop below never
        // walks a vector that is growing. The notes share ownership of their entries, so an entry
        // replaced by a listener survives its own callback. Notes left after eight rounds wait for
        // the next call.
        std::vector<Note> notes;
        notes.swap(pending_);
        for (const Note& n : notes) {
            SkeletonTrackEntry* e = n.entry.get();
            // Copies: a listener may replace itself while it runs.
            switch (n.kind) {
            case Note::Start: {
                // The listener for the whole state runs before the entry's own. Both are copied
                // first, so one that the former installs on the entry takes effect from the next
                // note.
                auto a = onStart_, b = e->onStart_;
                if (a) a(e);
                if (b) b(e);
                break;
            }
            case Note::Complete: {
                auto a = onComplete_, b = e->onComplete_;
                if (a) a(e);
                if (b) b(e);
                break;
            }
            case Note::End: {
                auto a = onEnd_, b = e->onEnd_;
                if (a) a(e);
                if (b) b(e);
                break;
            }
            case Note::Event: {
                auto a = onEvent_, b = e->onEvent_;
                if (a) a(e, n.event);
                if (b) b(e, n.event);
                break;
            }
            }
        }
    }
}

} // namespace eng
