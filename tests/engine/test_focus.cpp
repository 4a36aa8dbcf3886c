// Keyboard and pad focus over the topmost screen's buttons, and the controls that stand for a
// finger: which buttons take focus, where moves go, presses as touches, the held finger.
#include "EngineFixture.h"

#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/InputMapper.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/Sprite.h"
#include "engine/ui/PageView.h"

#include <memory>

using namespace eng;
using namespace eng::ui;

namespace {

class FocusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = std::make_unique<InputMapper>();
    }
    void TearDown() override {
        input.reset();
        EngineTest::TearDown();
    }
    FocusNavigator& focus() { return input->focus(); }

    /// A 100 x 60 button centred at `at` on `parent`, counting its clicks.
    Button* button(Node* parent, Vec2 at, const std::string& name) {
        Button* b = Button::create();
        b->setContentSize(Size(100, 60));
        b->setPosition(at);
        b->setName(name);
        b->addTouchEventListener([this, name](Ref*, TouchEventType t) {
            if (t == TouchEventType::Ended) clicks.push_back(name);
            if (t == TouchEventType::Began) began.push_back(name);
        });
        parent->addChild(b);
        return b;
    }
    std::vector<std::string> names(const std::vector<FocusTarget>& ts) const {
        std::vector<std::string> out;
        for (const FocusTarget& t : ts) out.push_back(t.node->getName());
        return out;
    }
    std::string focused() const {
        const auto t = input->focus().target();
        return t ? t->node->getName() : "";
    }
    /// A full-screen layer whose listener takes every touch (a modal pop-up's mask).
    Node* modal(int z) {
        Layer* layer = Layer::create();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch* t) {
            maskTouches.push_back(t->getLocation());
            return true;
        };
        layer->addEventListener(l);
        scene->addChild(layer, z);
        return layer;
    }
    void press(Control c) {
        input->control(c, true);
        input->control(c, false);
    }

    std::unique_ptr<InputMapper> input;
    std::vector<std::string> clicks, began;
    std::vector<Vec2> maskTouches;
};

} // namespace

TEST_F(FocusTest, OnlyTheTopmostScreensReachableButtonsTakeFocusInReadingOrder) {
    button(scene, {600, 1200}, "settings");
    button(scene, {100, 1190}, "coins"); // the same row as settings, though a little lower
    button(scene, {360, 640}, "middle");
    Button* off = button(scene, {360, 500}, "disabled");
    off->setEnabled(false);
    Button* hidden = button(scene, {360, 400}, "hidden");
    hidden->setVisible(false);
    button(scene, {360, -200}, "offscreen");
    Button* covered = button(scene, {360, 100}, "covered");
    Button* cover = button(scene, {360, 100}, "cover"); // drawn above it, on the same spot
    cover->setFocusable(false);
    (void)covered;
    // A node whose listener says it is a button; another that only watches.
    Sprite* level = Sprite::create();
    level->setContentSize(Size(80, 80));
    level->setPosition(200, 800);
    level->setName("level");
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->setFocusable(true);
    level->addEventListener(l);
    scene->addChild(level);
    EXPECT_EQ(names(focus().candidates()), (std::vector<std::string>{"coins", "settings", "level", "middle"}));

    // A pop-up: its mask takes every touch, so only its own buttons are reachable.
    Node* popup = modal(10);
    button(popup, {250, 600}, "ok");
    button(popup, {470, 600}, "cancel");
    EXPECT_EQ(names(focus().candidates()), (std::vector<std::string>{"ok", "cancel"}));
    popup->removeFromParent();
    EXPECT_EQ(focus().candidates().size(), 4u);
}

TEST_F(FocusTest, MovesGoToTheNearestButtonThatWayAndShowTheFrameFirst) {
    button(scene, {200, 900}, "a");
    button(scene, {520, 900}, "b");
    button(scene, {200, 500}, "c");
    button(scene, {560, 420}, "d");
    EXPECT_FALSE(focus().isShown());
    EXPECT_EQ(focused(), "a") << "the first in reading order before any move";
    focus().perform(FocusAction::Right);
    EXPECT_TRUE(focus().isShown());
    EXPECT_EQ(focused(), "a") << "the first action shows where focus stands";
    struct Step {
        FocusAction action;
        const char* to;
    } steps[] = {
        {FocusAction::Right, "b"}, {FocusAction::Right, "b"}, // nothing further right
        {FocusAction::Down, "d"},  {FocusAction::Left, "c"},  {FocusAction::Up, "a"},
        {FocusAction::Previous, "d"}, // wraps back from the first
        {FocusAction::Next, "a"},
    };
    for (const Step& s : steps) {
        focus().perform(s.action);
        EXPECT_EQ(focused(), s.to) << int(s.action);
    }
    // The frame is drawn above the scene, not in it.
    ASSERT_NE(director()->getOverlay(), nullptr);
    EXPECT_EQ(director()->getOverlay()->getParent(), nullptr);
    director()->drawScene();
    EXPECT_FALSE(static_cast<DrawNode*>(director()->getOverlay())->isEmpty());
    // A finger on the screen hides it; the keyboard's own touches do not.
    director()->getEventDispatcher()->dispatchTouchBegan(InputMapper::kPressTouchId, {5, 5});
    director()->getEventDispatcher()->dispatchTouchEnded(InputMapper::kPressTouchId, {5, 5});
    EXPECT_TRUE(focus().isShown());
    director()->getEventDispatcher()->dispatchTouchBegan(0, {5, 5});
    director()->getEventDispatcher()->dispatchTouchEnded(0, {5, 5});
    EXPECT_FALSE(focus().isShown());
    director()->drawScene();
    EXPECT_TRUE(static_cast<DrawNode*>(director()->getOverlay())->isEmpty());
}

