// Every boss level played through by the bot with a strong garage: the boss comes, loses
// weapons, dies, drops its loot and the level is won. And a starting car that only sits under
// a boss is destroyed by it, and the lose screen follows.
#include "BossFixture.h"

#include "battle/AutoPlayer.h"
#include "common/Notifications.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"
#include "gamedata/TecDataManager.h"
#include "player/Item.h"
#include "ui/GameLoseLayer.h"

class BossLevelTest : public BossTest {
protected:
    // Whole levels are played with the shipped bosses: these are the fights players meet.
    void SetUp() override {
        BossTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        BossDataManager::getInstance()->initBossData();
    }
    /// A new battle of story level `level` with the profile as it is now.
    void startLevel(int level) {
        fight->removeFromParent(); // the next getInstance() builds a fresh battle
        g_GameInfo = GameInfo{};
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = 1;
        g_GameInfo.resetForBattle();
        fight = FightLayer::getInstance();
        scene->addChild(fight);
    }
    /// The garage of a player who has come this far: the top car and every technology at its
    /// top level, written through the managers as the shops would.
    static void strongGarage(int level) {
        UserDataManager* user = UserDataManager::getInstance();
        user->setCompleteLevel(level - 1);
        user->unlockCar(1012);
        user->setFightCarId(1012);
        user->saveUserData();
        TecDataManager* tec = TecDataManager::getInstance();
        for (int id = 2001; id <= 2012; ++id) {
            tec->unlockTec(id);
            while (tec->getTecLv(id) < 10) tec->upTecLv(id);
        }
        tec->saveTecData();
    }
};

class BossLevelWinTest : public BossLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(BossLevelWinTest, TheBossComesLosesWeaponsDiesDropsItsLootAndTheLevelIsWon) {
    const int level = GetParam();
    strongGarage(level);
    startLevel(level);
    AutoPlayer bot;
    Boss* boss = nullptr;
    bool sawBrokenWeapon = false, sawDeath = false, sawLuckyCoin = false;
    int frames = 0;
    for (; frames < 60 * 240 && !fight->isBattleOver(); ++frames) {
        director()->step(1);
        bot.step();
        if (Boss* b = fight->getBoss()) {
            boss = b;
            for (int w = 1; w <= b->getWeaponCount(); ++w) sawBrokenWeapon |= !b->isWeaponLive(w);
            sawDeath |= b->isDie();
        }
        for (Item* item : fight->getItems()) sawLuckyCoin |= item->getItemId() == 3012 && sawDeath;
    }
    bot.release();
    EXPECT_NE(boss, nullptr) << "no boss came";
    EXPECT_TRUE(sawBrokenWeapon);
    EXPECT_TRUE(sawDeath);
    EXPECT_TRUE(sawLuckyCoin) << "the boss dropped no loot";
    EXPECT_EQ(fight->getBoss(), nullptr);
    EXPECT_TRUE(fight->isBattleWon()) << "after " << frames << " frames";
    EXPECT_TRUE(fight->isBattleOver());
    EXPECT_EQ(countLog("does not know"), 0u);
}

INSTANTIATE_TEST_SUITE_P(BossLevels, BossLevelWinTest, ::testing::Values(5, 10, 15, 20, 25));

TEST_F(BossLevelTest, AStartingCarThatSitsUnderTheBossIsDestroyedAndTheLoseScreenFollows) {
    UserDataManager::getInstance()->setCompleteLevel(24); // past the tutorial, no diamonds
    startLevel(25);
    int loseScreens = 0; // the layer itself is gone by the end: nobody here stacks it
    eng::NotificationCenter::getInstance()->addObserver(this, [&](eng::Ref* layer) {
        loseScreens += dynamic_cast<GameLoseLayer*>(layer) != nullptr;
    }, note::popLayer);
    // Safe on the way there; from the boss's arrival on it only holds the trigger, centred.
    car()->setInvulnerable(true);
    eng::EventDispatcher* events = director()->getEventDispatcher();
    events->dispatchTouchBegan(AutoPlayer::kTouchId, eng::Vec2(360, 300));
    AutoPlayer bot;
    bool underBoss = false;
    for (int f = 0; f < 60 * 240 && !fight->isBattleOver(); ++f) {
        director()->step(1);
        Boss* b = fight->getBoss();
        if (!underBoss) {
            bot.step();
            if (b && b->isFighting()) {
                underBoss = true;
                bot.release();
                car()->setInvulnerable(false);
                events->dispatchTouchBegan(AutoPlayer::kTouchId, eng::Vec2(car()->getPositionX(), 300));
            }
        }
        ASSERT_FALSE(b && b->isDie()) << "the starting car beat the boss";
    }
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_TRUE(underBoss);
    EXPECT_TRUE(car()->isDie());
    EXPECT_TRUE(fight->isBattleOver());
    EXPECT_FALSE(fight->isBattleWon());
    EXPECT_EQ(loseScreens, 1);
    EXPECT_NE(fight->getBoss(), nullptr);
}
