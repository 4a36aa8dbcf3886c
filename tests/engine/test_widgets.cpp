// UI widgets under real touch dispatch: button events and looks, nine-slice, loading bars,
// page views turning on swipes and on request.
#include "EngineFixture.h"

#include "engine/Event.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"

#include <cmath>

using namespace eng;
using namespace eng::ui;

namespace {

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        addFrame("btn.png", 30, 30);
        addFrame("btn_down.png", 30, 30);
        addFrame("bar.png", 200, 20);
    }
    void addFrame(const std::string& name, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(size_t(w) * h * 4, 255);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(Texture2D::createWithImage(img, name)), name);
    }
    /// A 30 x 30 button centred at (100, 100) that records its events.
    Button* makeButton(std::vector<TouchEventType>& got) {
        Button* b = Button::create("btn.png", "btn_down.png", "", TextureResType::Plist);
        b->setPosition(100, 100);
        b->addTouchEventListener([&got](Ref*, TouchEventType t) { got.push_back(t); });
        scene->addChild(b);
        return b;
    }
    EventDispatcher* input() { return director()->getEventDispatcher(); }
    void swipe(int id, Vec2 from, Vec2 to, int steps = 5) {
        input()->dispatchTouchBegan(id, from);
        for (int i = 1; i <= steps; ++i) input()->dispatchTouchMoved(id, from + (to - from) * (float(i) / steps));
        input()->dispatchTouchEnded(id, to);
    }
};

using T = TouchEventType;

} // namespace

TEST_F(WidgetTest, ButtonEndsOnlyWhenReleasedInside) {
    std::vector<T> got;
    Button* b = makeButton(got);
    input()->dispatchTouchBegan(0, {100, 100});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->shownPicture(), 1);
    input()->dispatchTouchEnded(0, {105, 95});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Ended}));
    EXPECT_EQ(b->shownPicture(), 0);

    // Dragged off and released outside: canceled, never ended.
    got.clear();
    input()->dispatchTouchBegan(1, {100, 100});
    input()->dispatchTouchMoved(1, {200, 100});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->shownPicture(), 0);
    input()->dispatchTouchEnded(1, {200, 100});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Moved, T::Canceled}));

    // Off and back on before release still ends.
    got.clear();
    input()->dispatchTouchBegan(2, {100, 100});
    input()->dispatchTouchMoved(2, {200, 100});
    input()->dispatchTouchMoved(2, {101, 101});
    input()->dispatchTouchEnded(2, {101, 101});
    EXPECT_EQ(got.back(), T::Ended);

    // A touch that starts outside is not the button's.
    got.clear();
    input()->dispatchTouchBegan(3, {300, 300});
    input()->dispatchTouchMoved(3, {100, 100});
    input()->dispatchTouchEnded(3, {100, 100});
    EXPECT_TRUE(got.empty());

    // A system cancel is a cancel.
    input()->dispatchTouchBegan(4, {100, 100});
    input()->dispatchTouchCancelled(4, {100, 100});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Canceled}));
}

TEST_F(WidgetTest, DisabledButtonGetsNoEventsAndLetsTheTouchThrough) {
    std::vector<T> got;
    int below = 0;
    Node* floor = Node::create();
    floor->setContentSize({720, 1280});
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&below](Touch*) { ++below; return true; };
    floor->addEventListener(l);
    scene->addChild(floor, -1);
    Button* b = makeButton(got);

    b->setEnabled(false);
    EXPECT_EQ(b->shownPicture(), 0);     // no disabled picture: the normal one...
    EXPECT_TRUE(b->isDrawnGreyForDisabled()); // ...in grey
    input()->dispatchTouchBegan(0, {100, 100});
    input()->dispatchTouchEnded(0, {100, 100});
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(below, 1);

    // Enabled, it swallows what it claims.
    b->setEnabled(true);
    input()->dispatchTouchBegan(1, {100, 100});
    input()->dispatchTouchEnded(1, {100, 100});
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(below, 1);
    // Not swallowing, both hear it.
    b->setSwallowTouches(false);
    input()->dispatchTouchBegan(2, {100, 100});
    input()->dispatchTouchEnded(2, {100, 100});
    EXPECT_EQ(below, 2);

    // Disabling mid-press cancels the press.
    got.clear();
    input()->dispatchTouchBegan(3, {100, 100});
    b->setEnabled(false);
    input()->dispatchTouchEnded(3, {100, 100});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Canceled}));
    // Invisible buttons take nothing.
    got.clear();
    b->setEnabled(true);
    b->setVisible(false);
    input()->dispatchTouchBegan(4, {100, 100});
    EXPECT_TRUE(got.empty());
}

