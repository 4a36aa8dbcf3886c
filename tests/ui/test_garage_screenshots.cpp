// The garage and shop screens rendered offscreen over the real menu scene with the real
// assets, written as PNGs (build/screenshots/garage/) and checked for what a player would
// see: a real picture, no missing art, and buttons a thumb can hit on the screen.
#include "ShotChecks.h"

#include "app/ChooseLevelScene.h"
#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "SdlPlatform.h"
#include "ui/EquNode.h"
#include "ui/EqumentLayer.h"
#include "ui/MoneyShop.h"
#include "ui/PrepareLayer.h"
#include "ui/ShopLayer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;

namespace {

class GarageShot : public MenuShotTest {
protected:
    void SetUp() override {
        startShots("garage_shot");
        if (IsSkipped()) return;
        resetAllSingletons();
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        TextureCache::getInstance()->setThreaded(false);
        user = UserDataManager::getInstance();
        // A player some way into the story: past the tutorial, a few cars for sale.
        user->setCompleteLevel(4);
        user->setGuideOver();
        user->addDiamond(200 - user->getDiamond());
        user->addMoney(2500 - user->getMoney());
        g_GameInfo.curLevel = 5;
    }
    void TearDown() override {
        releaseAllSingletons();
        stopShots();
    }

    /// The menu scene, loaded, with `layer` pushed on it.
    void show(Layer* layer) {
        ASSERT_NE(layer, nullptr);
        NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
        Director::getInstance()->step(40);
    }
    void openMenu() {
        // The title scene builds the menu skeletons before the menu scene starts.
        GameSkeletonCache::getInstance()->initUISpine();
        Director* d = Director::getInstance();
        d->runWithScene(ChooseLevelScene::create());
        d->step(90); // past the loading cover
    }

    UserDataManager* user = nullptr;
};

using shot::expectThumbTarget;
using shot::kThumb;

} // namespace

TEST_F(GarageShot, PrepareScreenOnAnOwnedCar) {
    TecDataManager::getInstance()->unlockTec(2012);
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    capture("prepare_owned");
    expectThumbTarget(p->getPlayButton(), kThumb, "play");
    expectThumbTarget(p->getRightButton(), kThumb, "right arrow");
    expectThumbTarget(p->getCloseButton(), kThumb, "close");
    for (EquNode* t : p->getEquNodes()) expectThumbTarget(t->getUpgradeButton(), kThumb, "upgrade");
}

TEST_F(GarageShot, PrepareScreenOnACarForSale) {
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    p->getPageView()->setCurrentPageIndex(2); // 1003, opened by level 4
    p->pageViewEvent();
    Director::getInstance()->step(5);
    capture("prepare_for_sale");
    expectThumbTarget(p->getPlayButton(), kThumb, "buy");
}

TEST_F(GarageShot, PrepareScreenOnALockedCarInAChallenge) {
    g_GameInfo.gameMode = 2;
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    p->getPageView()->setCurrentPageIndex(6);
    p->pageViewEvent();
    Director::getInstance()->step(5);
    capture("prepare_locked_challenge");
}

TEST_F(GarageShot, EquipmentScreen) {
    TecDataManager* tec = TecDataManager::getInstance();
    tec->checkUnlockTec(1);
    tec->checkUnlockTec(2);
    tec->unlockTec(2009);
    for (int i = 0; i < 10; ++i) tec->upTecLv(2009);
    for (int i = 0; i < 4; ++i) tec->upTecLv(2008);
    openMenu();
    EqumentLayer* e = EqumentLayer::create();
    show(e);
    capture("equipment");
    expectThumbTarget(e->getShopButton(), kThumb, "shop");
    for (EquNode* t : e->getEquNodes())
        if (t->getUpgradeButton()) expectThumbTarget(t->getUpgradeButton(), kThumb, "upgrade");
}

TEST_F(GarageShot, CarShop) {
    user->unlockCar(1002);
    user->setFightCarId(1002);
    openMenu();
    ShopLayer* s = ShopLayer::create();
    show(s);
    capture("car_shop");
    expectThumbTarget(s->getArrow(), kThumb, "arrow");
    for (int i = 0; i < 6; ++i) expectThumbTarget(s->getBuyButton(i), kThumb, "buy");
    s->getPageView()->scrollToPage(1);
    Director::getInstance()->step(40);
    capture("car_shop_page_2");
}

TEST_F(GarageShot, MoneyShop) {
    openMenu();
    MoneyShop* m = MoneyShop::create();
    show(m);
    capture("money_shop");
    for (MoneyNode* o : m->getOffers()) expectThumbTarget(o->getBuyButton(), kThumb, "buy");
}
