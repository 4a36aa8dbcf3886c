#pragma once
// Base of the UI widgets: a node that takes one-finger touches inside its content box and
// reports them as began / moved / ended / canceled to one callback.
//
// A touch is claimed in began when the widget is enabled, touch-enabled, visible through its
// ancestors, and the point lies inside its box (and inside every clipping ancestor, such as the
// page view that holds it). Ended is reported only when the finger is lifted inside the box;
// lifted outside, or taken over by a scrolling page view, the touch ends as canceled.
#include "engine/Event.h"
#include "engine/Node.h"

#include <functional>

namespace eng::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

/// Where a picture comes from: a file through the texture cache, or a frame of a loaded atlas.
enum class TextureResType { Local, Plist };

class PageView;

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create() { return createWithInit<Widget>(); }
    ~Widget() override;
    bool init() override;

    /// A disabled widget takes no touches (and pictures show it, see Button).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// A swallowing widget keeps the touches it claims from what lies below it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    /// Whether touches on this widget also reach a page view that holds it, so that a swipe
    /// starting on a button still turns the page (default true).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    /// Called after a touch ends inside the widget.
    void addClickEventListener(std::function<void(Ref*)> cb) { clickCallback_ = std::move(cb); }

    /// Whether keyboard and pad focus may land here (ui::FocusNavigator): by default a widget
    /// that reports its touches to someone, as a button does; setFocusable decides instead.
    virtual bool isFocusable() const;
    void setFocusable(bool focusable) { focusable_ = focusable ? 1 : 0; }

    /// True while a claimed finger is down on the widget and inside it.
    bool isHighlighted() const { return highlighted_; }
    /// Inside the box and every clipping ancestor; `world` in design points.
    virtual bool hitTest(const Vec2& world) const;
    bool isClippedOut(const Vec2& world) const;

    // Touch handlers (the listener calls these; tests may too).
    virtual bool onTouchBegan(Touch* t);
    virtual void onTouchMoved(Touch* t);
    virtual void onTouchEnded(Touch* t);
    virtual void onTouchCancelled(Touch* t);
    /// Ends the current touch as canceled (a page view taking over a swipe).
    void cancelCurrentTouch();

    EventListenerTouchOneByOne* getTouchListener() const { return listener_; }

protected:
    /// Visual change for pressed / released (Button swaps pictures).
    virtual void onPressStateChanged() {}
    virtual void onEnabledChanged() {}
    void fire(TouchEventType type);
    void finishTouch(Touch* t, bool cancelled);
    PageView* enclosingPageView() const;
    void updateListener();

    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    int focusable_ = -1; ///< -1: decided by the callbacks
    /// The id of the finger this widget claimed, or -1.
    int touchId_ = -1;
    /// The finger whose events go on to the enclosing page view (outlives a cancel), or -1.
    int forwardId_ = -1;
    EventListenerTouchOneByOne* listener_ = nullptr;
    TouchCallback touchCallback_;
    std::function<void(Ref*)> clickCallback_;
};

} // namespace eng::ui
