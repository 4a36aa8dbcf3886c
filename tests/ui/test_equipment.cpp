// Equipment tiles and the equipment screen, driven by touches on the real layouts: levels,
// prices, upgrades, the maximum, hints, unlocks and the notifications the previews follow.
#include "GarageFixture.h"

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameMath.h"
#include "ui/CommonLayer.h"
#include "ui/EquNode.h"
#include "ui/EqumentLayer.h"
#include "ui/MoneyShop.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

using namespace eng;

namespace {

// Sets up a player's progress, coins and technology levels, builds equipment tiles from that
// state, then touches them as a player would. Results are read from the tile's widgets, from the
// technology and user data, and in some tests from data loaded again after a save. The state comes
// before openScreen(), because tiles take their first look from it. A later change reaches an open
// tile through a touch or a posted notification. The helpers below find a tile by technology id,
// compare its picture and look up its next price.
class EquipmentTest : public GarageTest {
protected:
    EqumentLayer* openScreen() { return open(EqumentLayer::create()); }
    // A miss records a failure and returns null without stopping the test, so pass only ids the
    // screen carries: 2001 to 2009, as the first test checks.
    EquNode* tile(EqumentLayer* s, int id) {
        for (EquNode* t : s->getEquNodes())
            if (t->getTecId() == id) return t;
        ADD_FAILURE() << "no tile " << id;
        return nullptr;
    }
    // Compares frame pointers, so it relies on the cache handing out the same frame object for a
    // name. The null check on the sprite's own frame comes first: without it, an empty sprite and
    // a name the cache lacks could match as two nulls.
    static bool shows(const Sprite* s, const std::string& name) {
        return s && s->getSpriteFrame() && s->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // The price follows the current level, so it changes once an upgrade goes through. A test that
    // needs the amount paid has to store it before the tap.
    int price(int id) const { return tec->getTecUpPrice(id, tec->getTecLv(id)); }
};

} // namespace

TEST_F(EquipmentTest, NineTilesInThreeRowsWithTheShopButton) {
    // A locked tile wears item_frame_3 whatever its row, so progress is set far enough for the row
    // frames checked below to show.
    user->setCompleteLevel(25);
    EqumentLayer* s = openScreen();
    ASSERT_NE(s->getHeader(), nullptr);
    ASSERT_EQ(s->getEquNodes().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EquNode* t = s->getEquNodes()[size_t(i)];
        EXPECT_EQ(t->getTecId(), 2001 + i);
        // Column is i % 3 and row is i / 3 in whole numbers, with y falling as rows go down. Tile
        // 5 (id 2006) is column 2, row 1: x = 133 + 448 = 581, y = 908 - 294 = 614.
        EXPECT_EQ(t->getPosition(), Vec2(133 + 224.0f * (i % 3), 908 - 294.0f * (i / 3)));
        EXPECT_TRUE(shows(t->getFrame(), i >= 6 ? "prepare_layer/item_frame_2.png" : "prepare_layer/item_frame_1.png")) << t->getTecId();
    }
    // Opening a layer goes through popLayer, the notification that puts a layer on the menu's
    // stack, so one tap must post it once.
    int* pushes = listen(note::popLayer);
    tap(s->getShopButton());
    EXPECT_EQ(*pushes, 1);
    EXPECT_NE(top<MoneyShop>(), nullptr);
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(EquipmentTest, OpenTileShowsLevelPipsAndPrice) {
    setTecLevel(2002, 4);
    EqumentLayer* s = openScreen();
    EquNode* gun = tile(s, 2002);
    EXPECT_FALSE(gun->isWaitingForUnlock());
    EXPECT_EQ(gun->getPipCount(), 4);
    EXPECT_EQ(gun->getLevelText()->getString(), "4/l");
    // The price is looked up by the level the tile stands at: entry 4 is the cost of going from
    // level 4 to 5.
    EXPECT_EQ(gun->getPriceText()->getString(), GameMath::getMoneyFormatStr2(tec->getTecUpPrice(2002, 4)));
    EXPECT_FALSE(gun->getLock()->isVisible());
    EXPECT_FALSE(gun->getIconButton()->isGreyScale());
}

TEST_F(EquipmentTest, UpgradeWithCoinsExactlyEqualToThePrice) {
    setTecLevel(2001, 2);
    const int cost = price(2001);
    setMoney(cost);
    // Puts the coins on disk, so that the zero read back at the end has to come from a save made
    // by the upgrade.
    user->saveUserData();
    EqumentLayer* s = openScreen();
    EquNode* wingman = tile(s, 2001);
    EXPECT_TRUE(wingman->getHint()->isVisible()) << "exactly affordable";
    int* moneyPosts = listen(note::updateMoney);
    // The count is taken before the upgrade and compared as a difference, so the test does not
    // depend on where achievement 3 starts.
    const int achieved = AchieveDataManager::getInstance()->getAchieveNum(3);

    // Press and lift are sent apart to tell their effects apart: the sound belongs to the finger
    // going down, the purchase to its lifting inside the button.
    press(centreOf(wingman->getUpgradeButton()));
    EXPECT_EQ(audio.count("playEffect sound/up_tec.mp3"), 1u);
    EXPECT_EQ(tec->getTecLv(2001), 2) << "nothing until the finger lifts";
    lift(centreOf(wingman->getUpgradeButton()));
    director()->step(1);

    EXPECT_EQ(user->getMoney(), 0);
    EXPECT_EQ(tec->getTecLv(2001), 3);
    EXPECT_EQ(wingman->getPipCount(), 3);
    EXPECT_EQ(wingman->getLevelText()->getString(), "3/l");
    EXPECT_EQ(wingman->getPriceText()->getString(), GameMath::getMoneyFormatStr2(tec->getTecUpPrice(2001, 3)));
    EXPECT_FALSE(wingman->getHint()->isVisible()) << "no coins left";
    EXPECT_EQ(*moneyPosts, 1);
    ASSERT_NE(wingman->getChildByTag(EquNode::kEffectTag), nullptr);
    EXPECT_EQ(wingman->getChildByTag(EquNode::kEffectTag)->getChildrenCount(), 3u);
    // At 60 frames a second, 62 frames are about 1.03 s, just past the life of the effect.
    director()->step(62);
    EXPECT_EQ(wingman->getChildByTag(EquNode::kEffectTag), nullptr) << "the sparkle leaves after a second";

    // Everything saved.
    EXPECT_EQ(fromDisk()->getMoney(), 0);
    // The reload makes the manager read its saved data again, so a level raised in memory alone
    // would fail here.
    tec->reload();
    EXPECT_EQ(tec->getTecLv(2001), 3);
    AchieveDataManager::getInstance()->reload();
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveNum(3), achieved + 1);
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(EquipmentTest, TooFewCoinsOfferTheMoneyShop) {
    setTecLevel(2003, 0);
    // One coin short is the closest refusal, the other side of the exact price that succeeds in
    // the test above.
    setMoney(price(2003) - 1);
    EqumentLayer* s = openScreen();
    EquNode* repair = tile(s, 2003);
    EXPECT_FALSE(repair->getHint()->isVisible());
    tap(repair->getUpgradeButton());
    TipLayer* tip = top<TipLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[5]"));
    EXPECT_TRUE(tip->getMoneyShopButton()->isVisible());
    EXPECT_EQ(tec->getTecLv(2003), 0);
    EXPECT_EQ(user->getMoney(), price(2003) - 1);

    // The tip's shop button leads to the money shop; buying there lights the hint.
    tap(tip->getMoneyShopButton());
    MoneyShop* shop = top<MoneyShop>();
    ASSERT_NE(shop, nullptr);
    setDiamonds(1000);
    tap(shop->getOffers()[0]->getBuyButton());
    // The tile is neither rebuilt nor touched after the purchase, so its hint has to follow the
    // coin change by itself.
    EXPECT_TRUE(repair->getHint()->isVisible());
}

TEST_F(EquipmentTest, LevelNineUpgradedShowsTheMaximum) {
    // Level 9 is the last with an upgrade left: one tap takes it to 10, the maximum.
    setTecLevel(2009, 9);
    setMoney(100000);
    EqumentLayer* s = openScreen();
    EquNode* t = tile(s, 2009);
    EXPECT_TRUE(t->getHint()->isVisible());
    EXPECT_FALSE(t->isMaxLook());
    tap(t->getUpgradeButton());
    EXPECT_EQ(tec->getTecLv(2009), 10);
    EXPECT_TRUE(t->isMaxLook());
    // At the maximum the price and button are gone, and their getters return null. A locked tile
    // differs: it keeps its price text and hides it. Code that walks over tiles must check the
    // button before using it.
    EXPECT_EQ(t->getPriceText(), nullptr) << "no price at the maximum";
    EXPECT_EQ(t->getUpgradeButton(), nullptr);
    EXPECT_FALSE(t->getHint()->isVisible());
    EXPECT_EQ(t->getPipCount(), 10);
    EXPECT_EQ(t->getLevelText()->getString(), "10/l");
    // More coins do not bring the hint back.
    post(note::updateMoney);
    EXPECT_FALSE(t->getHint()->isVisible());

    // Rebuilt at the maximum, the tile opens with the same look.
    EquNode* again = EquNode::create(2009);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isMaxLook());
    EXPECT_EQ(again->getPipCount(), 10);
}

TEST_F(EquipmentTest, OnlyTheWeaponTechnologiesTellThePreviews) {
    struct Case {
        int id;
        int main, side;
    };
    // Enough coins for the four upgrades, so no tap ends in the tip about missing coins.
    setMoney(1000000);
    // Technology 2011 must post the main weapon notification once and 2012 the side weapon one.
    // 2008 and 2010 upgrade just as well but post neither.
    for (Case c : {Case{2008, 0, 0}, Case{2011, 1, 0}, Case{2012, 0, 1}, Case{2010, 0, 0}}) {
        setTecLevel(c.id, 0);
        EquNode* node = EquNode::create(c.id);
        menu->addChild(node);
        // Counters are taken anew in each pass and expected to start from zero: after 2011 has
        // brought its main count to 1, the pass for 2012 must still read 0.
        int* mains = listen(note::upCarMainWeapon);
        int* sides = listen(note::upCarSideWeapon);
        tap(node->getUpgradeButton());
        EXPECT_EQ(tec->getTecLv(c.id), 1) << c.id;
        EXPECT_EQ(*mains, c.main) << c.id;
        EXPECT_EQ(*sides, c.side) << c.id;
        // Taken off the menu so the next pass has no earlier tile in the way of its touch.
        node->removeFromParent();
    }
}

TEST_F(EquipmentTest, LockedTileWaitsForItsOwnUnlock) {
    // 2005 and 2006 open at levels 5 and 13: both locked for a player at level 1.
    user->setCompleteLevel(1);
    setDiamonds(1000);
    EqumentLayer* s = openScreen();
    EquNode* shield = tile(s, 2005);
    ASSERT_TRUE(shield->isWaitingForUnlock());
    EXPECT_TRUE(shows(shield->getFrame(), "prepare_layer/item_frame_3.png"));
    EXPECT_TRUE(shows(shield->getLevelFrame(), "prepare_layer/unlock_lv_frame.png"));
    EXPECT_TRUE(shield->getLock()->isVisible());
    EXPECT_TRUE(shield->getIconButton()->isGreyScale());
    EXPECT_FALSE(shield->getPriceText()->isVisible());
    EXPECT_FALSE(shield->getLevelText()->isVisible());
    EXPECT_TRUE(shield->getLockedText()->isVisible());
    EXPECT_EQ(shield->getLockedText()->getString(), fillNumbers(user->getStringTextByKey("equ_unlock_str"), {5}));

    // The notification for the missile technology leaves the shield locked.
    post(note::unlockEqu, BoxedInt::create(2006));
    EXPECT_TRUE(shield->isWaitingForUnlock());
    // A level of -1 means locked and 0 means opened without upgrades, so the notification for 2006
    // moves that technology from -1 to 0 and leaves 2005 at -1.
    EXPECT_EQ(tec->getTecLv(2005), -1);
    EXPECT_TRUE(shield->getLock()->isVisible());
    EXPECT_EQ(tec->getTecLv(2006), 0) << "the missile tile took its own";
    EXPECT_FALSE(tile(s, 2006)->isWaitingForUnlock());

    // The shield's button offers the diamond unlock; paying unlocks it on the spot.
    tap(shield->getUpgradeButton());
    UnlockTipLayer* dialog = top<UnlockTipLayer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getUnlockId(), 2005);
    tap(dialog->getUnlockButton());
    // Paying also closes the dialog, which leaves the same screen object on top, so the tile
    // pointer taken earlier still serves for the checks below.
    EXPECT_EQ(top<EqumentLayer>(), s);
    EXPECT_EQ(tec->getTecLv(2005), 0);
    EXPECT_EQ(user->getDiamond(), 1000 - tec->getUnlockPrice(2005));
    EXPECT_FALSE(shield->isWaitingForUnlock());
    EXPECT_FALSE(shield->getLock()->isVisible());
    EXPECT_FALSE(shield->getIconButton()->isGreyScale());
    EXPECT_TRUE(shield->getLevelText()->isVisible());
    EXPECT_EQ(shield->getLevelText()->getString(), "0/l");
    EXPECT_EQ(shield->getPriceText()->getString(), std::to_string(tec->getTecUpPrice(2005, 0)));
    EXPECT_TRUE(shows(shield->getFrame(), "prepare_layer/item_frame_1.png"));
    tec->reload();
    EXPECT_EQ(tec->getTecLv(2005), 0) << "saved";
    // Once open, the tile stops listening for unlocks, so a later unlock notification cannot run
    // its unlocking again.
    EXPECT_FALSE(NotificationCenter::getInstance()->isObserved(shield, note::unlockEqu));
}

