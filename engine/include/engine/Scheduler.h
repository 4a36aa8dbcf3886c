#pragma once
// Per-frame steps and timers of every node. All times are in scaled seconds: the director
// passes frame time x global time scale.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
public:
    void update(float dt);

    /// Every-frame update of `target` (calls fn(dt)).
    void scheduleUpdate(void* target, std::function<void(float)> fn, bool paused);
    void unscheduleUpdate(void* target);
    /// Timer keyed by (target, key). repeat -1 = forever; repeat n = n + 1 calls in all.
    void schedule(void* target, const std::string& key, std::function<void(float)> fn, float interval, int repeat,
                  float delay, bool paused);
    void unschedule(void* target, const std::string& key);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(void* target, const std::string& key) const;
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    /// A function to run once on the main thread at the next update (texture loads finish here).
    void performOnMainThread(std::function<void()> fn);

private:
    // Each target's pause flag and where its entries are, so scheduling, unscheduling and the
    // per-frame pause check never search. Records keep their address (map nodes); entries
    // point at them.
    struct Record {
        bool paused = false;
        int update = -1;              // index in updates_, or -1
        std::vector<uint32_t> timers; // indices in timers_ of its live timers
        uint32_t stamp = 0;           // compaction pass that last remapped it
    };
    struct Timer {
        void* target;
        Record* rec;
        std::string key;
        uint32_t fn; // slot in fns_
        float interval;
        int repeat;
        float delay;
        double elapsed = 0;
        int timesFired = 0;
        bool delayDone = false;
        bool dead = false;
    };
    struct Update {
        void* target;
        Record* rec;
        uint32_t fn;
        bool dead;
    };

    Record& record(void* target);
    uint32_t storeFn(std::function<void(float)> fn);
    void releaseFn(uint32_t slot);
    void destroyFreed();
    struct Busy;
    void killTimer(uint32_t index);
    /// Drops dead entries when it is safe (not inside update) and worth it.
    void compact(bool force);

    std::unordered_map<void*, Record> records_;
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    size_t deadUpdates_ = 0, deadTimers_ = 0;
    uint32_t stamp_ = 0;
    // Callbacks live in slots that never move (a deque only grows at its end), so a step runs
    // in place while it schedules or unschedules others; a slot freed during update is reused
    // only after it, since the freed callback may be the one running.
    std::deque<std::function<void(float)>> fns_;
    std::vector<uint32_t> freeFns_, freed_;
    int depth_ = 0; // public calls in progress (a callable's destructor may call in again)
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<std::function<void()>> mainThreadRunning_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
};

} // namespace eng
