#pragma once
// Keyboard and pad focus over the buttons of the topmost screen.
//
// Candidates are found the way a touch finds its listener: node touch listeners in dispatch
// order, topmost first. A focusable widget (see Widget::isFocusable) or a listener marked
// focusable whose centre a touch would reach is a candidate; a swallowing listener that is
// neither (a modal mask, a screen that takes every touch) ends the search, so only the
// topmost screen's buttons take focus. Candidates are ordered as text is read: rows from the
// top, left to right within a row.
//
// While focus is shown, a frame is drawn round the target (the director's overlay, which is
// no part of the scene). It shows from the first key or pad action and hides when a finger or
// the mouse touches the screen. Pressing the target is a touch at its centre (InputMapper),
// so a press does exactly what a finger would.
#include "engine/Types.h"

#include <functional>
#include <optional>
#include <vector>

namespace eng {
class DrawNode;
class EventDispatcher;
class Node;
} // namespace eng

namespace eng::ui {

/// Every change of focus. Values are stored in recordings: never renumber.
enum class FocusAction { Show = 1, Hide = 2, Left = 3, Right = 4, Up = 5, Down = 6, Next = 7, Previous = 8 };
constexpr bool isFocusAction(int v) { return v >= int(FocusAction::Show) && v <= int(FocusAction::Previous); }

struct FocusTarget {
    Node* node = nullptr;
    Rect box; ///< world design points
    Vec2 centre() const { return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}; }
};

class FocusNavigator {
public:
    /// `ownTouchIds`: touches that come from the keyboard or pad and leave the focus shown.
    explicit FocusNavigator(std::vector<int> ownTouchIds = {});
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// The topmost screen's candidates, in reading order.
    std::vector<FocusTarget> candidates() const;
    /// Where focus stands: the target last chosen while it is still a candidate, otherwise the
    /// candidate nearest to where focus last stood (the first in reading order when it never
    /// stood anywhere). Empty without candidates. Changes nothing.
    std::optional<FocusTarget> target() const;

    /// Every change of focus goes through here, so that a replay can repeat it. Show and Hide
    /// the frame; a move first shows a hidden focus, then goes to the nearest candidate that
    /// way (Next and Previous: in reading order, wrapping). A move with nowhere to go turns
    /// the page of a paged view that holds the target, when there is one that way.
    void perform(FocusAction a);
    bool isShown() const { return shown_; }
    /// Told of every action performed.
    void setActionObserver(std::function<void(FocusAction)> fn) { observer_ = std::move(fn); }

private:
    void choose(Node* node, Vec2 centre);
    bool turnPage(FocusAction a, const FocusTarget& from);
    void installFrame();

    std::vector<int> ownTouchIds_;
    Node* chosen_ = nullptr; ///< retained
    Vec2 lastCentre_;
    bool hasLast_ = false;
    bool shown_ = false;
    DrawNode* frame_ = nullptr;
    EventDispatcher* events_ = nullptr;
    int observerHandle_ = 0;
    std::function<void(FocusAction)> observer_;
};

} // namespace eng::ui
