#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Accumulated float time lands a hair below exact multiples (60 x 1/60 < 1.0); a timer due
// within this margin fires in that frame rather than one frame late.
constexpr double kEpsilon = 1e-5;
} // namespace

Scheduler::Record& Scheduler::record(void* target) { return records_.try_emplace(target).first->second; }

uint32_t Scheduler::storeFn(std::function<void(float)> fn) {
    if (!freeFns_.empty()) {
        uint32_t slot = freeFns_.back();
        freeFns_.pop_back();
        fns_[slot] = std::move(fn);
        return slot;
    }
    fns_.push_back(std::move(fn));
    return uint32_t(fns_.size() - 1);
}

// Destroying a callable may run code that reaches the scheduler again (a captured last
// reference to a node unschedules it), so callables are destroyed only once the scheduler's
// own state is consistent: at the end of the outermost call, or after the frame's walk.
void Scheduler::releaseFn(uint32_t slot) { freed_.push_back(slot); }

void Scheduler::destroyFreed() {
    if (updating_ || depth_ > 0) return;
    while (!freed_.empty()) {
        uint32_t slot = freed_.back();
        freed_.pop_back();
        std::function<void(float)> dying = std::move(fns_[slot]);
        fns_[slot] = nullptr;
        freeFns_.push_back(slot);
    }
}

/// Marks a public call, so callables freed inside it are destroyed when it returns.
struct Scheduler::Busy {
    Scheduler& s;
    explicit Busy(Scheduler& sc) : s(sc) { ++s.depth_; }
    ~Busy() {
        --s.depth_;
        s.compact(false);
        s.destroyFreed();
    }
};

void Scheduler::killTimer(uint32_t index) {
    Timer& t = timers_[index];
    if (t.dead) return;
    t.dead = true;
    ++deadTimers_;
    std::erase(t.rec->timers, index);
    releaseFn(t.fn);
}

void Scheduler::compact(bool force) {
    if (updating_ || depth_ > 0) return;
    size_t dead = deadUpdates_ + deadTimers_, size = updates_.size() + timers_.size();
    if (dead == 0 || (!force && (dead < 64 || dead * 2 < size))) return;
    // Stable: steps keep the order they were scheduled in.
    size_t w = 0;
    for (size_t r = 0; r < updates_.size(); ++r) {
        if (updates_[r].dead) continue;
        if (w != r) updates_[w] = updates_[r];
        updates_[w].rec->update = int(w);
        ++w;
    }
    updates_.resize(w);
    deadUpdates_ = 0;
    if (deadTimers_ == 0) return;
    std::vector<uint32_t> remap(timers_.size());
    w = 0;
    for (size_t r = 0; r < timers_.size(); ++r) {
        if (timers_[r].dead) continue;
        remap[r] = uint32_t(w);
        if (w != r) timers_[w] = std::move(timers_[r]);
        ++w;
    }
    timers_.resize(w);
    deadTimers_ = 0;
    ++stamp_;
    for (Timer& t : timers_) {
        if (t.rec->stamp == stamp_) continue;
        t.rec->stamp = stamp_;
        for (uint32_t& i : t.rec->timers) i = remap[i];
    }
}

void Scheduler::scheduleUpdate(void* target, std::function<void(float)> fn, bool paused) {
    Busy busy(*this);
    Record& r = record(target);
    if (r.update >= 0) {
        Update& u = updates_[size_t(r.update)];
        uint32_t old = u.fn;
        u.fn = storeFn(std::move(fn));
        releaseFn(old);
        return;
    }
    r.update = int(updates_.size());
    r.paused = paused;
    updates_.push_back({target, &r, storeFn(std::move(fn)), false});
}

void Scheduler::unscheduleUpdate(void* target) {
    Busy busy(*this);
    auto it = records_.find(target);
    if (it == records_.end() || it->second.update < 0) return;
    Update& u = updates_[size_t(it->second.update)];
    it->second.update = -1;
    u.dead = true;
    ++deadUpdates_;
    releaseFn(u.fn);
}

