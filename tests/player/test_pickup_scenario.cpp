// A whole level with the bot at the wheel, read by the real spawner from a fixture script in
// which every enemy carries a special drop: every pickup kind drops, flies and is collected,
// and its effect shows on the car, the battle figures or the profile.
#include "../battle/FlowFixture.h"

#include "app/FightScene.h"
#include "battle/AutoPlayer.h"
#include "battle/FightLayer.h"
#include "player/BulletShooter.h"
#include "player/Item.h"
#include "player/RoleCar.h"
#include "player/Wingman.h"

#include <map>
#include <set>

using namespace eng;

namespace {

class PickupScenarioTest : public FlowTest {
protected:
    FightLayer* startBattle(int level) {
        g_GameInfo = GameInfo{};
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = 1;
        FightScene* fs = FightScene::create();
        director()->replaceScene(fs);
        for (int i = 0; i < 120; ++i) {
            director()->step(1);
            if (FightLayer::hasInstance() && FightLayer::getInstance()->getParent() == fs) return FightLayer::getInstance();
        }
        return nullptr;
    }
};

struct Seen {
    int id;
    float y;
};

} // namespace

TEST_F(PickupScenarioTest, EveryPickupKindDropsAndIsCollectedInALevelPlayedByTheBot) {
    GameSkeletonCache::getInstance()->initSkeletonData();
    passTutorial();
    TecDataManager* tec = TecDataManager::getInstance();
    tec->unlockTec(2008);
    while (tec->getTecLv(2008) < 10) tec->upTecLv(2008);  // a long magnet
    const int luck = UserDataManager::getInstance()->getLuckCoin();
    Random::seed(3);

    FightLayer* f = startBattle(7);
    ASSERT_NE(f, nullptr);
    RoleCar* car = f->getRole();
    AutoPlayer bot;
    std::map<Item*, Seen> live;
    std::set<int> dropped, collected;
    bool magnet = false, bulletUp = false, repair = false, shield = false, tank = false, wingman = false,
         sprint = false;
    int frame = 0;
    for (; frame < 60 * 90 && FightLayer::hasInstance() && !f->isBattleOver(); ++frame) {
        car->setInvulnerable(true);  // the script must run to its end
        director()->step(1);
        bot.step();
        if (!FightLayer::hasInstance()) break;
        std::map<Item*, Seen> now;
        for (Item* it : f->getItems()) {
            now[it] = Seen{it->getItemId(), it->getPositionY()};
            dropped.insert(it->getItemId());
        }
        // An item that left the road above its bottom edge was collected by the car.
        for (auto& [it, s] : live) {
            auto n = now.find(it);
            if ((n == now.end() || n->second.id != s.id) && s.y > 40.f) collected.insert(s.id);
        }
        live = std::move(now);
        magnet |= f->isItemDetection();
        bulletUp |= car->getShooter()->getExtraBulletCount() > 0;
        repair |= car->getChildByTag(RoleCar::kAddHpTag) != nullptr;
        shield |= car->isShieldActive();
        tank |= car->isTankMode();
        wingman |= car->getLeftWingman()->isWingmanActive() || car->getRightWingman()->isWingmanActive();
        sprint |= g_GameInfo.isSprint;
    }
    bot.release();
    ASSERT_TRUE(FightLayer::hasInstance());
    EXPECT_TRUE(f->isBattleWon()) << "the road empties once every pickup is gone";
    for (int id = 3001; id <= 3012; ++id) {
        EXPECT_TRUE(dropped.count(id)) << "item " << id << " dropped";
        EXPECT_TRUE(collected.count(id)) << "item " << id << " collected";
    }
    EXPECT_GT(g_GameInfo.moneyNum, 0);
    EXPECT_GT(g_GameInfo.diamondNum, 0);
    EXPECT_TRUE(magnet);
    EXPECT_TRUE(bulletUp);
    EXPECT_TRUE(repair);
    EXPECT_TRUE(shield);
    EXPECT_TRUE(tank);
    EXPECT_TRUE(wingman);
    EXPECT_TRUE(sprint);
    EXPECT_GT(UserDataManager::getInstance()->getLuckCoin(), luck);
    EXPECT_TRUE(f->getItems().empty());
    EXPECT_GT(f->getItemPoolSize(), 0u) << "every pickup went back to the pool";
}
