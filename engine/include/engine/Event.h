#pragma once
// Input events and listeners. Touch listeners are one finger each: a listener that claims a
// touch in began receives that touch's moved/ended/cancelled. Listeners tied to nodes are
// asked in drawing order, top first; a swallowing claim stops the touch there.
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <optional>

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

/// One piece of outside input as the dispatcher receives it: what a recording stores and a
/// replay feeds back. `Focus` carries a keyboard focus action (ui::FocusNavigator) in `id`;
/// the dispatcher itself does nothing with it.
struct InputEvent {
    enum class Kind : uint8_t { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, Focus };
    Kind kind = Kind::TouchBegan;
    int id = 0;        ///< touch id, or the focus action
    Vec2 location;     ///< touches: design points
    KeyCode key = KeyCode::None;
    bool operator==(const InputEvent&) const = default;
};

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
    /// Marks a listener that stands for a button: it claims touches inside its node's box, so
    /// keyboard and pad focus may land on the node and press it (ui::FocusNavigator). Widgets
    /// need not set it; they say so themselves.
    void setFocusable(bool f) { focusable_ = f; }
    bool isFocusable() const { return focusable_ || focusArea != nullptr; }
    /// For a button that is not its node's box (a region of a larger picture): the world box it
    /// claims touches in, or none while it takes none (it claims nothing outside the box).
    /// Makes the listener focusable.
    std::function<std::optional<Rect>()> focusArea;

    /// Returning true claims the touch.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    bool swallow_ = false;
    bool focusable_ = false;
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
    /// Dispatches a touch or key event as the calls above do (a replay's events).
    void dispatch(const InputEvent& e);

    /// Called with every touch and key before it is dispatched (recordings, focus that hides
    /// when a finger is used). Returns a handle for removeInputObserver.
    int addInputObserver(std::function<void(const InputEvent&)> fn);
    void removeInputObserver(int handle);

    /// Whether a key pressed now would reach a listener (in the browser, the back gesture
    /// leaves the page when nothing in the game would hear it).
    bool hasKeyListeners();

    /// Touches currently down (ids).
    size_t activeTouchCount() const { return touches_.size(); }
    /// Whether touch `id` is down.
    bool isTouchDown(int id) const;
    /// Touch listeners tied to nodes on the stage, in the order a touch would ask them (topmost
    /// first); fixed-priority listeners are left out.
    std::vector<EventListenerTouchOneByOne*> nodeTouchListenersInOrder();

private:
    void notify(const InputEvent& e);
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    Touch* touchFor(int id, Vec2 p, bool create);
    void finishTouch(int id, Vec2 p, bool cancelled);
    std::vector<EventListener*> listeners_;
    std::vector<std::pair<int, Touch*>> touches_;
    std::vector<std::pair<int, std::function<void(const InputEvent&)>>> observers_;
    int nextObserver_ = 1;
};

} // namespace eng