void Scheduler::schedule(void* target, const std::string& key, std::function<void(float)> fn, float interval,
                         int repeat, float delay, bool paused) {
    Busy busy(*this);
    Record& r = record(target);
    for (uint32_t i : r.timers) {
        Timer& t = timers_[i];
        if (t.key != key) continue;
        // Re-scheduling an existing step changes its interval and keeps its progress.
        uint32_t old = t.fn;
        t.fn = storeFn(std::move(fn));
        releaseFn(old);
        t.interval = interval;
        t.repeat = repeat;
        t.delay = delay;
        return;
    }
    Timer t;
    t.target = target;
    t.rec = &r;
    t.key = key;
    t.fn = storeFn(std::move(fn));
    t.interval = std::max(0.0f, interval);
    t.repeat = repeat;
    t.delay = std::max(0.0f, delay);
    t.delayDone = t.delay <= 0;
    r.timers.push_back(uint32_t(timers_.size()));
    r.paused = paused;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(void* target, const std::string& key) {
    Busy busy(*this);
    auto it = records_.find(target);
    if (it == records_.end()) return;
    for (uint32_t i : it->second.timers)
        if (timers_[i].key == key) {
            killTimer(i);
            break;
        }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Busy busy(*this);
    auto it = records_.find(target);
    if (it == records_.end()) return;
    Record& r = it->second;
    if (r.update >= 0) {
        Update& u = updates_[size_t(r.update)];
        u.dead = true;
        ++deadUpdates_;
        releaseFn(u.fn);
    }
    while (!r.timers.empty()) killTimer(r.timers.back());
    // Dead entries may still point here; nothing reads a dead entry's record.
    records_.erase(it);
}

bool Scheduler::isScheduled(void* target, const std::string& key) const {
    auto it = records_.find(target);
    if (it == records_.end()) return false;
    for (uint32_t i : it->second.timers)
        if (timers_[i].key == key) return true;
    return false;
}

void Scheduler::pauseTarget(void* target) { record(target).paused = true; }

void Scheduler::resumeTarget(void* target) {
    auto it = records_.find(target);
    if (it != records_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = records_.find(target);
    return it != records_.end() && it->second.paused;
}

void Scheduler::performOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Per-frame updates first, in the order they were scheduled. Entries added during the
    // walk wait for the next frame.
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        const Update& u = updates_[i];
        if (u.dead || u.rec->paused) continue;
        fns_[u.fn](dt); // may unschedule itself or grow the list: nothing below reads `u`
    }
    n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = &timers_[i];
        if (t->dead || t->rec->paused) continue;
        t->elapsed += dt;
        if (!t->delayDone) {
            if (t->elapsed + kEpsilon < t->delay) continue;
            t->elapsed -= t->delay;
            t->delayDone = true;
            uint32_t fn = t->fn;
            float arg = t->delay;
            ++t->timesFired;
            if (t->repeat == 0) killTimer(uint32_t(i));
            fns_[fn](arg);
            t = &timers_[i];
            if (t->dead) continue;
            if (t->interval <= 0) {
                t->elapsed = 0;
                continue;
            }
        }
        if (t->interval <= 0) {
            float arg = static_cast<float>(t->elapsed);
            t->elapsed = 0;
            uint32_t fn = t->fn;
            ++t->timesFired;
            if (t->repeat >= 0 && t->timesFired > t->repeat) killTimer(uint32_t(i));
            fns_[fn](arg);
            continue;
        }
        // Fire once per elapsed interval, keeping the remainder so the rhythm does not drift.
        int guard = 0;
        while (!t->dead && t->elapsed + kEpsilon >= t->interval && guard++ < 1000) {
            t->elapsed -= t->interval;
            if (t->elapsed < 0) t->elapsed = 0;
            uint32_t fn = t->fn;
            ++t->timesFired;
            if (t->repeat >= 0 && t->timesFired > t->repeat) killTimer(uint32_t(i));
            fns_[fn](t->interval);
            t = &timers_[i];
        }
    }
    updating_ = false;
    compact(true);
    destroyFreed();

    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        mainThreadRunning_.swap(mainThreadQueue_);
    }
    for (auto& fn : mainThreadRunning_) fn();
    mainThreadRunning_.clear();
}

} // namespace eng