TEST_F(WidgetTest, SizedButtonDrawsNineSlicesWithCornersKept) {
    Button* b = Button::create("btn.png", "", "", TextureResType::Plist);
    EXPECT_EQ(b->getContentSize(), Size(30, 30));
    EXPECT_EQ(b->buildQuads(Affine{}).size(), 1u);
    b->setContentSize({300, 90});
    b->setCapInsets(10, 10, 10, 10);
    std::vector<Quad> q = b->buildQuads(Affine{});
    ASSERT_EQ(q.size(), 9u);
    // Bottom-left corner piece keeps 10 x 10; the middle stretches to 280 x 70.
    EXPECT_FLOAT_EQ(q[0].br.x - q[0].bl.x, 10);
    EXPECT_FLOAT_EQ(q[0].tl.y - q[0].bl.y, 10);
    EXPECT_FLOAT_EQ(q[4].br.x - q[4].bl.x, 280);
    EXPECT_FLOAT_EQ(q[4].tl.y - q[4].bl.y, 70);
    EXPECT_FLOAT_EQ(q[8].tr.x, 300);
    EXPECT_FLOAT_EQ(q[8].tr.y, 90);
    // The middle piece samples the middle third of the picture.
    EXPECT_NEAR(q[4].br.u - q[4].bl.u, 10.0f / 30.0f, 1e-5);
    // Smaller than its insets: the margins shrink, nothing turns inside out.
    b->setContentSize({12, 12});
    for (const Quad& p : b->buildQuads(Affine{})) {
        EXPECT_GE(p.br.x, p.bl.x);
        EXPECT_GE(p.tl.y, p.bl.y);
    }
}

TEST_F(WidgetTest, LoadingBarShowsItsShareOfThePicture) {
    LoadingBar* bar = LoadingBar::create("bar.png", TextureResType::Plist, 37);
    ASSERT_EQ(bar->getContentSize(), Size(200, 20));
    std::vector<Quad> q = bar->buildQuads(Affine{});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].bl.x, 0);
    EXPECT_FLOAT_EQ(q[0].br.x, 74); // 37 % of 200
    EXPECT_NEAR(q[0].br.u - q[0].bl.u, 0.37f, 1e-5);
    EXPECT_FLOAT_EQ(q[0].tl.y - q[0].bl.y, 20);

    bar->setDirection(LoadingBar::Direction::Right);
    q = bar->buildQuads(Affine{});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].bl.x, 126);
    EXPECT_FLOAT_EQ(q[0].br.x, 200);
    EXPECT_NEAR(q[0].bl.u, 0.63f, 1e-5);

    bar->setPercent(0);
    EXPECT_TRUE(bar->buildQuads(Affine{}).empty());
    bar->setPercent(250);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->setPercent(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
}

TEST_F(WidgetTest, PageViewTurnsOnASwipeAndReportsTheTurn) {
    PageView* pv = PageView::create();
    pv->setContentSize({720, 1280});
    pv->setTurnDuration(0.5f);
    for (int i = 0; i < 3; ++i) pv->addPage(Layout::create());
    std::vector<int> turns;
    pv->addEventListener([&](Ref*, PageView::EventType) { turns.push_back(pv->getCurrentPageIndex()); });
    scene->addChild(pv);

    swipe(0, {600, 600}, {300, 600}); // finger to the left: the next page
    EXPECT_TRUE(pv->isScrolling());
    EXPECT_TRUE(turns.empty()); // reported when the turn completes
    director()->step(40);       // 0.5 s and a little
    EXPECT_FALSE(pv->isScrolling());
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, std::vector<int>{1});
    EXPECT_FLOAT_EQ(pv->getPage(1)->convertToWorldSpace({0, 0}).x, 0);

    // A short drag settles back on the same page.
    swipe(1, {400, 600}, {370, 600});
    director()->step(40);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    // Past the last page it stays on the last page.
    swipe(2, {600, 600}, {100, 600});
    director()->step(40);
    swipe(3, {600, 600}, {100, 600});
    director()->step(40);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);

    // Asked to, it scrolls over the turn duration and reports once.
    turns.clear();
    pv->scrollToPage(0);
    director()->step(10);
    EXPECT_TRUE(turns.empty());
    director()->step(30);
    EXPECT_EQ(turns, std::vector<int>{0});
    // A tap is no turn.
    turns.clear();
    input()->dispatchTouchBegan(4, {300, 300});
    input()->dispatchTouchEnded(4, {300, 300});
    director()->step(40);
    EXPECT_TRUE(turns.empty());
}

