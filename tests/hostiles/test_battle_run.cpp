// Whole level scripts through the real battle: the spawner places the hostiles, the bot holds
// the finger and steers, the collision rules hit and ram. Every hostile must leave the road
// (destroyed or driven off) and go back to its pool, or the level could never be won.
#include "HostilesFixture.h"

#include "battle/AutoPlayer.h"
#include "player/RoleCar.h"

class WholeLevelTest : public HostilesTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeLevelTest, PlaysThroughAndEveryHostileLeavesTheRoad) {
    const int level = GetParam();
    UserDataManager::getInstance()->setCompleteLevel(level);
    fight->removeFromParent(); // the next getInstance() builds a fresh battle
    g_GameInfo.curLevel = level;
    g_GameInfo.gameMode = 1;
    g_GameInfo.resetForBattle();
    fight = FightLayer::getInstance();
    scene->addChild(fight);
    fight->getRole()->setInvulnerable(true);

    AutoPlayer bot;
    size_t peakEnemies = 0;
    int frames = 0;
    for (; frames < 20000 && !fight->isBattleWon(); ++frames) {
        director()->step(1);
        bot.step();
        peakEnemies = std::max(peakEnemies, fight->getEnemies().size());
    }
    bot.release();
    ASSERT_TRUE(fight->isBattleWon()) << "after " << frames << " frames, " << fight->getEnemies().size()
                                      << " enemies still on the road";
    EXPECT_GT(g_GameInfo.killNum, 0);
    EXPECT_GT(g_GameInfo.score, 0);
    EXPECT_LE(g_GameInfo.score, g_GameInfo.maxScore);
    // Every enemy made is back in the pool: at least as many as were on the road at once.
    EXPECT_GE(fight->getEnemyPoolSize(), peakEnemies);
    // Obstacles (the tallest reach 1320 points up) and scenery scroll out behind the car.
    EXPECT_GE(stepUntil([&] { return fight->getObstacles().empty() && fight->getDecorates().empty(); }, 900), 0);
}

// Levels 6 and 7 hold police cars, missiles, tankers, turrets, obstacles and scenery.
INSTANTIATE_TEST_SUITE_P(Levels, WholeLevelTest, ::testing::Values(6, 7));
