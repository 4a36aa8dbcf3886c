#pragma once
// Named notifications between screens. Observers are keyed by (target, name).
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    /// Drops the instance and every observer in it.
    static void destroyInstance();

    void addObserver(void* target, std::function<void(Ref*)> fn, const std::string& name);
    void removeObserver(void* target, const std::string& name);
    /// Every observer of `target`; returns how many were removed.
    int removeAllObservers(void* target);
    /// Calls the observers of `name` in registration order; observers added or removed
    /// during the post take effect for the next post.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;
    bool isObserved(void* target, const std::string& name) const;

private:
    struct Observer {
        void* target;
        std::string name;
        std::function<void(Ref*)> fn;
        bool dead = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

/// An integer carried as a notification object.
class BoxedInt : public Ref {
public:
    static BoxedInt* create(int v) {
        auto* b = new BoxedInt();
        b->value = v;
        b->autorelease();
        return b;
    }
    int value = 0;
};

} // namespace eng
