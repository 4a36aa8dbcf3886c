// The prepare screen and its car previews, driven by touches on the real layout and assets:
// page order, arrows, buying, playing, and previews that follow the car technologies.
#include "GarageFixture.h"

#include "app/FightScene.h"
#include "common/GameInfo.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "gamedata/GameMath.h"
#include "ui/Car.h"
#include "ui/EquNode.h"
#include "ui/PrepareLayer.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

using namespace eng;

namespace {

// Drives the prepare screen through the garage fixture's touch and frame helpers. Page order, the
// opening page and the state of the play button come from the profile, so the tests set levels,
// cars and technologies before openPrepare and read the screen afterwards. Money and diamonds may
// also change while it is open.
class PrepareTest : public GarageTest {
protected:
    // One frame has already run when the layer is returned.
    PrepareLayer* openPrepare() {
        PrepareLayer* p = open(PrepareLayer::create());
        // The previews are made at once; give their textures a frame.
        director()->step(1);
        return p;
    }
    // Runs frames until the page view rests. Going on sooner would leave the play button dead,
    // since it takes no action during a turn.
    void tapAndSettle(PrepareLayer* p, const Node* button) {
        tap(button);
        settle(p->getPageView());
    }
    /// Whether sprite `s` shows the atlas frame `name`.
    static bool shows(const Sprite* s, const std::string& name) {
        // Compares frame pointers, so the atlas must already be in the cache. The check for a null
        // frame comes first: an unknown name looks up null and would otherwise match a sprite
        // without a frame.
        return s && s->getSpriteFrame() && s->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

// The owned ids stay in the order given and the rest of 1001 to 1012 follow in ascending order:
// {1001, 1003} gives 1001, 1003, 1002, 1004 and so on up to 1012.
std::vector<int> expectedPages(std::initializer_list<int> owned) {
    std::vector<int> pages(owned);
    for (int id = 1001; id <= 1012; ++id)
        if (std::find(pages.begin(), pages.end(), id) == pages.end()) pages.push_back(id);
    return pages;
}

} // namespace

TEST_F(PrepareTest, OwnedCarsComeFirstAndTheChosenCarOpens) {
    // 1001 needs no unlocking here: the starting profile already owns it, which is why two cars
    // lead the page order.
    user->unlockCar(1003);
    user->setFightCarId(1003);
    PrepareLayer* p = openPrepare();
    EXPECT_EQ(p->getCarIds(), expectedPages({1001, 1003}));
    ASSERT_EQ(p->getPageView()->getPageCount(), 12);
    // A page's tag is its car id, so a page can be matched to its car without relying on its
    // index.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p->getPageView()->getPage(i)->getTag(), p->getCarIds()[size_t(i)]);
    // 1003 sits on page 1 because 1002, which is not owned, is pushed behind it.
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(p->getCurrentCarId(), 1003);
    EXPECT_TRUE(p->getLeftButton()->isEnabled());
    EXPECT_TRUE(p->getRightButton()->isEnabled());

    // Owned previews wear their weapons; locked ones are bare bodies.
    for (size_t i = 0; i < p->getCars().size(); ++i) {
        Car* car = p->getCars()[i];
        EXPECT_EQ(car->getCarId(), p->getCarIds()[i]);
        EXPECT_EQ(car->isLocked(), i >= 2) << car->getCarId();
        EXPECT_EQ(car->getMainWeapon() != nullptr, i < 2) << car->getCarId();
        EXPECT_EQ(car->getLeftSideWeapon(), nullptr) << "the side weapon is still locked";
    }
    // The three car technologies sit under the pages.
    ASSERT_EQ(p->getEquNodes().size(), 3u);
    // The order of these nodes matters to the tests below, which take index 1 as technology 2011
    // and index 2 as 2012.
    EXPECT_EQ(p->getEquNodes()[0]->getTecId(), 2010);
    EXPECT_EQ(p->getEquNodes()[2]->getTecId(), 2012);
    EXPECT_FLOAT_EQ(p->getEquNodes()[1]->getPositionX(), 361);
    EXPECT_FLOAT_EQ(p->getEquNodes()[1]->getScale(), 0.86f);
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(PrepareTest, ArrowsTurnOnePageAndStopAtTheEnds) {
    PrepareLayer* p = openPrepare();
    ASSERT_EQ(p->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(p->getLeftButton()->isEnabled()) << "first page";
    EXPECT_TRUE(p->getRightButton()->isEnabled());

    // Touch-down and lift are sent apart to show that the sound belongs to the touch-down, before
    // the page starts to move.
    press(centreOf(p->getRightButton()));
    EXPECT_EQ(audio.count("playEffect sound/click_btn_2.mp3"), 1u);
    lift(centreOf(p->getRightButton()));
    // The turn needs a frame to get under way; only then does the screen count as unsettled.
    director()->step(1);
    EXPECT_FALSE(p->isPageSettled());
    const int frames = settle(p->getPageView());
    EXPECT_NEAR(frames, 30, 2) << "half a second a page";
    EXPECT_TRUE(p->isPageSettled());
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(p->getLeftButton()->isEnabled());

    // The first press led to page 1, so these ten lead to page 11, the last of twelve.
    for (int i = 2; i <= 11; ++i) tapAndSettle(p, p->getRightButton());
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 11);
    EXPECT_FALSE(p->getRightButton()->isEnabled()) << "last page";
    EXPECT_TRUE(p->getLeftButton()->isEnabled());
    // A tap on the disabled arrow must neither wrap round to page 0 nor scroll past the end.
    tapAndSettle(p, p->getRightButton());
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 11);

    tapAndSettle(p, p->getLeftButton());
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 10);
    EXPECT_TRUE(p->getRightButton()->isEnabled());
}

TEST_F(PrepareTest, ASwipeTurnsThePageAndTheButtonFollows) {
    // Puts 1002 on sale; without it the price would stay hidden after the swipe.
    user->setCompleteLevel(2);
    PrepareLayer* p = openPrepare();
    auto* events = director()->getEventDispatcher();
    events->dispatchTouchBegan(1, Vec2(520, 800));
    // Eight moves from x 500 to 220, with a frame after each, so the drag is spread over time as a
    // finger's would be and covers 300 points to the left.
    for (float x = 500; x >= 220; x -= 40) {
        events->dispatchTouchMoved(1, Vec2(x, 800));
        director()->step(1);
    }
    events->dispatchTouchEnded(1, Vec2(220, 800));
    settle(p->getPageView());
    EXPECT_EQ(p->getCurrentCarId(), 1002);
    EXPECT_TRUE(p->isPageSettled());
    EXPECT_TRUE(p->getPriceLabel()->isVisible()) << "for sale";
    EXPECT_TRUE(p->getLeftButton()->isEnabled());
}

TEST_F(PrepareTest, PlayButtonShowsPlayBuyOrOutOfReach) {
    user->setCompleteLevel(4); // 1002 (level 2) and 1003 (level 4) are for sale, 1004 (level 6) is not
    PrepareLayer* p = openPrepare();
    ui::Button* play = p->getPlayButton();
    // One page with the look expected of the play button. A null icon means that the icon must be
    // hidden, not that it goes unchecked.
    struct Case {
        int page, car;
        bool enabled, priceShown;
        float width;
        const char* icon;
    };
    for (Case c : {Case{0, 1001, true, false, 350, "prepare_layer/go_text.png"}, Case{1, 1002, true, true, 284, "ui_common/diamond.png"},
                   Case{2, 1003, true, true, 284, "ui_common/diamond.png"}, Case{3, 1004, false, false, 284, nullptr}}) {
        // Scrolls the page view directly, so the button has to follow the page itself and not the
        // arrow buttons.
        p->getPageView()->scrollToPage(c.page);
        settle(p->getPageView());
        ASSERT_EQ(p->getCurrentCarId(), c.car);
        EXPECT_EQ(play->isEnabled(), c.enabled) << c.car;
        EXPECT_FLOAT_EQ(play->getContentSize().width, c.width) << c.car;
        EXPECT_EQ(p->getPriceLabel()->isVisible(), c.priceShown) << c.car;
        EXPECT_EQ(p->getPlayIcon()->isVisible(), c.icon != nullptr) << c.car;
        if (c.icon) {
            EXPECT_TRUE(shows(p->getPlayIcon(), c.icon)) << c.car;
        }
        if (c.priceShown) {
            EXPECT_EQ(p->getPriceLabel()->getString(), GameMath::getMoneyFormatStr(cars->getRoleCarPrice(c.car)));
        }
    }
    // Out of reach: the button says which level opens the car, and takes no touch.
    auto* text = dynamic_cast<ui::Text*>(play->getChildByTag(PrepareLayer::kPlayTextTag));
    ASSERT_NE(text, nullptr);
    // 6 is the level that opens 1004; only the number is looked for, so the wording around it may
    // change.
    EXPECT_NE(text->getString().find("6"), std::string::npos) << text->getString();
    const int diamonds = user->getDiamond();
    // A disabled button must swallow the purchase entirely: no tip opens over the screen and no
    // diamond is spent.
    tap(play);
    EXPECT_EQ(top<PrepareLayer>(), p);
    EXPECT_EQ(user->getDiamond(), diamonds);
}

TEST_F(PrepareTest, BuyingNeedsEveryDiamondOfThePrice) {
    user->setCompleteLevel(2);
    const int price = cars->getRoleCarPrice(1002);
    // One below the price is the nearest balance that must be refused; the exact price is tried
    // further down and must be accepted.
    setDiamonds(price - 1);
    // Puts price - 1 on disk, so that reading back 0 after the purchase shows that the purchase
    // wrote the profile.
    user->saveUserData();
    PrepareLayer* p = openPrepare();
    tapAndSettle(p, p->getRightButton());
    ASSERT_EQ(p->getCurrentCarId(), 1002);
    EXPECT_EQ(p->getPriceLabel()->getString(), std::to_string(price)) << "the price shows though it cannot be paid";

    // Counting starts before the refused attempt. The single post expected at the end therefore
    // also shows that the refusal announced nothing.
    int* diamondPosts = listen(note::updateDiamond);
    tap(p->getPlayButton());
    TipLayer* tip = top<TipLayer>();
    ASSERT_NE(tip, nullptr) << "one diamond short";
    EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[6]"));
    EXPECT_EQ(audio.count("playEffect sound/click_btn_1.mp3"), 1u);
    EXPECT_EQ(user->getDiamond(), price - 1);
    EXPECT_FALSE(user->isCarUnlocked(1002));
    tap(tip->getOkButton());
    EXPECT_EQ(top<PrepareLayer>(), p);

    setDiamonds(price);
    tap(p->getPlayButton());
    EXPECT_EQ(top<PrepareLayer>(), p) << "bought without a tip";
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_TRUE(user->isCarUnlocked(1002));
    EXPECT_EQ(*diamondPosts, 1);
    EXPECT_EQ(audio.count("playEffect sound/unlock_car.mp3"), 1u);
    EXPECT_EQ(fromDisk()->getDiamond(), 0) << "saved";
    EXPECT_TRUE(user->isCarUnlocked(1002));
    EXPECT_EQ(user->getFightCardId(), 1001) << "buying does not choose the car";

    // The page stays; its preview gets its weapons and the button turns to play.
    EXPECT_EQ(p->getCurrentCarId(), 1002);
    // 1002 stays at index 1, where it was while locked: the purchase changes the preview in place
    // and does not rebuild the list.
    Car* bought = p->getCars()[1];
    EXPECT_FALSE(bought->isLocked());
    ASSERT_NE(bought->getMainWeapon(), nullptr);
    EXPECT_GT(bought->getMainWeapon()->getScale(), 1.5f) << "the weapon drops in";
    // Long enough for both the weapon's drop and the shake of the car to finish; the scale and
    // position checked next are the resting values.
    director()->step(30);
    EXPECT_FLOAT_EQ(bought->getMainWeapon()->getScale(), 1);
    EXPECT_EQ(bought->getPosition(), Vec2(300, 120)) << "back in place after the shake";
    EXPECT_TRUE(shows(p->getPlayIcon(), "prepare_layer/go_text.png"));
    EXPECT_FALSE(p->getPriceLabel()->isVisible());
}

TEST_F(PrepareTest, PlaySavesTheCarShownAndStartsTheBattle) {
    // With 1001 and 1005 owned, 1005 is page 1, a single turn from the car that is shown first.
    user->unlockCar(1005);
    // Mode 1 is what makes the level count as last played; the challenge test below runs in mode 2
    // and expects the stored level to stay.
    g_GameInfo.gameMode = 1;
    g_GameInfo.curLevel = 7;
    PrepareLayer* p = openPrepare();
    tapAndSettle(p, p->getRightButton());
    ASSERT_EQ(p->getCurrentCarId(), 1005);
    tap(p->getPlayButton());
    EXPECT_NE(dynamic_cast<FightScene*>(director()->getRunningScene()), nullptr);
    UserDataManager* saved = fromDisk();
    // The car saved is the one on the page. Nothing in this test chose 1005 for the fight
    // beforehand.
    EXPECT_EQ(saved->getFightCardId(), 1005);
    EXPECT_EQ(saved->getLastPlayLv(), 7);
}

TEST_F(PrepareTest, ChallengeRunKeepsTheLastLevelPlayed) {
    // A level that differs from the run's own state, so an overwrite by the challenge would show
    // on disk.
    user->setLastPlayLv(3);
    g_GameInfo.gameMode = 2;
    PrepareLayer* p = openPrepare();
    Node* root = nullptr;
    // The layout root is not exposed, so it is found as the child of the layer that holds the page
    // view.
    for (Node* c : p->getChildren())
        if (c->getChildByTag(PrepareLayer::kPageViewTag)) root = c;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByTag(PrepareLayer::kLevelTag), nullptr) << "no level number in a challenge";
    auto* title = dynamic_cast<Sprite*>(root->getChildByTag(PrepareLayer::kTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(shows(title, "prepare_layer/challenge_text.png"));
    EXPECT_FLOAT_EQ(title->getPositionX(), 360);
    tap(p->getPlayButton());
    EXPECT_NE(dynamic_cast<FightScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(fromDisk()->getLastPlayLv(), 3);
}

TEST_F(PrepareTest, StoryTitleShowsTheLevelInTwoDigits) {
    g_GameInfo.gameMode = 1;
    g_GameInfo.curLevel = 4;
    PrepareLayer* p = openPrepare();
    Node* root = nullptr;
    for (Node* c : p->getChildren())
        if (c->getChildByTag(PrepareLayer::kPageViewTag)) root = c;
    ASSERT_NE(root, nullptr);
    auto* level = dynamic_cast<ui::TextBMFont*>(root->getChildByTag(PrepareLayer::kLevelTag));
    ASSERT_NE(level, nullptr);
    // A single digit is padded with a zero: 4 becomes "04".
    EXPECT_EQ(level->getString(), "04");
}

TEST_F(PrepareTest, PlayDuringAPageTurnDoesNothing) {
    // Makes 1002 a car that can be bought. Were it out of reach, the tap could not buy it anyway
    // and the test would prove nothing.
    user->setCompleteLevel(2);
    setDiamonds(1000);
    PrepareLayer* p = openPrepare();
    tap(p->getRightButton()); // towards 1002, for sale
    // Makes sure that the next tap really falls within the turn, even if page turns become
    // shorter.
    ASSERT_TRUE(p->getPageView()->isScrolling());
    tap(p->getPlayButton()); // still showing GO for 1001
    settle(p->getPageView());
    EXPECT_FALSE(user->isCarUnlocked(1002)) << "a car the button never offered was not bought";
    EXPECT_EQ(user->getDiamond(), 1000);
    // The tap must not start a battle with 1001 either, although that is what the button still
    // shows.
    EXPECT_EQ(director()->getRunningScene(), menu);
}

TEST_F(PrepareTest, CloseAsksTheMenuToPopIt) {
    PrepareLayer* p = openPrepare();
    // Popping the layer takes it off its parent, which could free it. This reference keeps p valid
    // for the checks and posts below and is given back at the end.
    p->retain();
    press(centreOf(p->getCloseButton()));
    EXPECT_EQ(audio.count("playEffect sound/click_btn_2.mp3"), 1u);
    lift(centreOf(p->getCloseButton()));
    director()->step(1);
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_EQ(p->getParent(), nullptr);
    // Off the stage it hears nothing.
    post(note::upCarMainWeapon);
    // No check follows the posts: the test passes if handling them does no harm while the layer is
    // alive but off the stage.
    post(note::updateMoney);
    p->release();
}

TEST_F(PrepareTest, MainWeaponUpgradeAnimatesOnlyOwnedPreviews) {
    // Owned cars come first, so 1004 moves up to page 1 and the locked previews start at index 2.
    user->unlockCar(1004);
    setTecLevel(2011, 2); // picture 1; the next level gives picture 2
    setMoney(100000);
    PrepareLayer* p = openPrepare();
    EquNode* mainWeapon = p->getEquNodes()[1];
    ASSERT_EQ(mainWeapon->getTecId(), 2011);
    tap(mainWeapon->getUpgradeButton());
    EXPECT_EQ(tec->getTecLv(2011), 3);
    // Catches the swap half-way: the old weapon is still on the car, already above its resting
    // height of 170.
    director()->step(6);
    Car* owned = p->getCars()[1];
    ASSERT_EQ(owned->getCarId(), 1004);
    EXPECT_GT(owned->getMainWeapon()->getPositionY(), 170) << "the old weapon flies off";
    director()->step(30);
    // All owned previews follow the upgrade, not just the one on the current page, while locked
    // ones must not gain a weapon from it.
    for (Car* car : p->getCars()) {
        if (car->isLocked()) {
            EXPECT_EQ(car->getMainWeapon(), nullptr) << car->getCarId();
            continue;
        }
        EXPECT_EQ(car->getMainWeaponLevel(), 2) << car->getCarId();
        EXPECT_TRUE(shows(car->getMainWeapon(), "ui_and_fight_common/main_armament_2.png"));
        EXPECT_EQ(car->getMainWeapon()->getPosition(), Vec2(60, 170));
        EXPECT_FLOAT_EQ(car->getMainWeapon()->getScale(), 1);
    }
    // A level that keeps the picture animates nothing.
    tap(mainWeapon->getUpgradeButton());
    // Level 4 still uses picture 2, so the level rises with no swap. The running actions are
    // counted with no extra frames, before an animation could finish unseen.
    EXPECT_EQ(tec->getTecLv(2011), 4);
    EXPECT_EQ(owned->getMainWeapon()->getNumberOfRunningActions(), 0u);
}

TEST_F(PrepareTest, SideWeaponsSlideInWhenUnlockedAndGrowWithTheirGrade) {
    user->setCompleteLevel(1);
    // Unlocking the side weapon goes through the unlock tip, and these diamonds are there to pay
    // for it.
    setDiamonds(1000);
    PrepareLayer* p = openPrepare();
    EquNode* side = p->getEquNodes()[2];
    ASSERT_TRUE(side->isWaitingForUnlock());
    tap(side->getUpgradeButton());
    ASSERT_NE(top<UnlockTipLayer>(), nullptr);
    tap(top<UnlockTipLayer>()->getUnlockButton());
    // Level 0 already means unlocked; it is the first upgrade that brings level 1.
    EXPECT_EQ(tec->getTecLv(2012), 0);
    EXPECT_EQ(top<PrepareLayer>(), p);
    Car* car = p->getCars()[0];
    ASSERT_NE(car->getLeftSideWeapon(), nullptr);
    // 13 is the resting x of the left weapon, so a smaller value shows that it is still on its way
    // in.
    EXPECT_LT(car->getLeftSideWeapon()->getPositionX(), 13) << "sliding in from the left";
    director()->step(20);
    EXPECT_EQ(car->getSideWeaponLevel(), 1);
    EXPECT_EQ(car->getLeftSideWeapon()->getPosition(), Vec2(13, 110));
    EXPECT_EQ(car->getRightSideWeapon()->getPosition(), Vec2(111, 110));
    for (Car* c : p->getCars()) {
        if (c->isLocked()) {
            EXPECT_EQ(c->getLeftSideWeapon(), nullptr);
        }
    }

    // Grade 2 from level 3.
    setMoney(100000);
    // Three upgrades take the technology from 0 to 3, where the picture changes to grade 2.
    for (int i = 0; i < 3; ++i) tap(side->getUpgradeButton());
    director()->step(20);
    EXPECT_EQ(tec->getTecLv(2012), 3);
    EXPECT_EQ(car->getSideWeaponLevel(), 2);
    EXPECT_TRUE(shows(car->getLeftSideWeapon(), "ui_and_fight_common/left_side_gun_2.png"));
    // The new picture must land on the old resting place, with no offset left over from the
    // change.
    EXPECT_EQ(car->getRightSideWeapon()->getPosition(), Vec2(111, 110));
}

TEST_F(PrepareTest, MissileLaunchersShowOnceTheirTechnologyIsOpen) {
    // Level 0 is enough to show the launchers: they depend on the technology being open, not on an
    // upgrade.
    setTecLevel(2006, 0);
    setTecLevel(2012, 6);
    PrepareLayer* p = openPrepare();
    Car* owned = p->getCars()[0];
    EXPECT_EQ(owned->getMissileCount(), 2);
    // Level 6 gives grade 3, after grade 1 at level 0 and grade 2 at level 3 in the test above.
    EXPECT_EQ(owned->getSideWeaponLevel(), 3);
    EXPECT_EQ(p->getCars()[1]->getMissileCount(), 0) << "locked preview";
}

TEST_F(PrepareTest, TutorialPressesTheArmourUpgrade) {
    setMoney(1000);
    openPrepare();
    const int before = tec->getTecLv(2010);
    // The tutorial presses the button by notification, so no touch is sent; the purchase must
    // still go through and raise the level by one.
    post(note::guideUpEqument);
    EXPECT_EQ(tec->getTecLv(2010), before + 1);
    // Maxed out, the press has nothing left to buy.
    setTecLevel(2010, 10);
    // Plenty of money leaves the maximum level as the reason why nothing is bought, and an
    // unchanged balance shows that nothing was charged.
    setMoney(100000);
    post(note::guideUpEqument);
    EXPECT_EQ(tec->getTecLv(2010), 10);
    EXPECT_EQ(user->getMoney(), 100000);
}
