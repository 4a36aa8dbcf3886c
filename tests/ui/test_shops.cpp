// The car shop and the money shop, driven by touches on their real layouts: choosing, buying,
// the attribute strip, paging, and trading diamonds for coins.
#include "GarageFixture.h"

#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "gamedata/MoneyShopData.h"
#include "ui/CommonLayer.h"
#include "ui/MoneyShop.h"
#include "ui/ShopLayer.h"
#include "ui/TipLayer.h"

using namespace eng;

namespace {

// Car indices in these tests count from 0 while ids count from 1001, so index 2 is car 1003.
class ShopTest : public GarageTest {
protected:
    // Tests set the level, diamonds and chosen car before calling this, because their first checks
    // describe the shop as it is built.
    ShopLayer* openShop() { return open(ShopLayer::create()); }
    // Compares frame pointers with the cache, not names. The middle check that the sprite has a
    // frame keeps two nulls from matching when `name` is not in the cache.
    static bool shows(const Sprite* s, const std::string& name) {
        return s && s->getSpriteFrame() && s->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // The cast gives null if the button has no such child or it is not a sprite. shows() accepts
    // that null, but a direct call such as isVisible() needs the sprite to exist.
    static Sprite* state(ShopLayer* shop, int index) {
        return dynamic_cast<Sprite*>(shop->getBuyButton(index)->getChildByTag(ShopLayer::kStateTag));
    }
};

} // namespace

TEST(CarShopBonus, PercentOfTheCoinMultiplier) {
    struct Case {
        float multiplier;
        int percent;
    };
    // As floats, 1.3 and 1.255 are stored slightly low, so their exact products with 100 are about
    // 129.999995 and 125.4999995. The table wants 130 and 125: cutting the first exact product
    // would give 129, and rounding the second up would give 126.
    for (Case c : {Case{1.25f, 125}, Case{1.0f, 100}, Case{1.1f, 110}, Case{1.3f, 130}, Case{1.6f, 160}, Case{1.255f, 125}, Case{0.0f, 0}})
        EXPECT_EQ(ShopLayer::bonusPercent(c.multiplier), c.percent) << c.multiplier;
}

TEST_F(ShopTest, TwelveCarsOnTwoPagesWithTheChosenOneMarked) {
    user->unlockCar(1003);
    user->setFightCarId(1003);
    // Level 6 is exactly what car 1004 asks for, so index 3 checks that reaching the required
    // level is enough.
    user->setCompleteLevel(6);
    ShopLayer* shop = openShop();
    // Fatal on failure, because getPage(1) below needs the second page.
    ASSERT_EQ(shop->getPageView()->getPageCount(), 2);
    EXPECT_EQ(shop->getSelectedIndex(), 2);
    ASSERT_NE(shop->getSelectBox(), nullptr);
    // The box is a child of the chosen car's item, so its parent tells which car is marked.
    EXPECT_EQ(shop->getSelectBox()->getParent(), shop->getItem(2));
    // The state sprite has three cases here: select.png on the chosen car, unlock.png on one that
    // is owned but not chosen, and hidden on one not yet owned.
    EXPECT_TRUE(shows(state(shop, 2), "car_shop/select.png"));
    EXPECT_TRUE(shows(state(shop, 0), "car_shop/unlock.png"));
    EXPECT_EQ(shop->getItem(7)->getParent(), shop->getPageView()->getPage(1));
    EXPECT_EQ(shop->getItem(4)->getPosition(), Vec2(360, 205));
    auto* name = dynamic_cast<ui::Text*>(shop->getItem(4)->getChildByTag(ShopLayer::kNameTag));
    ASSERT_NE(name, nullptr);
    // The text keys count from 1, so index 4 reads entry 5.
    EXPECT_EQ(name->getString(), user->getStringTextByKey("car_name_[5]"));

    // 1002 (level 2) and 1004 (level 6) are for sale; 1005 (level 8) is out of reach.
    ui::Button* forSale = shop->getBuyButton(3);
    EXPECT_FALSE(state(shop, 3)->isVisible());
    EXPECT_EQ(dynamic_cast<ui::TextBMFont*>(forSale->getChildByTag(ShopLayer::kPriceTag))->getString(),
              std::to_string(cars->getRoleCarPrice(1004)));
    EXPECT_TRUE(forSale->isEnabled());
    // The car button chooses a car, so it stays disabled until the car is owned, even when the car
    // is for sale.
    EXPECT_FALSE(shop->getCarButton(3)->isEnabled());

    ui::Button* outOfReach = shop->getBuyButton(4);
    EXPECT_FALSE(outOfReach->isEnabled());
    EXPECT_EQ(outOfReach->getChildByTag(ShopLayer::kPriceTag), nullptr) << "no price";
    EXPECT_FALSE(shop->getCarButton(4)->isEnabled());
    // Kept from before the taps to catch a purchase. The check on the top layer catches the other
    // outcome, a tip opening over the shop.
    const int diamonds = user->getDiamond();
    tap(outOfReach);
    tap(shop->getCarButton(4));
    EXPECT_EQ(top<ShopLayer>(), shop) << "nothing to press";
    EXPECT_EQ(user->getDiamond(), diamonds);

    // The strip shows the chosen car.
    EXPECT_EQ(shop->getAttackLabel()->getString(), "ATT : " + std::to_string(cars->getRoleCarAttack(1003)));
    EXPECT_EQ(shop->getHpLabel()->getString(), "PV : " + std::to_string(cars->getRoleCarHp(1003)));
    // A literal, unlike the two labels above, so changing the coin multiplier of 1003 in the table
    // means changing this text as well.
    EXPECT_EQ(shop->getBonusLabel()->getString(), "COINS : 110%");
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(ShopTest, BuyingLeavesTheChosenCarThenTappingTheNewOneChoosesIt) {
    user->setCompleteLevel(4);
    const int price = cars->getRoleCarPrice(1003);
    // Exactly the price: the purchase must go through on equality and leave 0.
    setDiamonds(price);
    ShopLayer* shop = openShop();
    // Counting starts after setDiamonds(), so the single post expected below comes from the
    // purchase.
    int* diamondPosts = listen(note::updateDiamond);
    ui::Button* buy = shop->getBuyButton(2);
    // Press and lift are split, where other tests use tap(), to look at the held button: the click
    // sound is out before the finger lifts, and the scale goes down to 0.9 and back to 1.
    press(centreOf(buy));
    EXPECT_EQ(audio.count("playEffect sound/click_btn_2.mp3"), 1u);
    director()->step(10);
    EXPECT_NEAR(buy->getScale(), 0.9f, 1e-3);
    lift(centreOf(buy));
    director()->step(10);
    EXPECT_NEAR(buy->getScale(), 1.0f, 1e-3);

    EXPECT_TRUE(user->isCarUnlocked(1003));
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(*diamondPosts, 1);
    EXPECT_EQ(audio.count("playEffect sound/unlock_car.mp3"), 1u);
    // Read back from the save, since the value in memory would be right even if nothing had been
    // written.
    EXPECT_EQ(fromDisk()->getDiamond(), 0) << "saved";
    EXPECT_EQ(user->getFightCardId(), 1001) << "the old car stays chosen";
    EXPECT_EQ(shop->getSelectedIndex(), 0);
    EXPECT_TRUE(state(shop, 2)->isVisible());
    EXPECT_TRUE(shows(state(shop, 2), "car_shop/unlock.png"));
    // The price label is removed after the purchase, not just hidden.
    EXPECT_EQ(buy->getChildByTag(ShopLayer::kPriceTag), nullptr);
    EXPECT_TRUE(shop->getCarButton(2)->isEnabled());

    tap(shop->getCarButton(2));
    EXPECT_EQ(shop->getSelectedIndex(), 2);
    EXPECT_EQ(shop->getSelectBox()->getParent(), shop->getItem(2));
    EXPECT_TRUE(shows(state(shop, 2), "car_shop/select.png"));
    EXPECT_TRUE(shows(state(shop, 0), "car_shop/unlock.png"));
    // The choice is saved at the tap itself; the shop is still open here.
    EXPECT_EQ(fromDisk()->getFightCardId(), 1003);
    EXPECT_EQ(shop->getAttackLabel()->getString(), "ATT : " + std::to_string(cars->getRoleCarAttack(1003)));

    // The old car's button chooses it back.
    tap(shop->getBuyButton(0));
    EXPECT_EQ(shop->getSelectedIndex(), 0);
    EXPECT_EQ(user->getFightCardId(), 1001);
}

TEST_F(ShopTest, BuyingWithoutTheDiamondsOrTheProgressShowsWhy) {
    // Level 2 is enough to put 1002 on sale, so the one missing diamond is the sole reason for the
    // refusal.
    user->setCompleteLevel(2);
    setDiamonds(cars->getRoleCarPrice(1002) - 1);
    ShopLayer* shop = openShop();
    tap(shop->getBuyButton(1));
    TipLayer* tip = top<TipLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[6]"));
    // A refused purchase clicks with click_btn_1, where the successful one above clicks with
    // click_btn_2.
    EXPECT_EQ(audio.count("playEffect sound/click_btn_1.mp3"), 1u);
    EXPECT_FALSE(user->isCarUnlocked(1002));
    EXPECT_EQ(user->getDiamond(), cars->getRoleCarPrice(1002) - 1);
}

TEST_F(ShopTest, TheArrowTurnsThePageOnceForTwoQuickPresses) {
    ShopLayer* shop = openShop();
    ui::Button* arrow = shop->getArrow();
    EXPECT_EQ(arrow->getPosition(), Vec2(360, 185));
    tap(arrow);
    // The arrow is not ready while the page turns, and that makes the second tap count for
    // nothing.
    EXPECT_FALSE(shop->isArrowReady());
    tap(arrow);
    settle(shop->getPageView());
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(arrow->isFlippedY()) << "pointing back up";
    EXPECT_TRUE(shop->isArrowReady());
    // Another 60 frames would bring out a second turn that had been queued rather than dropped.
    director()->step(60);
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 1);

    tap(arrow);
    settle(shop->getPageView());
    EXPECT_EQ(shop->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(arrow->isFlippedY());
}

TEST_F(ShopTest, BonusLabelReadsTheMultiplierAsAPercentage) {
    // Overrides the car table with one where 1001, the car chosen by default, has the multiplier
    // 1.25. All twelve cars are kept so the shop can still be filled.
    writeAsset("data/car.csv", csv({"id,unlock_lv,price_diamond,hp,attack,name,coin_multiplier", "1001,0,0,1000,20,Rookie,1.25",
                                    "1002,2,60,1150,24,Sparrow,1.0", "1003,4,120,1300,28,Bulldog,1.1", "1004,6,180,1450,32,Viper,1.1",
                                    "1005,8,250,1600,37,Hornet,1.2", "1006,10,320,1800,42,Rhino,1.2", "1007,12,400,2000,48,Falcon,1.3",
                                    "1008,14,480,2250,54,Mamba,1.3", "1009,16,560,2500,61,Titan,1.4", "1010,18,650,2800,68,Cobra,1.4",
                                    "1011,21,750,3100,76,Phantom,1.5", "1012,24,900,3500,85,Warlord,1.6"}));
    // The table has to be read again before the shop opens, or the label would show the old
    // multiplier.
    cars->initRoleData();
    ShopLayer* shop = openShop();
    EXPECT_EQ(shop->getBonusLabel()->getString(), "COINS : 125%");
    // The file goes first, then the reload, so that `cars` returns to the normal table; the other
    // order would read the override again. The check above is an EXPECT, so this cleanup runs even
    // when it fails.
    std::filesystem::remove(overrides / "data/car.csv");
    cars->initRoleData();
}

namespace {
class MoneyShopTest : public GarageTest {
protected:
    MoneyShop* openShop() { return open(MoneyShop::create()); }
};
} // namespace

TEST_F(MoneyShopTest, FourOffersFromTheTable) {
    MoneyShop* shop = openShop();
    ASSERT_NE(shop->getHeader(), nullptr);
    EXPECT_FALSE(shop->getHeader()->getAddButton()->isVisible());
    ASSERT_EQ(shop->getOffers().size(), 4u);
    // Two by two, left to right and top row first: y points up, so 840 is above 400.
    const Vec2 at[4] = {Vec2(180, 840), Vec2(540, 840), Vec2(180, 400), Vec2(540, 400)};
    MoneyShopData* data = MoneyShopData::getInstance();
    // The table and its text keys count from 1, the offers from 0.
    for (int n = 1; n <= 4; ++n) {
        MoneyNode* offer = shop->getOffers()[size_t(n - 1)];
        EXPECT_EQ(offer->getPosition(), at[n - 1]);
        EXPECT_EQ(offer->getPriceLabel()->getString(), std::to_string(data->getMoneyPrice(n)));
        EXPECT_EQ(offer->getCoinsLabel()->getString(), "x" + std::to_string(data->getMoneyNum(n)));
        EXPECT_EQ(offer->getDescription()->getString(), user->getStringTextByKey("money_des_[" + std::to_string(n) + "]"));
    }
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(MoneyShopTest, DiamondsExactlyEqualBuyAndLeaveNone) {
    MoneyShop* shop = openShop();
    MoneyNode* offer = shop->getOffers()[2];
    // Exactly the price, the smallest amount that can buy the offer.
    setDiamonds(offer->getPrice());
    setMoney(5);
    // Both counters start after the amounts are set, so they count just the trade.
    int* moneyPosts = listen(note::updateMoney);
    int* diamondPosts = listen(note::updateDiamond);
    tap(offer->getBuyButton());
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getMoney(), 5 + offer->getCoins());
    EXPECT_EQ(*moneyPosts, 1);
    EXPECT_EQ(*diamondPosts, 1);
    EXPECT_EQ(audio.count("playEffect sound/get_money.mp3"), 1u);
    EXPECT_EQ(top<MoneyShop>(), shop);
    // Putting the comma after the first digit is right for a four-digit total, such as 1205 shown
    // as 1,205. An offer that takes the sum to another length needs a different expectation.
    EXPECT_EQ(shop->getHeader()->getMoneyLabel()->getString(), std::to_string(5 + offer->getCoins()).insert(1, ","));
    EXPECT_EQ(fromDisk()->getDiamond(), 0);
    EXPECT_EQ(user->getMoney(), 5 + offer->getCoins());
}

TEST_F(MoneyShopTest, OneDiamondShortShowsTheTipAndChangesNothing) {
    MoneyShop* shop = openShop();
    MoneyNode* offer = shop->getOffers()[0];
    // One below the price, the largest amount that must still be refused.
    setDiamonds(offer->getPrice() - 1);
    setMoney(7);
    tap(offer->getBuyButton());
    TipLayer* tip = top<TipLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[6]"));
    EXPECT_EQ(user->getDiamond(), offer->getPrice() - 1);
    EXPECT_EQ(user->getMoney(), 7);
    EXPECT_EQ(audio.count("playEffect sound/get_money.mp3"), 1u) << "the coin sound plays either way";
}
