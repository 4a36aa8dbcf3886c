/*
 * Keeps a list of named observers and calls the matching ones in order of registration when a name
 * is posted. A callback may add, remove or post in turn, so while posting_ is above zero entries
 * are only marked dead, which keeps the indices of the running loops valid. The outermost post
 * erases them when it ends, unless the centre was destroyed meanwhile. Posting, counting and
 * lookups skip dead entries.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace eng {

static NotificationCenter* s_center = nullptr;

NotificationCenter* NotificationCenter::getInstance() {
    if (!s_center) s_center = new NotificationCenter();
    return s_center;
}

void NotificationCenter::destroyInstance() {
    if (s_center && s_center->posting_ > 0) {
        // Destroyed from inside an observer: drop every observer now, free the object later.
        for (auto& o : s_center->observers_) o.dead = true;
        static std::vector<NotificationCenter*> graveyard;
        graveyard.push_back(s_center);
        s_center = nullptr;
        return;
    }
    delete s_center;
    s_center = nullptr;
}

void NotificationCenter::addObserver(void* target, std::function<void(Ref*)> fn, const std::string& name) {
    // A dead entry still waiting to be erased does not count here, so a target removed during a
    // post can register again at once.
    if (isObserved(target, name)) return;
    observers_.push_back({target, name, std::move(fn), false});
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (auto& o : observers_)
        if (o.target == target && o.name == name) o.dead = true;
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

int NotificationCenter::removeAllObservers(void* target) {
    int n = 0;
    for (auto& o : observers_)
        if (o.target == target && !o.dead) {
            o.dead = true;
            ++n;
        }
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // Observers added by a callback land at or past n, so this post does not call them.
    size_t n = observers_.size();
    for (size_t i = 0; i < n && i < observers_.size(); ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        // Called through a copy: a callback that adds an observer can make the vector reallocate,
        // which would destroy the function while it runs.
        auto fn = observers_[i].fn;
        fn(object);
        if (s_center != this) {
            // The centre was destroyed by this observer: nothing else of it runs.
            --posting_;
            return;
        }
    }
    --posting_;
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

size_t NotificationCenter::observerCount() const {
    return size_t(std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.dead; }));
}

bool NotificationCenter::isObserved(void* target, const std::string& name) const {
    for (const auto& o : observers_)
        if (o.target == target && o.name == name && !o.dead) return true;
    return false;
}

} // namespace eng
