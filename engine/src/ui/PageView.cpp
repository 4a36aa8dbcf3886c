/*
 * Shows a strip of equally large pages through a clipped window, one page at rest at a time. Pages
 * sit in fixed slots inside container_, and turning moves only the container, whose resting place
 * for an index comes from offsetForPage(). Touches arrive directly or through interceptTouch(),
 * and both ways lead to startTouch(), moveTouch() and endTouch(). A release hands over to
 * startScroll(), and update() then moves the container until finishScroll() reports the turn.
 * current_ is the page shown or being scrolled to.
 */
#include "engine/ui/PageView.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {
// Movement along the paging axis after which a touch counts as a swipe, not a tap.
constexpr float kDragSlop = 10.0f;
} // namespace

PageView::~PageView() {
    // Gives back the reference insertPage() took on each page.
    for (Node* p : pages_) p->release();
}

bool PageView::init() {
    if (!Layout::init()) return false;
    touchEnabled_ = true;
    updateListener();
    clip_ = ClippingNode::create();
    stencil_ = DrawNode::create();
    clip_->setStencil(stencil_);
    container_ = Node::create();
    clip_->addChild(container_);
    addChild(clip_);
    return true;
}

void PageView::setDirection(Direction d) {
    direction_ = d;
    layoutPages();
    container_->setPosition(offsetForPage(current_));
}

void PageView::setContentSize(const Size& s) {
    Layout::setContentSize(s);
    // Before init() has made the stencil there is no clip or container to adjust, so such a call
    // stops at the base class.
    if (!stencil_) return;
    stencil_->clear();
    stencil_->drawSolidRect({0, 0}, {s.width, s.height}, Color4F{1, 1, 1, 1});
    clip_->setStencilRect(Rect(0, 0, s.width, s.height));
    layoutPages();
    container_->setPosition(offsetForPage(current_));
}

float PageView::getScrollThreshold() const {
    if (threshold_ > 0) return threshold_;
    const float extent = direction_ == Direction::Horizontal ? contentSize_.width : contentSize_.height;
    // A sixth of the view, but at least twice the drag slop: an extent of 600 gives 100, one of 90
    // gives 20.
    return std::max(kDragSlop * 2, extent / 6);
}

Vec2 PageView::offsetForPage(int index) const {
    // The reverse of the slots in layoutPages(): page 2 in a view 300 wide rests at x = -600,
    // while vertical pages are stacked downwards and so need a positive y.
    if (direction_ == Direction::Horizontal) return {-float(index) * contentSize_.width, 0};
    return {0, float(index) * contentSize_.height};
}

void PageView::layoutPages() {
    const Size s = contentSize_;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Node* p = pages_[i];
        p->setContentSize(s);
        const Vec2 slot = direction_ == Direction::Horizontal ? Vec2(float(i) * s.width, 0)
                                                              : Vec2(0, -float(i) * s.height);
        // The anchor is added back so that the page's lower-left corner lands on its slot. Page 1,
        // 300 wide with an anchor of 0.5, goes to x = 300 + 150 = 450.
        const Vec2 a = p->isIgnoreAnchorPointForPosition() ? Vec2() : p->getAnchorPoint();
        p->setPosition(slot.x + a.x * s.width, slot.y + a.y * s.height);
    }
}

void PageView::addPage(Node* page) { insertPage(page, int(pages_.size())); }

void PageView::insertPage(Node* page, int index) {
    // A page may be listed only once, as its index and its reference are tracked per entry; null
    // and repeats are ignored.
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::clamp(index, 0, int(pages_.size()));
    page->retain();
    pages_.insert(pages_.begin() + index, page);
    container_->addChild(page);
    // Keep the page that was shown on screen.
    if (pages_.size() > 1 && index <= current_) ++current_;
    layoutPages();
    if (!animating_ && !dragging_) container_->setPosition(offsetForPage(current_));
}

