#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Accumulated float time lands a hair below exact multiples (60 x 1/60 < 1.0); a timer due
// within this margin fires in that frame rather than one frame late.
constexpr double kEpsilon = 1e-5;
} // namespace

void Scheduler::scheduleUpdate(void* target, std::function<void(float)> fn, bool paused) {
    for (auto& u : updates_)
        if (u.target == target && !u.dead) {
            u.fn = std::make_shared<std::function<void(float)>>(std::move(fn));
            return;
        }
    updates_.push_back({target, std::make_shared<std::function<void(float)>>(std::move(fn)), paused, false});
    pausedTargets_[target] = paused;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    if (!updating_) std::erase_if(updates_, [](const Update& u) { return u.dead; });
}

void Scheduler::schedule(void* target, const std::string& key, std::function<void(float)> fn, float interval,
                         int repeat, float delay, bool paused) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key && !t.dead) {
            // Re-scheduling an existing step changes its interval and keeps its progress.
            t.fn = std::make_shared<std::function<void(float)>>(std::move(fn));
            t.interval = interval;
            t.repeat = repeat;
            t.delay = delay;
            return;
        }
    Timer t;
    t.target = target;
    t.key = key;
    t.fn = std::make_shared<std::function<void(float)>>(std::move(fn));
    t.interval = std::max(0.0f, interval);
    t.repeat = repeat;
    t.delay = std::max(0.0f, delay);
    t.delayDone = t.delay <= 0;
    timers_.push_back(std::move(t));
    pausedTargets_[target] = paused;
}

void Scheduler::unschedule(void* target, const std::string& key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    pausedTargets_.erase(target);
    if (!updating_) {
        std::erase_if(timers_, [](const Timer& t) { return t.dead; });
        std::erase_if(updates_, [](const Update& u) { return u.dead; });
    }
}

bool Scheduler::isScheduled(void* target, const std::string& key) const {
    for (const auto& t : timers_)
        if (t.target == target && t.key == key && !t.dead) return true;
    return false;
}

void Scheduler::pauseTarget(void* target) { pausedTargets_[target] = true; }

void Scheduler::resumeTarget(void* target) {
    auto it = pausedTargets_.find(target);
    if (it != pausedTargets_.end()) it->second = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = pausedTargets_.find(target);
    return it != pausedTargets_.end() && it->second;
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
        if (updates_[i].dead || isTargetPaused(updates_[i].target)) continue;
        Callback fn = updates_[i].fn; // the step may unschedule itself
        (*fn)(dt);
    }
    n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = &timers_[i];
        if (t->dead || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        if (!t->delayDone) {
            if (t->elapsed + kEpsilon < t->delay) continue;
            t->elapsed -= t->delay;
            t->delayDone = true;
            auto fn = t->fn;
            float arg = t->delay;
            bool last = t->repeat == 0;
            ++t->timesFired;
            if (last) t->dead = true;
            (*fn)(arg);
            t = &timers_[i];
            if (t->dead) continue;
            if (t->interval <= 0) { t->elapsed = 0; continue; }
        }
        if (t->interval <= 0) {
            float arg = static_cast<float>(t->elapsed);
            t->elapsed = 0;
            auto fn = t->fn;
            ++t->timesFired;
            if (t->repeat >= 0 && t->timesFired > t->repeat) t->dead = true;
            (*fn)(arg);
            continue;
        }
        // Fire once per elapsed interval, keeping the remainder so the rhythm does not drift.
        int guard = 0;
        while (!t->dead && t->elapsed + kEpsilon >= t->interval && guard++ < 1000) {
            t->elapsed -= t->interval;
            if (t->elapsed < 0) t->elapsed = 0;
            auto fn = t->fn;
            ++t->timesFired;
            if (t->repeat >= 0 && t->timesFired > t->repeat) t->dead = true;
            (*fn)(t->interval);
            t = &timers_[i];
        }
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    std::erase_if(updates_, [](const Update& u) { return u.dead; });

    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        mainThreadRunning_.swap(mainThreadQueue_);
    }
    for (auto& fn : mainThreadRunning_) fn();
    mainThreadRunning_.clear();
}

} // namespace eng
