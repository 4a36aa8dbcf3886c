// The menu frame around the map and the difficulty picker: counters, markers, the challenge
// button for a new and for a seasoned player, the picker's locks and choice, the back key.
#include "MapFixture.h"

#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/Random.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/Text.h"

#include <set>
#include "ui/ChooseGameHard.h"
#include "ui/CommonLayer.h"

using namespace eng;

namespace {

// Fixture for the menu frame and the difficulty picker. Screens opened from the frame land on the
// menu's layer stack, so the tests judge what a button did by that stack, while `frame` and `map`
// give the parts underneath. Pop-ups are looked up again on each call because closing one takes it
// off the stack.
class LevelMenuTest : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        // The frame as a player past the opening tutorial sees it (the tutorial covers it before).
        passTutorial();
    }
    ui::Button* button(int tag) { return frame->getButton(tag); }
    // Taps the button's anchor point in world coordinates, worked out at the time of the call, so
    // the touch goes through the real dispatch and lands where the button stands now.
    void press(ui::Button* b) { tap(b->convertToWorldSpaceAR(Vec2())); }
    // Looks at the top of the stack only. The result is null when nothing is open and also when
    // some other layer lies over the picker.
    ChooseGameHard* picker() {
        const auto& stack = menu->getLayerStack();
        return stack.empty() ? nullptr : dynamic_cast<ChooseGameHard*>(stack.back());
    }
    // Ten steps let the opening settle before the picker is used. The result is null if the press
    // did not bring it up, so callers assert it before going on.
    ChooseGameHard* openPicker() {
        press(button(ChooseLevelMenuLayer::kHardBtn));
        director()->step(10);
        return picker();
    }
    Node* notice() { return frame->getChildByTag(ChooseLevelMenuLayer::kNoticeTag); }
};

} // namespace

TEST_F(LevelMenuTest, CountersShowTheProfileAndFollowItsChanges) {
    // addMoney and addDiamond take a difference, so target minus current balance sets an exact sum
    // whatever the profile held before.
    user->addMoney(1234567 - user->getMoney());
    user->addDiamond(12345 - user->getDiamond());
    openMenu();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getMoneyText(), nullptr);
    // Large sums are shown in thousands and cut, not rounded: 1234567 gives 1,234k, where rounding
    // would give 1,235k.
    EXPECT_EQ(frame->getMoneyText()->getString(), "1,234k");
    EXPECT_EQ(frame->getDiamondText()->getString(), "12,345");
    // Leaves 1234567 - 1234567 + 999 = 999 coins and, in the same way, 1005 diamonds. Both
    // balances change before either notification goes out, which shows that each counter listens
    // to its own.
    user->addMoney(-1234567 + 999);
    user->addDiamond(-12345 + 1005);
    NotificationCenter::getInstance()->postNotification(note::updateMoney);
    EXPECT_EQ(frame->getMoneyText()->getString(), "999");
    EXPECT_EQ(frame->getDiamondText()->getString(), "12,345") << "only on its own notification";
    NotificationCenter::getInstance()->postNotification(note::updateDiamond);
    EXPECT_EQ(frame->getDiamondText()->getString(), "1,005");
    EXPECT_FALSE(button(ChooseLevelMenuLayer::kAddBtn)->isVisible());
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(LevelMenuTest, MarkersFollowTheirRules) {
    user->setGameOpenHard(2); // also asks for the new-difficulty hint
    openMenu();
    EXPECT_TRUE(frame->getHardTip()->isVisible());
    // The technology marker says whether some upgrade is affordable now.
    if (frame->getTecTip()) {
        EXPECT_EQ(frame->getTecTip()->isVisible(), TecDataManager::getInstance()->hasTecUpEnable());
        // Takes away the whole balance. The marker is worked out again only on the notification
        // that follows, so the order of these two lines matters.
        user->addMoney(-user->getMoney());
        NotificationCenter::getInstance()->postNotification(note::showUpTecTip);
        EXPECT_FALSE(frame->getTecTip()->isVisible()) << "nothing is affordable with no coins";
    }
    ASSERT_NE(openPicker(), nullptr);
    EXPECT_FALSE(frame->getHardTip()->isVisible());
    // Reading the profile back from storage drops whatever was changed only in memory, so the next
    // check proves that opening the picker saved the cleared hint.
    user->reload();
    EXPECT_FALSE(user->needShowHardTip()) << "saved";
    EXPECT_EQ(played("sound/change_hard_btn.mp3"), 1u);
}

