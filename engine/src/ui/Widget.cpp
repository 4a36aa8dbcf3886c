/*
 * Turns single-touch events into press states and callbacks for a UI element, and shares them with
 * an enclosing PageView. Two ids track a touch: `touchId_` while this widget is pressed,
 * `forwardId_` while the page view is to be told. They are separate so that a cancelled press can
 * still feed a swipe. Callbacks may remove the widget, so the touch handlers hold a reference
 * while they run.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

namespace eng::ui {

Widget::~Widget() {
    if (listener_) listener_->release();
}

bool Widget::init() {
    anchor_ = {0.5f, 0.5f};
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    addEventListener(listener_);
    updateListener();
    return true;
}

void Widget::updateListener() {
    if (listener_) {
        listener_->setEnabled(touchEnabled_);
        listener_->setSwallowTouches(swallow_);
    }
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Ends the press at once, so the callback gets Canceled and the widget does not stay
    // highlighted.
    if (!enabled_ && touchId_ >= 0) cancelCurrentTouch();
    onEnabledChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled && touchId_ >= 0) cancelCurrentTouch();
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    updateListener();
}

bool Widget::isFocusable() const {
    // A negative value means no explicit choice; a widget then counts as focusable when it has a
    // callback.
    if (focusable_ >= 0) return focusable_ == 1;
    return touchCallback_ != nullptr || clickCallback_ != nullptr;
}

bool Widget::isClippedOut(const Vec2& world) const {
    // Each clipping ancestor is checked, since an outer layout can hide what an inner one shows.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(p);
        if (!layout || !layout->isClippingEnabled()) continue;
        const Vec2 local = layout->convertToNodeSpace(world);
        const Size& s = layout->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return true;
    }
    return false;
}

bool Widget::hitTest(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    return !isClippedOut(world);
}

PageView* Widget::enclosingPageView() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* pv = dynamic_cast<PageView*>(p)) return pv;
    return nullptr;
}

void Widget::fire(TouchEventType type) {
    // The callback may remove this widget; keep it alive until we are done.
    retain();
    if (touchCallback_) touchCallback_(this, type);
    if (type == TouchEventType::Ended && clickCallback_) clickCallback_(this);
    release();
}

bool Widget::onTouchBegan(Touch* t) {
    // The last test refuses a second finger while one is already pressing.
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !isRunning() || touchId_ >= 0) return false;
    if (!hitTest(t->getLocation())) return false;
    touchId_ = t->getId();
    forwardId_ = propagate_ ? t->getId() : -1;
    highlighted_ = true;
    onPressStateChanged();
    retain();
    fire(TouchEventType::Began);
    // Read again after the callback, which may have changed the state.
    if (forwardId_ == t->getId())
        if (PageView* pv = enclosingPageView()) pv->interceptTouch(TouchEventType::Began, this, t);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* t) {
    retain();
    // The page view looks first: if the move makes it a swipe, this press ends as canceled.
    if (forwardId_ == t->getId())
        if (PageView* pv = enclosingPageView()) pv->interceptTouch(TouchEventType::Moved, this, t);
    // Tested after the page view has looked, so a press it cancelled sends no further Moved.
    if (touchId_ == t->getId()) {
        const bool inside = hitTest(t->getLocation());
        if (inside != highlighted_) {
            highlighted_ = inside;
            onPressStateChanged();
        }
        fire(TouchEventType::Moved);
    }
    release();
}

void Widget::finishTouch(Touch* t, bool cancelled) {
    retain();
    if (touchId_ == t->getId()) {
        const bool inside = !cancelled && enabled_ && hitTest(t->getLocation());
        // Cleared before the callback, so disabling the widget from there does not cancel the same
        // press again.
        touchId_ = -1;
        highlighted_ = false;
        onPressStateChanged();
        fire(inside ? TouchEventType::Ended : TouchEventType::Canceled);
    }
    // Outside the press check: the page view hears the end even if the press was cancelled
    // earlier.
    if (forwardId_ == t->getId()) {
        forwardId_ = -1;
        if (PageView* pv = enclosingPageView())
            pv->interceptTouch(cancelled ? TouchEventType::Canceled : TouchEventType::Ended, this, t);
    }
    release();
}

void Widget::onTouchEnded(Touch* t) { finishTouch(t, false); }
void Widget::onTouchCancelled(Touch* t) { finishTouch(t, true); }

// Leaves `forwardId_` alone, so the page view keeps receiving this touch until it ends.
void Widget::cancelCurrentTouch() {
    if (touchId_ < 0) return;
    touchId_ = -1;
    highlighted_ = false;
    onPressStateChanged();
    fire(TouchEventType::Canceled);
}

} // namespace eng::ui
