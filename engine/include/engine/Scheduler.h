#pragma once
// Per-frame steps and timers of every node. All times are in scaled seconds: the director
// passes frame time x global time scale.
#include <functional>
#include <memory>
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
    // Callbacks sit behind shared pointers so a step can run while the lists grow or drop it,
    // without copying (and allocating) the callable every frame.
    using Callback = std::shared_ptr<std::function<void(float)>>;
    struct Timer {
        void* target;
        std::string key;
        Callback fn;
        float interval;
        int repeat;
        float delay;
        double elapsed = 0;
        int timesFired = 0;
        bool delayDone = false;
        bool paused = false;
        bool dead = false;
    };
    struct Update {
        void* target;
        Callback fn;
        bool paused;
        bool dead;
    };
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    std::unordered_map<void*, bool> pausedTargets_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<std::function<void()>> mainThreadRunning_;
    float timeScale_ = 1.0f;
    bool updating_ = false;
};

} // namespace eng