TEST_F(EquipmentTest, EarnedButNotYetGrantedTechnologyStillUnlocksForDiamonds) {
    // Level 6 won, but only one technology opens per level: the gun (level 6) is still locked.
    user->setCompleteLevel(6);
    // The look and the data part ways here: the lock is hidden because level 6 is won, while the
    // technology itself is still at -1. The button goes by the data and offers the unlock.
    ASSERT_EQ(tec->getTecLv(2002), -1);
    setDiamonds(1000);
    EqumentLayer* s = openScreen();
    EquNode* gun = tile(s, 2002);
    EXPECT_FALSE(gun->getLock()->isVisible()) << "the open look: the progress is there";
    EXPECT_EQ(gun->getLevelText()->getString(), "0/l");
    tap(gun->getUpgradeButton());
    ASSERT_NE(top<UnlockTipLayer>(), nullptr);
    tap(top<UnlockTipLayer>()->getUnlockButton());
    EXPECT_EQ(tec->getTecLv(2002), 0) << "the diamonds bought the technology";
    setMoney(100000);
    // The same button on the same tile now buys an upgrade, as the technology has moved from -1 to
    // 0.
    tap(gun->getUpgradeButton());
    EXPECT_EQ(tec->getTecLv(2002), 1);
}

TEST_F(EquipmentTest, IconsDescribeOnlyTheScreensTechnologies) {
    int last = 0;
    // The address of the local serves as the observer's key. The callback writes to that local, so
    // it has to be removed before the test returns. It also expects a BoxedInt as the payload.
    NotificationCenter::getInstance()->addObserver(&last, [&last](Ref* o) { last = dynamic_cast<BoxedInt*>(o)->value; }, note::showEquDes);
    EqumentLayer* s = openScreen();
    tap(tile(s, 2004)->getIconButton());
    EXPECT_EQ(last, 2004);
    EXPECT_TRUE(s->getHeader()->getDesPanel()->isVisible());
    // Reset to a value that is no technology id, so a zero after the next tap shows that nothing
    // was posted.
    last = 0;
    EquNode* armour = EquNode::create(2010);
    menu->addChild(armour);
    tap(armour->getIconButton());
    EXPECT_EQ(last, 0) << "the prepare screen's tiles describe nothing";
    NotificationCenter::getInstance()->removeAllObservers(&last);
}