TEST_F(FocusTest, AFocusedButtonThatGoesLeavesFocusOnTheNearestOne) {
    Button* a = button(scene, {200, 900}, "a");
    button(scene, {600, 900}, "far");
    button(scene, {240, 700}, "near");
    focus().perform(FocusAction::Show);
    EXPECT_EQ(focused(), "a");
    a->removeFromParent();
    EXPECT_EQ(focused(), "near");
}

TEST_F(FocusTest, AMoveWithNowhereToGoTurnsThePageThatHoldsTheButton) {
    PageView* pages = PageView::create();
    pages->setDirection(PageView::Direction::Vertical);
    pages->setContentSize(Size(720, 1280));
    pages->setAnchorPoint({0, 0});
    pages->setPosition(0, 0);
    for (int i = 0; i < 3; ++i) {
        Layout* page = Layout::create();
        button(page, {360, 640}, "page" + std::to_string(i));
        pages->addPage(page);
    }
    scene->addChild(pages);
    pages->setCurrentPageIndex(1);
    EXPECT_EQ(names(focus().candidates()), std::vector<std::string>{"page1"}) << "other pages are clipped out";
    focus().perform(FocusAction::Show);
    focus().perform(FocusAction::Down);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "vertical pages stack downwards";
    director()->step(60);
    EXPECT_EQ(focused(), "page2") << "focus lands where it stood, on the new page";
    focus().perform(FocusAction::Down);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "no page below the last";
    focus().perform(FocusAction::Up);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

TEST_F(FocusTest, PressTouchesTheFocusedButtonAndIsTheFingerWhereThereIsNone) {
    button(scene, {200, 900}, "a");
    button(scene, {520, 900}, "b");
    // Several buttons and no frame yet: the first press only shows where focus stands.
    press(Control::Press);
    EXPECT_TRUE(focus().isShown());
    EXPECT_TRUE(clicks.empty());
    press(Control::Right);
    // Down begins the touch, up ends it: the button's own press and release.
    input->control(Control::Press, true);
    EXPECT_EQ(began, std::vector<std::string>{"b"});
    EXPECT_TRUE(clicks.empty());
    input->control(Control::Press, false);
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});

    // A screen without buttons: the press is the finger, at the rest point.
    scene->removeAllChildren();
    modal(0);
    input->control(Control::Press, true);
    EXPECT_TRUE(input->isFingerDown());
    ASSERT_EQ(maskTouches.size(), 1u);
    EXPECT_EQ(maskTouches[0], InputMapper::kRestPoint);
    input->control(Control::Press, false);
    EXPECT_FALSE(input->isFingerDown());
    EXPECT_EQ(director()->getEventDispatcher()->activeTouchCount(), 0u);
}

TEST_F(FocusTest, AHeldFingerSlidesWithTheSteeringControlsAndTheStick) {
    std::vector<Vec2> moves;
    Layer* battle = Layer::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) { moves.push_back(t->getDelta()); };
    battle->addEventListener(l);
    scene->addChild(battle);

    input->control(Control::Right, true);
    input->update();
    EXPECT_TRUE(moves.empty()) << "no finger, nothing to slide";
    input->control(Control::Finger, true);
    for (int i = 0; i < 3; ++i) input->update();
    ASSERT_EQ(moves.size(), 3u);
    for (const Vec2& d : moves) EXPECT_EQ(d, Vec2(InputMapper::kSteerSpeed, 0));
    // Both ways held cancel out; the stick adds to the keys up to full deflection.
    input->control(Control::Left, true);
    moves.clear();
    input->update();
    EXPECT_TRUE(moves.empty());
    input->control(Control::Right, false);
    input->control(Control::Left, false);
    struct Case {
        float stick;
        float step;
    } cases[] = {{0.2f, 0.0f}, {-1.0f, -InputMapper::kSteerSpeed}, {0.625f, 0.5f * InputMapper::kSteerSpeed}};
    for (const Case& c : cases) {
        input->setStick(c.stick, 0);
        moves.clear();
        input->update();
        EXPECT_FLOAT_EQ(moves.empty() ? 0.0f : moves[0].x, c.step) << c.stick;
    }
    input->setStick(0, 0);
    // Lifting ends the touch; a window that loses focus lifts everything held.
    input->control(Control::Finger, false);
    EXPECT_EQ(director()->getEventDispatcher()->activeTouchCount(), 0u);
    input->control(Control::Finger, true);
    input->releaseAll();
    EXPECT_FALSE(input->isFingerDown());
    EXPECT_EQ(director()->getEventDispatcher()->activeTouchCount(), 0u);
}

TEST_F(FocusTest, BackIsTheBackKeyAndEveryFocusChangeIsReported) {
    std::vector<KeyCode> keys;
    auto* kl = EventListenerKeyboard::create();
    kl->onKeyReleased = [&](KeyCode k) { keys.push_back(k); };
    scene->addEventListener(kl);
    press(Control::Back);
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::Back});

    std::vector<FocusAction> seen;
    focus().setActionObserver([&](FocusAction a) { seen.push_back(a); });
    button(scene, {200, 900}, "a");
    button(scene, {520, 900}, "b");
    press(Control::Down);
    press(Control::Next);
    input->control(Control::Right, true);
    input->control(Control::Right, true, true); // a held key's repeat moves again
    input->control(Control::Right, false);
    EXPECT_EQ(seen, (std::vector<FocusAction>{FocusAction::Down, FocusAction::Next, FocusAction::Right,
                                              FocusAction::Right}));
    focus().setActionObserver(nullptr);
}