TEST_F(LevelMenuTest, ScreenButtonsPressReleaseAndCancel) {
    openMenu();
    ui::Button* hard = button(ChooseLevelMenuLayer::kHardBtn);
    const Vec2 at = hard->convertToWorldSpaceAR(Vec2());
    // Began and ended are sent separately instead of through press(), so that the scale can be
    // read while the finger is still down.
    touches()->dispatchTouchBegan(1, at);
    director()->step(10);
    EXPECT_NEAR(hard->getScale(), 0.9f, 1e-3);
    // Slid off and lifted: only the scale comes back.
    touches()->dispatchTouchMoved(1, at + Vec2(0, -300));
    touches()->dispatchTouchEnded(1, at + Vec2(0, -300));
    director()->step(10);
    EXPECT_NEAR(hard->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(picker(), nullptr);
    // Every screen button that shows opens something or is hidden: none is dead.
    for (int tag : {ChooseLevelMenuLayer::kSettingBtn, ChooseLevelMenuLayer::kAchieveBtn, ChooseLevelMenuLayer::kEquBtn,
                    ChooseLevelMenuLayer::kShopBtn, ChooseLevelMenuLayer::kLotteryBtn, ChooseLevelMenuLayer::kHardBtn}) {
        ui::Button* b = button(tag);
        ASSERT_NE(b, nullptr) << tag;
        if (!b->isVisible()) continue;
        // Measured against the depth before the press, so the check asks for exactly one new
        // layer.
        const size_t depth = menu->getLayerStack().size();
        press(b);
        EXPECT_EQ(menu->getLayerStack().size(), depth + 1) << "button " << tag << " opened its screen";
        // Closes the screen just opened; otherwise it would still cover the frame when the next
        // button is pressed.
        NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
        director()->step(10);
    }
}

TEST_F(LevelMenuTest, ANewPlayersChallengeShowsANoticeAndStartsNothing) {
    user->setCompleteLevel(0);
    openMenu();
    // The refusal tested here depends on no level being passed. SetUp has already moved the
    // profile past the tutorial, so the progress is set back first and checked here.
    ASSERT_LT(user->getSimpleComLv(), 1);
    // A challenge that starts sets the mode to 2, so a mode still at 1 at the end shows that the
    // refused one left it alone.
    g_GameInfo.gameMode = 1;
    g_GameInfo.curLevel = 1;
    // The opening tutorial lies over a new player's menu; the button's own handling is tested.
    frame->clickChallengeBtn(button(ChooseLevelMenuLayer::kChallengeBtn), ui::TouchEventType::Began);
    frame->clickChallengeBtn(button(ChooseLevelMenuLayer::kChallengeBtn), ui::TouchEventType::Ended);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getPosition(), Vec2(360, 640));
    ASSERT_EQ(notice()->getChildrenCount(), 1u);
    auto* text = dynamic_cast<LabelTTF*>(notice()->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), user->getStringTextByKey("tip_str_[13]"));
    EXPECT_EQ(text->getFontSize(), 30);
    EXPECT_EQ(text->getPosition(), Vec2(360, 57));
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_EQ(director()->getRunningScene(), menu);
    EXPECT_EQ(g_GameInfo.gameMode, 1);
    // Shown 1.5 s, then fading for 1 s (with its text), then gone: 2.5 s in all.
    director()->step(88);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getOpacity(), 255);
    director()->step(30);
    ASSERT_NE(notice(), nullptr);
    EXPECT_LT(notice()->getOpacity(), 200);
    // The text belongs to the notice, so it may be read only while the notice is still there; the
    // assertion above guards this. Equal values show that the parent's fade reaches the label.
    EXPECT_EQ(text->getDisplayedOpacity(), notice()->getOpacity());
    director()->step(35);
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(LevelMenuTest, ASeasonedPlayersChallengeRunsOnARandomLevel) {
    passTutorial();
    openMenu();
    std::vector<int> levels;
    for (int i = 0; i < 12; ++i) {
        // Zero lies outside 1 to 25, so a level left over from the previous round cannot pass for
        // a new draw.
        g_GameInfo.curLevel = 0;
        frame->clickChallengeBtn(button(ChooseLevelMenuLayer::kChallengeBtn), ui::TouchEventType::Ended);
        EXPECT_EQ(g_GameInfo.gameMode, 2);
        EXPECT_GE(g_GameInfo.curLevel, 1);
        EXPECT_LE(g_GameInfo.curLevel, 25);
        levels.push_back(g_GameInfo.curLevel);
        EXPECT_EQ(notice(), nullptr);
        EXPECT_NE(prepareScreen(), nullptr);
        NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
    }
    // Twelve even draws from 25 levels would practically never all agree, so more than one
    // distinct value is enough to tell a random choice from a fixed one.
    EXPECT_GT(std::set<int>(levels.begin(), levels.end()).size(), 1u);
    // The same seed gives the same run.
    Random::seed(99);
    const int first = Random::randomInt(1, 25);
    // Seeded before the menu is built, so the match holds only if the level is the first number
    // drawn after the seed, over the same range of 1 to 25. A random draw added to the menu's
    // opening would break this check.
    Random::seed(99);
    g_GameInfo.curLevel = 0;
    openMenu();
    frame->clickChallengeBtn(button(ChooseLevelMenuLayer::kChallengeBtn), ui::TouchEventType::Ended);
    EXPECT_EQ(g_GameInfo.curLevel, first);
}