TEST_F(WidgetTest, VerticalPagesRunTopDownAndInsertingKeepsThePageShown) {
    PageView* pv = PageView::create();
    pv->setDirection(PageView::Direction::Vertical);
    pv->setContentSize({720, 1280});
    pv->setTurnDuration(0);
    for (int c = 1; c <= 5; ++c) {
        Layout* page = Layout::create();
        page->setTag(c);
        pv->insertPage(page, 0); // chapter 5 ends up at index 0, on top
    }
    EXPECT_EQ(pv->getPage(0)->getTag(), 5);
    EXPECT_EQ(pv->getPage(4)->getTag(), 1);
    pv->setCurrentPageIndex(4);
    scene->addChild(pv);
    EXPECT_FLOAT_EQ(pv->getPage(4)->convertToWorldSpace({0, 0}).y, 0);
    // Chapter 2 sits above chapter 1: dragging the finger down brings it in.
    swipe(0, {360, 900}, {360, 300});
    EXPECT_EQ(pv->getCurrentPageIndex(), 3);
    EXPECT_FLOAT_EQ(pv->getPage(3)->convertToWorldSpace({0, 0}).y, 0);
    // A page inserted before the shown one does not move the view.
    Layout* extra = Layout::create();
    pv->insertPage(extra, 0);
    EXPECT_EQ(pv->getCurrentPageIndex(), 4);
    EXPECT_EQ(pv->getPage(4)->getTag(), 2);
}

TEST_F(WidgetTest, SwipeStartingOnAButtonTurnsThePageAndCancelsTheButton) {
    PageView* pv = PageView::create();
    pv->setContentSize({720, 800});
    pv->setTurnDuration(0);
    std::vector<T> got;
    for (int i = 0; i < 2; ++i) {
        Layout* page = Layout::create();
        Button* b = Button::create("btn.png", "", "", TextureResType::Plist);
        b->setPosition(360, 400);
        if (i == 0) b->addTouchEventListener([&got](Ref*, T t) { got.push_back(t); });
        page->addChild(b);
        pv->addPage(page);
    }
    scene->addChild(pv);
    swipe(0, {360, 400}, {60, 400});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Canceled}));
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);

    // The first page's button is now outside the view: touching where it would be is nothing.
    got.clear();
    input()->dispatchTouchBegan(1, {360 - 720 + 700, 400});
    input()->dispatchTouchEnded(1, {360 - 720 + 700, 400});
    EXPECT_TRUE(got.empty());

    // A tap on a button in a page still presses it.
    pv->setCurrentPageIndex(0);
    input()->dispatchTouchBegan(2, {360, 400});
    input()->dispatchTouchEnded(2, {362, 401});
    EXPECT_EQ(got, (std::vector<T>{T::Began, T::Ended}));
}

TEST_F(WidgetTest, NonSwallowingPageViewPassesTouchesOn) {
    int below = 0;
    Node* floor = Node::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&below](Touch*) { ++below; return true; };
    floor->addEventListener(l);
    scene->addChild(floor, -1);
    PageView* pv = PageView::create();
    pv->setContentSize({720, 1280});
    pv->addPage(Layout::create());
    scene->addChild(pv);
    input()->dispatchTouchBegan(0, {10, 10});
    input()->dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(below, 0);
    pv->setSwallowTouches(false);
    input()->dispatchTouchBegan(1, {10, 10});
    input()->dispatchTouchEnded(1, {10, 10});
    EXPECT_EQ(below, 1);
    pv->setTouchEnabled(false);
    swipe(2, {600, 600}, {100, 600});
    EXPECT_FALSE(pv->isScrolling());
}

TEST_F(WidgetTest, PageViewClipsByCuttingUprightPicturesAndByTheStencilWhatIsTurned) {
    // One picture on the shown page. Upright, it is cut to the box: no mask draw, whether the
    // box covers the screen or not, including while a page turns. Turned, it cannot be cut:
    // the stencil clips it, a mask draw before it, unless the box covers the screen.
    struct Case {
        const char* how;
        Size size;
        Vec2 at;
        float turn;
        int drawCalls;
    } cases[] = {
        {"the whole screen", {720, 1280}, {0, 0}, 0, 1},
        {"larger than the screen", {800, 1400}, {-40, -60}, 0, 1},
        {"a box inside the screen", {400, 400}, {100, 100}, 0, 1},
        {"the screen's size moved off it", {720, 1280}, {0, 100}, 0, 1},
        {"a turned picture in a box", {400, 400}, {100, 100}, 30, 2},
        {"a turned picture, the whole screen", {720, 1280}, {0, 0}, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PageView* pv = PageView::create();
        pv->setContentSize(c.size);
        pv->setPosition(c.at);
        for (int i = 0; i < 2; ++i) {
            Layout* page = Layout::create();
            ImageView* pic = ImageView::create("bar.png", TextureResType::Plist);
            pic->setPosition({200, 200});
            pic->setRotation(c.turn);
            page->addChild(pic);
            pv->addPage(page);
        }
        scene->addChild(pv);
        director()->step(1);
        EXPECT_EQ(device.stats().drawCalls, c.drawCalls);
        pv->scrollToPage(1);
        director()->step(3);
        EXPECT_EQ(device.stats().drawCalls, c.drawCalls) << "mid-turn";
        pv->removeFromParent();
    }
}
