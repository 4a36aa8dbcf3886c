#pragma once
// A battle on the null device for pickup and wingman tests: the flow bench's own save folder
// and data overrides (tests/player/fixtures/pickups before the shipped assets: a coin worth 3
// and a 6-s tank), the battle atlases and skeletons, and the battle layer with its HUD.
#include "../battle/FlowFixture.h"

#include "app/FightScene.h"
#include "battle/FightLayer.h"
#include "battle/FightMenuLayer.h"
#include "player/Item.h"
#include "player/RoleCar.h"
#include "player/Wingman.h"

#include <cmath>

class PickupTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        FightScene::addRes();
        GameSkeletonCache::getInstance()->initSkeletonData();
        passTutorial();
        g_GameInfo.curLevel = 1;
        g_GameInfo.gameMode = 1;
        g_GameInfo.resetForBattle();
    }

    /// Builds the battle layer and the HUD into the running scene.
    FightLayer* buildBattle() {
        battle = FightLayer::getInstance();
        scene->addChild(battle);
        menu = FightMenuLayer::create();
        scene->addChild(menu, 1);
        battle->setMenuLayer(menu);
        car = battle->getRole();
        return battle;
    }
    void frames(int n) { director()->step(n); }
    void seconds(float s) { director()->step(int(std::lround(s * 60))); }
    void slowMotion() { director()->setTimeScale(FightLayer::kLiftedTimeScale); }

    /// The newest live item.
    Item* lastItem() { return battle->getItems().empty() ? nullptr : battle->getItems().back(); }
    /// An item of `id` placed on the road at `p` (object-layer space) without a flight yet.
    Item* placeItem(int id, eng::Vec2 p) {
        Item* it = battle->getItem();
        it->setPosition(p);
        it->initItem(id);
        battle->getObjectLayer()->addChild(it, FightLayer::kItemZ);
        battle->getItems().push_back(it);
        return it;
    }
    /// The car touches a pickup of `id`: its effect, then back to the pool, as the rules do.
    void pickUp(int id) {
        Item* it = placeItem(id, eng::Vec2(360, 1000));
        battle->roleHitItem(it);
        battle->removeItem(it);
    }

    FightLayer* battle = nullptr;
    FightMenuLayer* menu = nullptr;
    RoleCar* car = nullptr;
};