TEST_F(LevelMenuTest, ThePickersLocksFollowTheOpenedDifficulties) {
    struct Case {
        int open;
        std::vector<bool> enabled;
    };
    for (const Case& c : {Case{1, {true, false, false}}, Case{2, {true, true, false}}, Case{3, {true, true, true}}}) {
        user->setGameOpenHard(c.open);
        user->setGameCurHard(1);
        openMenu();
        ChooseGameHard* p = openPicker();
        ASSERT_NE(p, nullptr) << c.open;
        for (int d = 1; d <= 3; ++d) {
            ui::Button* b = p->getHardButton(d);
            EXPECT_EQ(b->isEnabled(), c.enabled[size_t(d - 1)]) << "open " << c.open << " button " << d;
            Node* lock = b->getChildByTag(ChooseGameHard::kLockTag);
            EXPECT_EQ(lock != nullptr, !c.enabled[size_t(d - 1)]);
            if (lock) {
                // The first difficulty is open in each case, so a lock is met only on button 2, at
                // x 128, and on button 3, at x 138.
                EXPECT_EQ(lock->getPosition(), Vec2(d == 2 ? 128 : 138, 50));
            }
        }
        // A locked difficulty ignores the finger.
        if (c.open < 3) {
            tap(p->getHardButton(3)->convertToWorldSpaceAR(Vec2()));
            // The same pointer as before: the tap neither closed the picker nor replaced it with
            // another.
            EXPECT_EQ(picker(), p);
            EXPECT_EQ(user->getGameCurHard(), 1);
        }
    }
}