// The tiles are drawn above the header, so a description under one of them would be unreadable.
TEST_F(EquipmentTest, TheDescriptionShowsClearOfEveryTile) {
    user->setCompleteLevel(25);
    EqumentLayer* s = openScreen();
    tap(tile(s, 2001)->getIconButton());
    Node* panel = s->getHeader()->getDesPanel();
    ASSERT_TRUE(panel->isVisible());
    // Takes two opposite corners in world space and sorts them, so a mirrored node still gives a
    // positive size. Two corners describe the node only if it is not turned at a slant.
    auto worldRect = [](const Node* n) {
        const Size c = n->getContentSize();
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(c.width, c.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    const Rect des = worldRect(panel);
    EXPECT_GE(des.getMinX(), 0);
    EXPECT_LE(des.getMaxX(), 720);
    EXPECT_GE(des.getMinY(), 0);
    EXPECT_LE(des.getMaxY(), 1280);
    // The hint is measured apart from the frame and whether or not it is visible, so a hint that
    // lights later cannot cover the text either.
    for (EquNode* t : s->getEquNodes())
        for (const Node* part : {static_cast<const Node*>(t->getFrame()), static_cast<const Node*>(t->getHint())})
            EXPECT_FALSE(des.intersectsRect(worldRect(part))) << "tile " << t->getTecId() << " covers the description";
}

TEST_F(EquipmentTest, HintsFollowCoinChangesWhileTheScreenIsUp) {
    setTecLevel(2007, 0);
    setTecLevel(2008, 5);
    setMoney(0);
    EqumentLayer* s = openScreen();
    EXPECT_FALSE(tile(s, 2007)->getHint()->isVisible());
    setMoney(price(2007));
    post(note::updateMoney);
    EXPECT_TRUE(tile(s, 2007)->getHint()->isVisible());
    // The expected value comes from the price table: the coins equal the price of 2007, so the
    // hint for 2008 lights only if its own price is no higher.
    EXPECT_EQ(tile(s, 2008)->getHint()->isVisible(), price(2008) <= price(2007));
    EXPECT_FALSE(tile(s, 2006)->getHint()->isVisible()) << "locked";
}
