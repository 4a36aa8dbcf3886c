/*
 * Runs whole battles frame by frame and checks what surrounds the fighting: the scene that loads
 * and unloads the battle, the response to touches, the automatic player and the outcome summary.
 * Most tests build the battle directly through the fixture, while the first one goes through the
 * loading scene. Battle state is shared through g_GameInfo and the FightLayer singleton, so level
 * and mode have to be set before the battle is built.
 */
#include "BattleFixture.h"

#include "app/LoadingLayer.h"
#include "battle/AutoPlayer.h"
#include "engine/SpriteFrameCache.h"
#include "gamedata/UserDataManager.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"

using namespace eng;

TEST_F(BattleTest, BattleSceneBuildsOnLoadingOverAndUnloadsWhenItLeaves) {
    // Starting with no frames cached means the atlas checks below can pass only through the
    // scene's own loading.
    SpriteFrameCache::getInstance()->removeAll();
    FightScene* fight = FightScene::create();
    director()->replaceScene(fight);
    director()->step(1);
    EXPECT_FALSE(FightLayer::hasInstance());
    // Loading takes several frames. The limit of 120 turns a load that never ends into a failed
    // assertion instead of a hang.
    for (int i = 0; i < 120 && !fight->isBattleBuilt(); ++i) director()->step(1);
    ASSERT_TRUE(fight->isBattleBuilt());
    ASSERT_TRUE(FightLayer::hasInstance());
    FightLayer* b = FightLayer::getInstance();
    EXPECT_EQ(b->getParent(), fight);
    ASSERT_NE(b->getMenuLayer(), nullptr);
    EXPECT_EQ(b->getMenuLayer()->getParent(), fight);
    // The menu is a sibling of the battle, not its child, so its higher z order is what draws it
    // on top.
    EXPECT_GT(b->getMenuLayer()->getLocalZOrder(), b->getLocalZOrder());
    for (const char* atlas : FightScene::battleAtlases())
        EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas)) << atlas;

    director()->replaceScene(Scene::create());
    director()->step(2);
    EXPECT_FALSE(FightLayer::hasInstance());
    for (const char* atlas : FightScene::battleAtlases())
        EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas)) << atlas;
}

TEST_F(BattleTest, WreckedCarDoesNotOpenFireOnATouch) {
    buildBattle();
    RoleCar* car = battle->getRole();
    car->beHit(9999999, true);
    battle->roleDie();
    touchDown(1, Vec2(360, 300));
    EXPECT_FALSE(car->getShooter()->isShootingRoleBullet());
    // Frames are stepped as well, so that a shot fired later than the touch itself would also be
    // caught.
    director()->step(20);
    EXPECT_TRUE(battle->getRoleBullets().empty());
}

TEST_F(BattleTest, AutoPlayerHoldsTheFingerAndDodgesABulletInItsLane) {
    buildBattle();
    AutoPlayer bot;
    // The first step puts the finger down, and that touch is also what starts the battle.
    bot.step();
    ASSERT_TRUE(bot.isTouching());
    EXPECT_TRUE(battle->isTouchHeld());
    EXPECT_TRUE(g_GameInfo.isStarted);
    // A hostile bullet coming straight down the car's lane.
    battle->stopCreateEnemy();
    Bullet* b = battle->getBullet();
    b->initBullet(15, 10, 2, 2);
    // The bullet starts 300 above the car and moves with x = 0, so it stays in the car's lane
    // unless the car leaves it.
    b->setPosition(battle->getRoleCarConvertPos() + Vec2(0, 300));
    battle->addBullet(b);
    b->setBulletMoveSpeed(Vec2(0, -1));
    const float startX = battle->getRolePos().x;
    // The battle moves first and the bot second, so each decision is based on the positions of the
    // frame just stepped.
    for (int i = 0; i < 20; ++i) {
        director()->step(1);
        bot.step();
    }
    // The dodge may go to either side, so only the distance counts.
    EXPECT_GT(std::abs(battle->getRolePos().x - startX), 60.f);
    EXPECT_GT(AutoPlayer::laneCost(battle, b->getPositionX()), AutoPlayer::laneCost(battle, b->getPositionX() + 150));
    // Lifts the held finger, otherwise the battle would go on seeing a touch.
    bot.release();
    EXPECT_FALSE(battle->isTouchHeld());
}

TEST_F(BattleTest, SummaryTellsTheOutcome) {
    buildBattle();
    EXPECT_EQ(summarizeBattle().outcome, "not started");
    touchDown(1, Vec2(360, 300));
    g_GameInfo.score = 40;
    g_GameInfo.killNum = 4;
    // The summary is a snapshot: the later gameOver() shows only in a summary taken after it.
    BattleSummary s = summarizeBattle();
    EXPECT_EQ(s.outcome, "running");
    EXPECT_EQ(s.score, 40);
    EXPECT_NE(formatSummary(s).find("kills: 4"), std::string::npos);
    battle->gameOver();
    EXPECT_EQ(summarizeBattle().outcome, "lost");
}

// Until the first level is won a story battle plays the tutorial script whatever level was
// asked for; the summary says which was played.
struct ScriptCase {
    // The completed level to store before the battle, and the game mode: 1 is story, 2 is
    // challenge.
    int completed, mode;
    const char* line;
};
// BattleTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class SummaryScriptTest : public BattleTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(SummaryScriptTest, NamesTheScriptThatWasPlayed) {
    // Without the saved file the reload starts from a fresh player, so the completed level comes
    // from the parameter alone.
    std::filesystem::remove(dir / "userData.dat");
    UserDataManager::getInstance()->reload();
    UserDataManager::getInstance()->setCompleteLevel(GetParam().completed);
    g_GameInfo.curLevel = 3;
    g_GameInfo.gameMode = GetParam().mode;
    buildBattle();
    const std::string summary = formatSummary(summarizeBattle());
    EXPECT_NE(summary.find(GetParam().line), std::string::npos) << summary;
}
// The third case shows that a challenge is not replaced by the tutorial, even with no level
// completed.
INSTANTIATE_TEST_SUITE_P(Scripts, SummaryScriptTest,
                         ::testing::Values(ScriptCase{0, 1, "level: 3 (story, tutorial script)\n"},
                                           ScriptCase{1, 1, "level: 3 (story)\n"},
                                           ScriptCase{0, 2, "level: 3 (challenge)\n"}),
                         [](const ::testing::TestParamInfo<ScriptCase>& i) {
                             // Test names must be unique, so the mode is asked first: {0, 2} gives
                             // Challenge, {1, 1} Story and {0, 1} NewPlayer.
                             return std::string(i.param.mode == 2 ? "Challenge" : i.param.completed ? "Story" : "NewPlayer");
                         });
