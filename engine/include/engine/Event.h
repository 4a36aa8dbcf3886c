#pragma once
// Input events and listeners. Touch listeners are one finger each: a listener that claims a
// touch in began receives that touch's moved/ended/cancelled. Listeners tied to nodes are
// asked in drawing order, top first; a swallowing claim stops the touch there.
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>

namespace eng {

class Node;

class Touch : public Ref {
public:
    int getId() const { return id_; }
    /// Position in design points (y up).
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void setTouchInfo(int id, Vec2 loc) {
        id_ = id;
        previous_ = started_ ? location_ : loc;
        if (!started_) start_ = loc;
        started_ = true;
        location_ = loc;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
    bool started_ = false;
};

enum class KeyCode { None, Back, Enter, Space, Left, Right, Up, Down, Other };

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };
    virtual Type getType() const = 0;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    bool enabled_ = true;
    Node* node_ = nullptr;        // not retained; the node removes its listeners as it dies
    int fixedPriority_ = 0;       // 0 = ordered by the node's drawing order
    bool registered_ = false;
    friend class EventDispatcher;
    friend class Node;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    Type getType() const override { return Type::TouchOneByOne; }
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    /// Returning true claims the touch.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    bool swallow_ = false;
    std::vector<int> claimed_;
    friend class EventDispatcher;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    Type getType() const override { return Type::Keyboard; }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

class EventDispatcher {
public:
    /// Ties `l` to `node`: dispatched while the node runs, by its drawing order.
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    /// Not tied to a node: negative priorities come before node listeners, positive after.
    void addEventListenerWithFixedPriority(EventListener* l, int priority);
    void removeEventListener(EventListener* l);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();

    // Platform input, already in design points.
    void dispatchTouchBegan(int id, Vec2 p);
    void dispatchTouchMoved(int id, Vec2 p);
    void dispatchTouchEnded(int id, Vec2 p);
    void dispatchTouchCancelled(int id, Vec2 p);
    void dispatchKey(KeyCode k, bool pressed);

    /// Touches currently down (ids).
    size_t activeTouchCount() const { return touches_.size(); }

private:
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    Touch* touchFor(int id, Vec2 p, bool create);
    void finishTouch(int id, Vec2 p, bool cancelled);
    std::vector<EventListener*> listeners_;
    std::vector<std::pair<int, Touch*>> touches_;
};

} // namespace eng
