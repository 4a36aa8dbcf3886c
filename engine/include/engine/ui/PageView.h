#pragma once
// A paged scroll view. Pages sit side by side (horizontal: page 0 at the left) or stacked
// (vertical: page 0 at the top); the view shows one page at a time, clipped to its box.
// A drag along the paging axis moves the pages with the finger; on release the view turns to
// the neighbouring page when the drag covered the turn threshold, otherwise it settles back.
// Every settle, after a drag or a scrollToPage, reports TurningCompleted.
//
// Touches that start on a widget inside a page also reach the view (see
// Widget::setPropagateTouchEvents); once the finger moves more than a few points along the
// paging axis the view takes the touch over and the widget's touch ends as canceled.
#include "engine/ui/Layout.h"

#include <functional>
#include <vector>

namespace eng {
class ClippingNode;
class DrawNode;
} // namespace eng

namespace eng::ui {

class PageView : public Layout {
public:
    enum class Direction { Horizontal, Vertical };
    enum class EventType { TurningCompleted };
    using PageViewCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create() { return createWithInit<PageView>(); }
    ~PageView() override;
    bool init() override;

    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    void setContentSize(const Size& s) override;

    /// Appends a page (the view keeps a reference and sizes the page to itself).
    void addPage(Node* page);
    /// Inserts at `index` (clamped to 0..count); later pages move up one index.
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Node*>& getPages() const { return pages_; }
    Node* getPage(int index) const;
    int getPageCount() const { return int(pages_.size()); }

    /// The page shown (or being scrolled to); -1 without pages.
    int getCurrentPageIndex() const { return pages_.empty() ? -1 : current_; }
    /// Shows a page at once, without animation or event.
    void setCurrentPageIndex(int index);
    /// Scrolls to a page over the turn duration, then reports TurningCompleted.
    void scrollToPage(int index);
    void scrollToPage(int index, float seconds);
    /// Seconds a turn takes (default 0.3).
    void setTurnDuration(float seconds);
    float getTurnDuration() const { return turnDuration_; }
    /// Drag distance along the paging axis that turns the page (default a sixth of the view).
    void setCustomScrollThreshold(float points) { threshold_ = points; }
    float getScrollThreshold() const;
    bool isScrolling() const { return animating_; }
    bool isDragging() const { return dragging_; }

    using Node::addEventListener;
    void addEventListener(PageViewCallback cb) { pageCallback_ = std::move(cb); }

    bool isClippingEnabled() const override { return true; }
    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;
    /// Touches of widgets inside the pages (called by Widget).
    void interceptTouch(TouchEventType phase, Widget* sender, Touch* t);

    void update(float dt) override;

private:
    void layoutPages();
    /// Container offset that shows page `index`.
    Vec2 offsetForPage(int index) const;
    float axis(const Vec2& v) const { return direction_ == Direction::Horizontal ? v.x : v.y; }
    void startTouch(Touch* t);
    void moveTouch(Touch* t, Widget* sender);
    void endTouch(Touch* t);
    void startScroll(int index, float seconds);
    void finishScroll();

    Direction direction_ = Direction::Horizontal;
    ClippingNode* clip_ = nullptr;
    DrawNode* stencil_ = nullptr;
    Node* container_ = nullptr;
    std::vector<Node*> pages_;
    int current_ = 0;
    float turnDuration_ = 0.3f;
    float threshold_ = 0;
    PageViewCallback pageCallback_;

    // The finger being followed (own or from a widget inside).
    int followId_ = -1;
    bool dragging_ = false;
    Vec2 touchStart_;
    Vec2 offsetAtStart_;

    bool animating_ = false;
    Vec2 fromOffset_, toOffset_;
    float elapsed_ = 0, duration_ = 0;
};

} // namespace eng::ui