TEST_F(LevelMenuTest, ChoosingADifficultyRebuildsTheMapAndClosesThePicker) {
    user->setGameOpenHard(3);
    // Opening a higher difficulty also raises the new-difficulty hint, which this test does not
    // want.
    user->setNeedShowHardTip(false);
    openMenu();
    ChooseGameHard* p = openPicker();
    ASSERT_NE(p, nullptr);
    ui::Button* easy = p->getHardButton(1);
    EXPECT_EQ(easy->getContentSize(), Size(594, 106)) << "the current one stands out";
    EXPECT_EQ(p->getHardButton(2)->getContentSize().height, 100);
    ASSERT_NE(p->getFlame(0), nullptr);
    EXPECT_EQ(p->getFlame(0)->getPosition(), easy->getPosition() + Vec2(0, 10));
    // The second flame mirrors the first about x = 365: their x values add up to 730, and a
    // horizontal scale of -1 flips the picture.
    EXPECT_EQ(p->getFlame(1)->getPosition().x, 730 - easy->getPosition().x);
    EXPECT_EQ(p->getFlame(1)->getScaleX(), -1);
    EXPECT_TRUE(shows(p->getRoot()->getChildByTag(ChooseGameHard::kFirstWord), "setting_layer/hard_1_selected.png"));

    // The current difficulty again: the map is still rebuilt and the picker closes.
    Node* oldChapter = map->getChapterNode(0);
    tap(easy->convertToWorldSpaceAR(Vec2()));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_NE(map->getChapterNode(0), oldChapter);

    // The tap above closed the first picker, so `p` has to be fetched again before its buttons are
    // touched.
    p = openPicker();
    tap(p->getHardButton(3)->convertToWorldSpaceAR(Vec2()));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(user->getGameCurHard(), 3);
    user->reload();
    EXPECT_EQ(user->getGameCurHard(), 3) << "saved";
    EXPECT_TRUE(shows(frame->getHardPicture(), "choose_level_layer/hard_3.png"));
    EXPECT_EQ(button(ChooseLevelMenuLayer::kHardBtn)->getNormalTextureName(), "choose_level_layer/hard_btn_3.png");

    p = openPicker();
    ASSERT_NE(p, nullptr);
    const Vec2 at = p->getHardButton(3)->getPosition();
    EXPECT_EQ(p->getRoot()->getChildByTag(ChooseGameHard::kFrameLeft)->getPositionY(), at.y);
    // With the third difficulty current the flames move to its button and stand 30 points further
    // left than its centre; for the first one there was no such shift.
    EXPECT_EQ(p->getFlame(0)->getPosition(), Vec2(at.x - 30, at.y + 10));
    EXPECT_EQ(p->getFlame(1)->getPosition().x, 730 - (at.x - 30));
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(LevelMenuTest, TheBackKeyClosesTheTopPopUpAndOtherwiseNothing) {
    openMenu();
    // With no pop-up open, a full press and release must leave the scene and the map in place.
    touches()->dispatchKey(KeyCode::Back, true);
    touches()->dispatchKey(KeyCode::Back, false);
    director()->step(1);
    EXPECT_EQ(director()->getRunningScene(), menu);
    EXPECT_NE(find<ChooseLevelLayer>(menu), nullptr) << "nothing but pop-ups is closed";
    ASSERT_NE(openPicker(), nullptr);
    Layer* top = Layer::create();
    // Puts a second layer over the picker, so that the next Back has two to choose from.
    NotificationCenter::getInstance()->postNotification(note::popLayer, top);
    ASSERT_EQ(menu->getLayerStack().size(), 2u);
    // Press and release together close one layer only. If both halves acted, the picker would go
    // as well.
    touches()->dispatchKey(KeyCode::Back, true);
    touches()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_NE(picker(), nullptr);
    touches()->dispatchKey(KeyCode::Enter, false);
    EXPECT_NE(picker(), nullptr) << "other keys do nothing";
    // A release without a press is enough to close the picker, so the key acts when it is let go.
    touches()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_NE(find<ChooseLevelMenuLayer>(menu), nullptr);
}

TEST_F(LevelMenuTest, TheCountersOfTheTopBarsKeepInsideTheirFramesWhateverTheSum) {
    // Counters of the menu frame and of a screen's header: clear of the icon at their left,
    // inside the frame's right end, and as large as the layout makes them when the sum is small.
    auto within = [](Node* label, const char* icon, const char* box) {
        Node* parent = label->getParent();
        const Rect text = label->getBoundingBox();
        EXPECT_GT(text.getMinX(), parent->getChildByName(icon)->getBoundingBox().getMaxX()) << icon;
        EXPECT_LT(text.getMaxX(), parent->getChildByName(box)->getBoundingBox().getMaxX()) << box;
    };
    struct Case {
        int coins, diamonds;
    };
    openMenu();
    ASSERT_NE(frame, nullptr);
    // The sums run from short ones up to the largest 32-bit int. Balances here are not negative,
    // so target minus current cannot overflow.
    for (Case c : {Case{100, 50}, Case{500000, 5000}, Case{999999, 999999}, Case{2147483647, 2147483647}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.diamonds) + " diamonds");
        user->addMoney(c.coins - user->getMoney());
        user->addDiamond(c.diamonds - user->getDiamond());
        NotificationCenter::getInstance()->postNotification(note::updateMoney);
        NotificationCenter::getInstance()->postNotification(note::updateDiamond);
        within(frame->getMoneyText(), "coin", "money_frame");
        within(frame->getDiamondText(), "diamond", "diamond_frame");
        // Only the small sum must keep the layout's full size; longer ones are free to shrink.
        if (c.coins == 100) {
            EXPECT_EQ(frame->getMoneyText()->getScale(), 1.f);
        }
        press(button(ChooseLevelMenuLayer::kEquBtn));
        director()->step(10);
        ASSERT_FALSE(menu->getLayerStack().empty());
        // The screen is opened anew in each round, after the balance is set, so its header is
        // checked with the current sums.
        CommonLayer* header = find<CommonLayer>(menu->getLayerStack().back());
        ASSERT_NE(header, nullptr);
        within(header->getMoneyLabel(), "coin", "money_frame");
        within(header->getDiamondLabel(), "diamond", "diamond_frame");
        // The header's layout draws its counters at 0.8, so that is its unshrunk size, against 1
        // in the menu frame.
        if (c.coins == 100) {
            EXPECT_FLOAT_EQ(header->getMoneyLabel()->getScale(), 0.8f);
        }
        NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
        director()->step(10);
    }
}