void PageView::removePage(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int index = int(it - pages_.begin());
    pages_.erase(it);
    container_->removeChild(page);
    // Released after removeChild(), so the page is still alive while the container lets go of it.
    page->release();
    // Keeps the same page current when an earlier one goes, and steps back when the current one
    // was last. With three pages and current_ at 2, removing page 0 or page 2 gives 1; removing an
    // only page leaves 0.
    if (index < current_ || current_ >= int(pages_.size())) current_ = std::max(0, current_ - 1);
    layoutPages();
    if (!animating_ && !dragging_) container_->setPosition(offsetForPage(current_));
}

void PageView::removePageAtIndex(int index) {
    if (Node* p = getPage(index)) removePage(p);
}

void PageView::removeAllPages() {
    for (Node* p : pages_) {
        container_->removeChild(p);
        p->release();
    }
    pages_.clear();
    current_ = 0;
    animating_ = false;
    container_->setPosition(0, 0);
}

Node* PageView::getPage(int index) const {
    if (index < 0 || index >= int(pages_.size())) return nullptr;
    return pages_[size_t(index)];
}

// Jumps straight to the page, dropping a running scroll, and does not call pageCallback_.
void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, int(pages_.size()) - 1);
    animating_ = false;
    unscheduleUpdate();
    container_->setPosition(offsetForPage(current_));
}

void PageView::setTurnDuration(float seconds) {
    // NaN and infinity fall back to 0.3, and negative values become 0.
    turnDuration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.3f;
}

void PageView::scrollToPage(int index) { scrollToPage(index, turnDuration_); }

void PageView::scrollToPage(int index, float seconds) {
    if (pages_.empty()) return;
    startScroll(std::clamp(index, 0, int(pages_.size()) - 1), seconds);
}

void PageView::startScroll(int index, float seconds) {
    // The target counts as current from the start of the scroll, not from its end. endTouch()
    // relies on this when a scroll was caught midway.
    current_ = index;
    fromOffset_ = container_->getPosition();
    toOffset_ = offsetForPage(index);
    elapsed_ = 0;
    duration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    animating_ = true;
    // Finishes within this call, callback included, and so keeps update() from dividing by a zero
    // duration.
    if (duration_ <= 0) {
        finishScroll();
        return;
    }
    scheduleUpdate();
}

void PageView::update(float dt) {
    // removeAllPages() clears animating_ without unscheduling, so the next tick ends the updates
    // here.
    if (!animating_) {
        unscheduleUpdate();
        return;
    }
    elapsed_ += dt;
    const float t = std::min(1.0f, elapsed_ / duration_);
    // At half the time, t = 0.5 gives e = 0.75, three quarters of the way.
    const float e = 1 - (1 - t) * (1 - t); // ease out: fast start, gentle stop
    container_->setPosition(fromOffset_ + (toOffset_ - fromOffset_) * e);
    if (t >= 1) finishScroll();
}

void PageView::finishScroll() {
    container_->setPosition(toOffset_);
    animating_ = false;
    unscheduleUpdate();
    // The callback may drop the last other reference to this view, so an extra one is held until
    // it returns. The scroll state is already cleared by then, which lets the callback start
    // another scroll.
    retain();
    if (pageCallback_) pageCallback_(this, EventType::TurningCompleted);
    release();
}

// ---- touches ----

void PageView::startTouch(Touch* t) {
    followId_ = t->getId();
    dragging_ = false;
    touchStart_ = t->getLocation();
    if (animating_) {
        // Catch the pages where they are; the release decides where they go.
        animating_ = false;
        unscheduleUpdate();
    }
    // Read after a running scroll has stopped, because moveTouch() adds the finger's whole
    // movement to this point each time.
    offsetAtStart_ = container_->getPosition();
}

