/*
 * Moves a visible focus among touchable nodes for players using keys or a pad. perform takes an
 * action, asks candidates which nodes a touch could reach now, lets target settle where focus
 * stands, and then picks a neighbour or turns a page. The list is never stored: it is rebuilt from
 * the dispatcher's listeners for each action and each drawn frame, so focus follows scene changes.
 * Between calls only the chosen node, its last centre and the shown flag remain. A touch from
 * outside hides the frame, which is a draw node installed as the director's overlay.
 */
#include "engine/ui/FocusNavigator.h"

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {

// The upright box round the node's four transformed corners. All four are needed because rotation
// can make any of them the extreme: a 100 by 40 node turned by 90 degrees gives a 40 by 100 box.
Rect worldBox(const Node* n) {
    const Affine t = n->getNodeToWorldTransform();
    const Size s = n->getContentSize();
    const Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

/// The frame round the focused target, drawn from the navigator's state as each frame is drawn.
class FocusFrame : public DrawNode {
public:
    static FocusFrame* create(const FocusNavigator* nav) {
        auto* f = new FocusFrame();
        f->nav_ = nav;
        f->init();
        f->autorelease();
        // Above anything the scene lifts with a global depth of its own.
        f->setGlobalZOrder(1e6f);
        return f;
    }
    // Called by the dying navigator, since another holder of a reference may keep the frame alive
    // longer; draw then shows nothing.
    void forget() { nav_ = nullptr; }
    void draw(const Affine& t) override {
        // Comes before the early returns, so a hidden frame keeps no shapes from the last draw.
        clear();
        if (!nav_ || !nav_->isShown()) return;
        const std::optional<FocusTarget> target = nav_->target();
        if (!target) return;
        const Rect& b = target->box;
        const Size screen = Director::getInstance()->getWinSize();
        // A dark rim outside a bright one: visible on light and dark art alike, and kept on the
        // screen for a button that runs off its edge.
        auto ring = [&](float inset, float width, const Color4F& c) {
            // The inner edge lies inset away from the box, held back so that the bar still fits.
            // With inset 4 and width 5, a box starting at x 2 gives max(-2, 5) = 5, and the bar
            // covers 0 to 5.
            const float x0 = std::max(b.getMinX() - inset, width), y0 = std::max(b.getMinY() - inset, width);
            const float x1 = std::min(b.getMaxX() + inset, screen.width - width);
            const float y1 = std::min(b.getMaxY() + inset, screen.height - width);
            // The two horizontal bars include the corners and the upright ones fit between them,
            // so the translucent colour is not laid twice.
            drawSolidRect({x0 - width, y0 - width}, {x1 + width, y0}, c);
            drawSolidRect({x0 - width, y1}, {x1 + width, y1 + width}, c);
            drawSolidRect({x0 - width, y0}, {x0, y1}, c);
            drawSolidRect({x1, y0}, {x1 + width, y1}, c);
        };
        // Away from the screen edges the dark ring covers 9 to 12 units outside the box and the
        // bright one 4 to 9, so they meet without a gap.
        ring(9, 3, Color4F{0.05f, 0.05f, 0.1f, 0.75f});
        ring(4, 5, Color4F{1.0f, 0.84f, 0.2f, 1.0f});
        DrawNode::draw(t);
    }

private:
    const FocusNavigator* nav_ = nullptr;
};

/// Outside a clipping layout that holds `n` (a page view showing another page).
bool clippedOut(const Node* n, Vec2 world) {
    for (const Node* p = n->getParent(); p; p = p->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(p);
        if (!layout || !layout->isClippingEnabled()) continue;
        // The point is tested in the layout's own space, which also holds for turned or scaled
        // layouts.
        const Vec2 local = layout->convertToNodeSpace(world);
        const Size& s = layout->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return true;
    }
    return false;
}

bool onScreen(Vec2 p) {
    const Size s = Director::getInstance()->getWinSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// World y grows upwards, so Up is positive. The vectors have length 1, which lets perform read
// distances straight from its products.
Vec2 directionOf(FocusAction a) {
    switch (a) {
    case FocusAction::Left: return {-1, 0};
    case FocusAction::Right: return {1, 0};
    case FocusAction::Up: return {0, 1};
    case FocusAction::Down: return {0, -1};
    default: return {};
    }
}

} // namespace

// Touches whose ids are in ownTouchIds do not hide the frame. The observer captures this, so the
// destructor has to remove it.
FocusNavigator::FocusNavigator(std::vector<int> ownTouchIds) : ownTouchIds_(std::move(ownTouchIds)) {
    events_ = Director::getInstance()->getEventDispatcher();
    // A finger or the mouse on the screen hides the frame: the player has left the keys.
    observerHandle_ = events_->addInputObserver([this](const InputEvent& e) {
        if (e.kind != InputEvent::Kind::TouchBegan) return;
        if (std::find(ownTouchIds_.begin(), ownTouchIds_.end(), e.id) != ownTouchIds_.end()) return;
        shown_ = false;
    });
    frame_ = FocusFrame::create(this);
    frame_->retain();
    installFrame();
}

FocusNavigator::~FocusNavigator() {
    static_cast<FocusFrame*>(frame_)->forget();
    if (directorExists()) {
        Director* d = Director::getInstance();
        // events_ is used only if it is still the current dispatcher; after the director was made
        // anew the old pointer must not be followed.
        if (d->getEventDispatcher() == events_) events_->removeInputObserver(observerHandle_);
        if (d->getOverlay() == frame_) d->setOverlay(nullptr);
    }
    frame_->release();
    if (chosen_) chosen_->release();
}

void FocusNavigator::installFrame() {
    // A director made anew (tests) has lost the overlay.
    Director* d = Director::getInstance();
    if (d->getOverlay() != frame_) d->setOverlay(frame_);
}

// Lists the nodes whose centre a touch would reach, in reading order. Listeners are walked from
// the top down, each being tested against the swallowing ones already passed and only then added
// to them, as it would otherwise cover itself.
std::vector<FocusTarget> FocusNavigator::candidates() const {
    std::vector<FocusTarget> found;
    if (!directorExists()) return found;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // Swallowing widgets above: a candidate under one of them is not reached by a touch.
    std::vector<const Widget*> covering;
    std::vector<Rect> coveringBoxes;
    for (EventListenerTouchOneByOne* l : events->nodeTouchListenersInOrder()) {
        Node* node = l->getAssociatedNode();
        if (!node) continue;
        auto* widget = dynamic_cast<Widget*>(node);
        // Tells the widget's built-in listener from an extra one attached to the same node; only
        // the former follows the widget's own enabled state and hit test.
        const bool widgetOwn = widget && widget->getTouchListener() == l;
        const bool focusable = widgetOwn ? widget->isFocusable() : l->isFocusable();
        if (widgetOwn && (!widget->isEnabled() || !widget->isTouchEnabled())) continue; // touches pass through
        Rect box = worldBox(node);
        // A plain listener may name a smaller active area than its node. Without an area it
        // neither takes focus nor covers what is below.
        if (!widgetOwn && l->focusArea) {
            const std::optional<Rect> area = l->focusArea();
            if (!area) continue; // takes no touches now
            box = *area;
        }
        if (focusable && box.size.width > 0 && box.size.height > 0) {
            // The centre alone decides: a half-covered button still counts while its middle is
            // free.
            const Vec2 c{box.getMidX(), box.getMidY()};
            bool reached = onScreen(c) && (widgetOwn ? widget->hitTest(c) : !clippedOut(node, c));
            for (const Widget* w : covering) reached = reached && !w->hitTest(c);
            for (const Rect& r : coveringBoxes) reached = reached && !r.containsPoint(c);
            if (reached) found.push_back({node, box});
        }
        if (!l->isSwallowTouches()) continue;
        // A widget covers by its hit test, a focusable plain listener by its box.
        if (widgetOwn) covering.push_back(widget);
        else if (focusable) coveringBoxes.push_back(box);
        else break; // takes every touch: nothing below belongs to the topmost screen
    }
    // Reading order: rows from the top, left to right within a row.
    std::stable_sort(found.begin(), found.end(),
                     [](const FocusTarget& a, const FocusTarget& b) { return a.box.getMidY() > b.box.getMidY(); });
    std::vector<FocusTarget> ordered;
    size_t rowStart = 0;
    // Runs one step past the end to close the last row. A row lasts while centres stay within half
    // the smaller height of its first member: with heights of 40, centres at 300 and 290 share a
    // row, and 250 starts a new one.
    for (size_t i = 0; i <= found.size(); ++i) {
        const bool newRow = i == found.size() ||
                            (i > rowStart && std::abs(found[i].box.getMidY() - found[rowStart].box.getMidY()) >
                                                 0.5f * std::min(found[i].box.size.height, found[rowStart].box.size.height));
        if (!newRow) continue;
        std::stable_sort(found.begin() + long(rowStart), found.begin() + long(i),
                         [](const FocusTarget& a, const FocusTarget& b) { return a.box.getMidX() < b.box.getMidX(); });
        ordered.insert(ordered.end(), found.begin() + long(rowStart), found.begin() + long(i));
        rowStart = i;
    }
    return ordered;
}

// Prefers the chosen node while it is still reachable, then the candidate nearest to the last
// centre, and before any choice the first in reading order. Empty when nothing can take focus.
std::optional<FocusTarget> FocusNavigator::target() const {
    const std::vector<FocusTarget> all = candidates();
    if (all.empty()) return std::nullopt;
    // chosen_ is retained, so its address cannot be reused by a new node and match by accident.
    for (const FocusTarget& t : all)
        if (t.node == chosen_) return t;
    if (!hasLast_) return all.front();
    const FocusTarget* best = &all.front();
    float bestDistance = INFINITY;
    for (const FocusTarget& t : all) {
        const float d = t.centre().distance(lastCentre_);
        // Strictly less, so of two equally near candidates the earlier in reading order wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = &t;
        }
    }
    return *best;
}

// The new node is retained before the old one is released. If the node is unchanged only the
// centre is refreshed, as it may have moved.
void FocusNavigator::choose(Node* node, Vec2 centre) {
    if (node != chosen_) {
        if (node) node->retain();
        if (chosen_) chosen_->release();
        chosen_ = node;
    }
    lastCentre_ = centre;
    hasLast_ = true;
}

// Only the nearest page view above the node is asked. It refuses a direction across its axis, a
// turn during scrolling and a step past either end, such as Left on page 0, and an outer page view
// is not tried.
bool FocusNavigator::turnPage(FocusAction a, const FocusTarget& from) {
    for (Node* p = from.node->getParent(); p; p = p->getParent()) {
        auto* pages = dynamic_cast<PageView*>(p);
        if (!pages) continue;
        const bool vertical = pages->getDirection() == PageView::Direction::Vertical;
        int step = 0;
        // Vertical pages stack downwards from page 0, horizontal ones run to the right.
        if (vertical && (a == FocusAction::Up || a == FocusAction::Down)) step = a == FocusAction::Down ? 1 : -1;
        if (!vertical && (a == FocusAction::Left || a == FocusAction::Right)) step = a == FocusAction::Right ? 1 : -1;
        if (step == 0) return false;
        const int next = pages->getCurrentPageIndex() + step;
        if (pages->isScrolling() || next < 0 || next >= pages->getPageCount()) return false;
        pages->scrollToPage(next);
        return true;
    }
    return false;
}

void FocusNavigator::perform(FocusAction a) {
    // The observer hears of each action first, Hide included, while the state is still the old
    // one.
    if (observer_) observer_(a);
    installFrame();
    if (a == FocusAction::Hide) {
        shown_ = false;
        return;
    }
    const std::vector<FocusTarget> all = candidates();
    const std::optional<FocusTarget> from = target();
    // Kept before the flag is set, because the first action after hiding must not move focus.
    const bool wasShown = shown_;
    shown_ = true;
    if (!from) return;
    // Makes a fallback pick the real choice, so the moves below start from the node that was
    // framed.
    choose(from->node, from->centre());
    // The first action only shows where focus stands.
    if (a == FocusAction::Show || !wasShown) return;
    if (a == FocusAction::Next || a == FocusAction::Previous) {
        size_t i = 0;
        while (i < all.size() && all[i].node != from->node) ++i;
        const size_t n = all.size();
        // from is one of all, so n is at least 1. Adding n - 1 steps back without going below zero
        // in unsigned numbers: with 4 entries, 0 goes to 3.
        const size_t next = a == FocusAction::Next ? (i + 1) % n : (i + n - 1) % n;
        choose(all[next].node, all[next].centre());
        return;
    }
    const Vec2 dir = directionOf(a);
    const Vec2 c0 = from->centre();
    const FocusTarget* best = nullptr;
    float bestScore = INFINITY;
    for (const FocusTarget& t : all) {
        if (t.node == from->node) continue;
        const Vec2 v = t.centre() - c0;
        // The dot product is the distance ahead, the cross product the distance to the side. An
        // offset of (50, 120) when going Right is dropped, as twice 50 is less than 120.
        const float along = v.dot(dir), aside = std::abs(v.cross(dir));
        // Only what lies that way, within about 60 degrees of straight ahead.
        if (along < 1.0f || along * 2.0f < aside) continue;
        // Straight ahead beats a little nearer but off to the side.
        const float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    // A page turns only when no candidate lies that way. The choice stays as it is; once that node
    // is out of reach, target picks the one nearest to its centre.
    if (best) choose(best->node, best->centre());
    else turnPage(a, *from);
}

} // namespace eng::ui
