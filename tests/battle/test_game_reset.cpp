// The one call that brings every singleton of the engine and the game back to a fresh start.
#include "FlowFixture.h"

#include "app/FightScene.h"
#include "common/SceneRouter.h"
#include "engine/NotificationCenter.h"
#include "gamedata/MoneyShopData.h"

using namespace eng;

TEST_F(FlowTest, ResetAllLeavesNothingOfTheRunBefore) {
    const int firstDraw = Random::randomInt(0, 1000000);
    // A run in progress: a battle, its figures, slowed time, an observer, tables already read.
    FightScene::addRes();
    FightLayer* f = FightLayer::getInstance();
    scene->addChild(f);
    g_GameInfo.score = 50;
    g_GameInfo.isBossGuide = true;
    director()->setTimeScale(0.01f);
    int heard = 0;
    NotificationCenter::getInstance()->addObserver(this, [&](Ref*) { ++heard; }, "resetProbe");
    const int item = UserDataManager::getInstance()->getItemData(3001);
    const int offer = MoneyShopData::getInstance()->getMoneyNum(1);
    // The next run reads other tables.
    writeAsset("data/item.csv", csv({"id,value,name", "3001,77,small coin"}));
    writeAsset("data/money_shop.csv", csv({"offer,coins,price_diamond", "1,4321,10"}));

    resetAllSingletons(1);

    EXPECT_FALSE(FightLayer::hasInstance());
    EXPECT_EQ(g_GameInfo.score, 0);
    EXPECT_FALSE(g_GameInfo.isBossGuide);
    EXPECT_FLOAT_EQ(Director::getInstance()->getTimeScale(), 1.0f);
    NotificationCenter::getInstance()->postNotification("resetProbe");
    EXPECT_EQ(heard, 0);
    EXPECT_NE(item, 77);
    EXPECT_EQ(UserDataManager::getInstance()->getItemData(3001), 77);
    EXPECT_NE(offer, 4321);
    EXPECT_EQ(MoneyShopData::getInstance()->getMoneyNum(1), 4321);
    EXPECT_EQ(Random::randomInt(0, 1000000), firstDraw);
    EXPECT_TRUE(SceneRouter::hasRoutes());
}
