// The revive offer: the five-second count, the price, paying, refusing.
#include "../battle/FlowFixture.h"

#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/RelifeLayer.h"

using namespace eng;

namespace {

// Opens offers in the battle fixture's scene and counts how each ends. A finished offer must raise
// exactly one of the two counters, once.
class RelifeTest : public FlowTest {
protected:
    RelifeLayer* open() {
        RelifeLayer* l = RelifeLayer::create();
        l->setOnRelife([this] { ++relifes; });
        l->setOnGiveUp([this] { ++giveUps; });
        scene->addChild(l);
        // Held by the test too: the offer removes itself when it is done.
        l->retain();
        // Pairs with the release in TearDown. It lets a test ask a closed offer for its parent or
        // its labels.
        held.push_back(l);
        director()->step(1);
        return l;
    }
    void TearDown() override {
        // Comes before the base class's teardown, so the layers are let go while the scene's
        // surroundings still exist.
        for (RelifeLayer* l : held) l->release();
        FlowTest::TearDown();
    }
    std::vector<RelifeLayer*> held;
    // Calls the button's handler directly with the end of a touch, so it works wherever the button
    // stands, also when no layout was loaded.
    void confirm(RelifeLayer* l) { l->clickConfirmBtn(l->getConfirmButton(), ui::TouchEventType::Ended); }
    int relifes = 0, giveUps = 0;
};

} // namespace

TEST_F(RelifeTest, CountsFiveFourThreeTwoOneThenGivesUp) {
    g_GameInfo.relifePrice = 10;
    RelifeLayer* l = open();
    ASSERT_NE(l->getCountdownLabel(), nullptr);
    ASSERT_NE(l->getPriceLabel(), nullptr);
    EXPECT_EQ(l->getPriceLabel()->getString(), "10");
    std::vector<std::string> shown{l->getCountdownLabel()->getString()};
    // Starts at 1 because open has already run a frame.
    int frames = 1;
    while (giveUps == 0 && frames < 400) {
        director()->step(1);
        ++frames;
        // Only changes are recorded, so some sixty frames with the same digit leave one entry. A
        // "0" at the end would show up as a sixth.
        if (shown.back() != l->getCountdownLabel()->getString()) shown.push_back(l->getCountdownLabel()->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(giveUps, 1);
    EXPECT_EQ(relifes, 0);
    EXPECT_NEAR(frames, 300, 2) << "five seconds";
    EXPECT_EQ(l->getParent(), nullptr);
    // Two more seconds, in which a timer left running would report a second refusal.
    director()->step(120);
    EXPECT_EQ(giveUps, 1);
}

TEST_F(RelifeTest, PayingDoublesThePriceAndRevivesWithoutSaving) {
    UserDataManager* user = UserDataManager::getInstance();
    // Adding the difference sets the balance to exactly 100 whatever the profile held.
    user->addDiamond(100 - user->getDiamond());
    // Leaves 100 on disk, so the reload at the end can tell the unsaved 65 from a saved one.
    user->saveUserData();
    g_GameInfo.relifePrice = 35;
    RelifeLayer* l = open();
    confirm(l);
    EXPECT_EQ(relifes, 1);
    EXPECT_EQ(user->getDiamond(), 65);
    EXPECT_EQ(g_GameInfo.relifePrice, 70);
    EXPECT_EQ(l->getParent(), nullptr);
    // More than the 300 frames of a full count.
    director()->step(400);
    EXPECT_EQ(giveUps, 0) << "the count stopped with the offer";
    user->reload();
    EXPECT_EQ(user->getDiamond(), 100) << "the result screen saves, not the offer";
}

TEST_F(RelifeTest, TooFewDiamondsDoNothingAndAFreeReviveStaysFree) {
    UserDataManager* user = UserDataManager::getInstance();
    user->addDiamond(30 - user->getDiamond());
    g_GameInfo.relifePrice = 35;
    RelifeLayer* l = open();
    confirm(l);
    EXPECT_EQ(relifes, 0);
    EXPECT_EQ(user->getDiamond(), 30);
    EXPECT_NE(l->getParent(), nullptr);
    // An offer that could not be paid stays up with its count running, so it is removed by hand
    // before the next one opens.
    l->removeFromParent();

    // With no diamonds left, only a price of 0 can be paid; doubled, it is still 0.
    user->addDiamond(-user->getDiamond());
    g_GameInfo.relifePrice = 0;
    l = open();
    EXPECT_EQ(l->getPriceLabel()->getString(), "0");
    confirm(l);
    EXPECT_EQ(relifes, 1);
    EXPECT_EQ(g_GameInfo.relifePrice, 0);
}

TEST_F(RelifeTest, ATapBesideTheButtonRefusesAtOnce) {
    RelifeLayer* l = open();
    director()->getEventDispatcher()->dispatchTouchBegan(3, Vec2(40, 1200));
    director()->getEventDispatcher()->dispatchTouchEnded(3, Vec2(40, 1200));
    EXPECT_EQ(giveUps, 1);
    EXPECT_EQ(l->getParent(), nullptr);
}

TEST_F(RelifeTest, ProgressShowsInStoryOnly) {
    g_GameInfo.gameMode = 1;
    RelifeLayer* l = open();
    ASSERT_NE(l->getProgressLabel(), nullptr);
    EXPECT_TRUE(l->getProgressLabel()->isVisible());
    EXPECT_EQ(l->getProgressLabel()->getString().back(), '%');
    l->removeFromParent();
    g_GameInfo.gameMode = 2;
    l = open();
    EXPECT_FALSE(l->getProgressLabel()->isVisible());
}

TEST_F(RelifeTest, WithoutItsLayoutTheOfferStillWorks) {
    // The layer must supply its own button and labels when the layout cannot be read, or the
    // player could neither pay nor see the count.
    FileUtils::getInstance()->setSearchPaths({overrides.string()}); // nothing but an empty folder
    UserDataManager* user = UserDataManager::getInstance();
    user->addDiamond(50 - user->getDiamond());
    g_GameInfo.relifePrice = 5;
    RelifeLayer* l = open();
    ASSERT_NE(l->getConfirmButton(), nullptr);
    EXPECT_EQ(l->getPriceLabel()->getString(), "5");
    EXPECT_EQ(l->getCountdownLabel()->getString(), "5");
    confirm(l);
    EXPECT_EQ(relifes, 1);
}