void PageView::moveTouch(Touch* t, Widget* sender) {
    if (t->getId() != followId_ || pages_.empty()) return;
    const Vec2 moved = t->getLocation() - touchStart_;
    if (!dragging_) {
        // Only movement along the paging axis counts, so a finger sliding across it does not take
        // the touch from the pressed widget.
        if (std::fabs(axis(moved)) <= kDragSlop) return;
        dragging_ = true;
        // From here the touch turns pages, so the widget it began on gives up its press. sender is
        // null when the view received the touch itself.
        if (sender) sender->cancelCurrentTouch();
    }
    // Follow the finger along the axis; past the first and last page only a little.
    Vec2 off = offsetAtStart_;
    if (direction_ == Direction::Horizontal) off.x += moved.x;
    else off.y += moved.y;
    const Vec2 first = offsetForPage(0), last = offsetForPage(int(pages_.size()) - 1);
    const float slack = (direction_ == Direction::Horizontal ? contentSize_.width : contentSize_.height) / 4;
    // Horizontal offsets fall from 0 as the index grows and vertical ones rise, hence the swapped
    // bounds below. Three pages 400 wide allow x from -900 to 100.
    if (direction_ == Direction::Horizontal) off.x = std::clamp(off.x, last.x - slack, first.x + slack);
    else off.y = std::clamp(off.y, first.y - slack, last.y + slack);
    container_->setPosition(off);
}

void PageView::endTouch(Touch* t) {
    if (t->getId() != followId_) return;
    // A value of -1 means no finger is followed, which lets the next touch in.
    followId_ = -1;
    if (pages_.empty()) {
        dragging_ = false;
        return;
    }
    const bool wasDragging = dragging_;
    dragging_ = false;
    // How far the pages moved from the page that was shown, in "next page" terms: horizontal
    // pages advance when the finger goes left, vertical ones when it goes up.
    const Vec2 shown = offsetForPage(current_);
    const Vec2 d = container_->getPosition() - shown;
    // With pages 600 wide and page 1 at rest at x = -600, a release at x = -720 gives an advance
    // of 120; against a threshold of 100 that turns to page 2.
    const float advance = direction_ == Direction::Horizontal ? -d.x : d.y;
    int target = current_;
    if (wasDragging && advance >= getScrollThreshold()) target = current_ + 1;
    else if (wasDragging && advance <= -getScrollThreshold()) target = current_ - 1;
    // Beyond the first or last page the target is the current page again, so the scroll below
    // brings the strip back.
    target = std::clamp(target, 0, int(pages_.size()) - 1);
    // Without a drag the strip can still be off its place when startTouch() caught a running
    // scroll; that case goes on to complete the turn.
    if (!wasDragging && container_->getPosition() == offsetForPage(current_)) return; // a tap
    startScroll(target, turnDuration_);
}

bool PageView::onTouchBegan(Touch* t) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !isRunning()) return false;
    if (followId_ == t->getId()) return true; // already following it through a widget
    // While one finger is followed a second one is turned away, so the two cannot pull at the same
    // offset.
    if (followId_ >= 0 || !hitTest(t->getLocation())) return false;
    startTouch(t);
    return true;
}

void PageView::onTouchMoved(Touch* t) { moveTouch(t, nullptr); }
void PageView::onTouchEnded(Touch* t) { endTouch(t); }
// A cancelled touch settles like a release, so the strip is not left between two pages.
void PageView::onTouchCancelled(Touch* t) { endTouch(t); }

// Lets a swipe begin on another widget: its touch phases run through the same three steps as the
// view's own, and sender is passed along so that moveTouch() can cancel the press.
void PageView::interceptTouch(TouchEventType phase, Widget* sender, Touch* t) {
    if (!enabled_ || !touchEnabled_) return;
    switch (phase) {
    case TouchEventType::Began:
        if (followId_ < 0 && hitTest(t->getLocation())) startTouch(t);
        break;
    case TouchEventType::Moved: moveTouch(t, sender); break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled: endTouch(t); break;
    }
}

} // namespace eng::ui
