/*
 * Drives the battle layer through simulated touches and direct calls, and checks how steering,
 * shooting, time and the tips react. A finger going down claims the car and starts its fire;
 * moving it shifts the car one way and the world layers the other; lifting it slows time until the
 * next touch. The later tests cover how the layer is put together, how its singleton ends, and how
 * bullets and score labels travel between the active lists and their pools. Each test calls
 * buildBattle first, since the battle and menu pointers are used right after it.
 */
#include "BattleFixture.h"

#include "battle/GameBgLayer.h"
#include "engine/Sprite.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"

using namespace eng;

// ---- touch control ----

struct DragCase {
    float fingerDx;  // one movement from the car's start at 360
    float carX;
    // Expected x of the world layers, opposite in sign to the car's offset from 360 and at most 50
    // either way.
    float worldX;
};

class DragTest : public BattleTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, CarIsClampedAndWorldPansOpposite) {
    buildBattle();
    const DragCase c = GetParam();
    touchDown(1, Vec2(360, 300));
    touchMove(1, Vec2(360 + c.fingerDx, 300));
    EXPECT_FLOAT_EQ(battle->getRole()->getPositionX(), c.carX);
    // All five layers must share one offset, or bullets, boss and road would drift apart. The car
    // is not among them, since it moves by itself.
    for (Node* layer : {static_cast<Node*>(battle->getBgLayer()), static_cast<Node*>(battle->getObjectLayer()),
                        static_cast<Node*>(battle->getLowerBulletLayer()), static_cast<Node*>(battle->getTopLayer()),
                        static_cast<Node*>(battle->getBossLayer())})
        EXPECT_NEAR(layer->getPositionX(), c.worldX, 1e-4);
    // Bullets start from the car as the object layer sees it.
    EXPECT_NEAR(battle->getRoleCarConvertPos().x, c.carX - c.worldX, 1e-3);
}

// The world moves 50 points for 290 of the car, so -145 gives 215 and 145 * 50 / 290 = 25. Drags
// of -400 and -290 end alike because the car stops at 70.
INSTANTIATE_TEST_SUITE_P(Edges, DragTest,
                         ::testing::Values(DragCase{-400, 70, 50}, DragCase{-290, 70, 50}, DragCase{0, 360, 0},
                                           DragCase{290, 650, -50}, DragCase{500, 650, -50},
                                           DragCase{-145, 215, 25}));

TEST_F(BattleTest, TheCarLeansWithItsOwnMoveAndNeverPastTheLimit) {
    buildBattle();
    RoleCar* car = battle->getRole();
    // The finger position is absolute, so each lean depends on where the previous call left the
    // finger.
    auto leanAfter = [&](float fingerX) {
        touchMove(1, Vec2(fingerX, 300));
        director()->step(12); // the lean takes 0.1 s
        return car->getBodySprite()->getRotation();
    };
    touchDown(1, Vec2(360, 300));
    // From 360 to 352 the car moves -8, and the lean is that same number in degrees.
    EXPECT_FLOAT_EQ(leanAfter(352), -8) << "an ordinary swerve leans by its own size";
    EXPECT_FLOAT_EQ(leanAfter(352), 0) << "no movement: level again";
    // From 352 to 272 is a move of -80, which is cut to the limit.
    EXPECT_FLOAT_EQ(leanAfter(272), -FightLayer::kMaxLean) << "a flick leans no further than the limit";
    leanAfter(272);
    // Against the left limit the finger goes on, the car does not: it stays level.
    leanAfter(-400);
    ASSERT_FLOAT_EQ(car->getPositionX(), FightLayer::kDragMinX);
    // A repeat without movement levels the car, so the next check starts from zero. The finger
    // then goes 40 further left while the car stays at its limit.
    leanAfter(-400);
    EXPECT_FLOAT_EQ(leanAfter(-440), 0);
}

TEST_F(BattleTest, SecondFingerIsRefusedAndFirstLiftEndsShooting) {
    buildBattle();
    BulletShooter* shooter = battle->getRole()->getShooter();
    touchDown(1, Vec2(300, 300));
    EXPECT_TRUE(battle->isTouchHeld());
    EXPECT_TRUE(shooter->isShootingRoleBullet());
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);

    // The second finger is not claimed: its moves do not steer the car.
    touchDown(2, Vec2(600, 300));
    touchMove(2, Vec2(650, 300));
    EXPECT_FLOAT_EQ(battle->getRole()->getPositionX(), 360);

    // Lifting the claimed finger does three things at once: fire stops, time drops to a hundredth
    // and the continue tip appears.
    touchUp(1, Vec2(300, 300));
    EXPECT_FALSE(battle->isTouchHeld());
    EXPECT_FALSE(shooter->isShootingRoleBullet());
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 0.01f);
    EXPECT_TRUE(menu->getContinueTip()->isVisible());
    // The other finger's lift is not ours to handle.
    touchUp(2, Vec2(650, 300));
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 0.01f);
}

TEST_F(BattleTest, FirstTouchStartsTheBattleLaterTouchesOnlyHideTheContinueTip) {
    buildBattle();
    EXPECT_TRUE(menu->getStartTip()->isVisible());
    EXPECT_FALSE(g_GameInfo.isStarted);
    EXPECT_FALSE(battle->isScheduled("createObject"));

    touchDown(1, Vec2(360, 300));
    EXPECT_FALSE(menu->getStartTip()->isVisible());
    EXPECT_TRUE(g_GameInfo.isStarted);
    EXPECT_FALSE(battle->isFirstTouchPending());
    EXPECT_TRUE(battle->isScheduled("createObject"));
    touchUp(1, Vec2(360, 300));
    EXPECT_TRUE(menu->getContinueTip()->isVisible());

    // A later touch: the spawner is not restarted, only the continue tip goes.
    battle->stopCreateEnemy();
    menu->getStartTip()->setVisible(true);  // would be hidden again by a first touch
    touchDown(3, Vec2(360, 300));
    EXPECT_FALSE(menu->getContinueTip()->isVisible());
    EXPECT_TRUE(menu->getStartTip()->isVisible());
    // The schedule was removed by stopCreateEnemy above; running the first-touch path again would
    // have put it back.
    EXPECT_FALSE(battle->isScheduled("createObject"));
}

TEST_F(BattleTest, LiftAfterTheWinBeganDoesNotSlowTime) {
    buildBattle();
    touchDown(1, Vec2(360, 300));
    battle->checkGameWin(0);  // the road is empty: the win sequence begins
    ASSERT_TRUE(battle->isBattleWon());
    touchUp(1, Vec2(360, 300));
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
    EXPECT_FALSE(menu->getContinueTip()->isVisible());
}

TEST_F(BattleTest, BossTutorialKeepsFullSpeedOnLift) {
    buildBattle();
    touchDown(1, Vec2(360, 300));
    // Set between touch and lift, so only the lift sees the flag.
    g_GameInfo.isBossGuide = true;
    touchUp(1, Vec2(360, 300));
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
    // The game info is global and would carry the flag into later tests. The failed check above
    // does not return, so this line is reached either way.
    g_GameInfo.isBossGuide = false;
}

TEST_F(BattleTest, DragIsIgnoredWithoutTouchControl) {
    buildBattle();
    battle->setTouchControl(false);
    touchDown(1, Vec2(360, 300));
    touchMove(1, Vec2(200, 300));
    EXPECT_FLOAT_EQ(battle->getRole()->getPositionX(), 360);
}

// ---- construction ----

TEST_F(BattleTest, ChildLayersStackInOrderAndTheCarStartsAt360x200) {
    buildBattle();
    // The six at depth 0, in this order (the wingmen sit above them at their own depth).
    std::vector<Node*> atZero;
    for (Node* n : battle->getChildren())
        if (n->getLocalZOrder() == 0) atZero.push_back(n);
    // The order matters as well as the members: the car comes after the lower bullets and before
    // the boss and top layers.
    const std::vector<Node*> expect{battle->getBgLayer(),         battle->getObjectLayer(),
                                    battle->getLowerBulletLayer(), battle->getRole(),
                                    battle->getBossLayer(),        battle->getTopLayer()};
    EXPECT_EQ(atZero, expect);
    EXPECT_EQ(battle->getRolePos(), Vec2(360, 200));
    EXPECT_NE(battle->getRole()->getShooter(), nullptr);
    EXPECT_EQ(battle->getRole()->getShooter()->getFightLayer(), battle);
}

TEST_F(BattleTest, LeavingTheStageEndsTheSingleton) {
    buildBattle();
    FightLayer* first = battle;
    // Leaving the parent is enough to end the instance. Code that needs the layer afterwards must
    // ask getInstance again and not keep the old pointer.
    battle->removeFromParent();
    EXPECT_FALSE(FightLayer::hasInstance());
    FightLayer* second = FightLayer::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->getRoleBullets().empty());
    (void)first;
}

// ---- pools ----

TEST_F(BattleTest, BulletPoolIsLastInFirstOutAndNeverShrinks) {
    buildBattle();
    Bullet* a = battle->getBullet();
    Bullet* b = battle->getBullet();
    a->initBullet(1, 10, 1, 2);
    b->initBullet(15, 10, 2, 1);
    battle->addBullet(a);
    battle->addBullet(b);
    EXPECT_EQ(a->getParent(), battle->getTopLayer());
    EXPECT_EQ(b->getParent(), battle->getLowerBulletLayer());
    ASSERT_EQ(battle->getRoleBullets().size(), 1u);
    ASSERT_EQ(battle->getEnemyBullets().size(), 1u);

    // The order of removal fixes the order of reuse: a goes into the pool first and b on top of
    // it, so b comes out first.
    battle->removeBullet(a);
    battle->removeBullet(b);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(battle->getRoleBullets().empty());
    EXPECT_TRUE(battle->getEnemyBullets().empty());
    EXPECT_EQ(battle->getBulletPoolSize(), 2u);
    EXPECT_EQ(battle->getBullet(), b);  // pushed last, handed out first
    EXPECT_EQ(battle->getBullet(), a);
    EXPECT_EQ(battle->getBulletPoolSize(), 0u);
    // The pool still owns nothing more; the objects live on with the battle's reference.
    EXPECT_GE(a->getReferenceCount(), 1u);
    // Neither the pool nor a list holds the two bullets at this point; adding them puts them back
    // into the battle's lists.
    battle->addBullet(a);
    battle->addBullet(b);
}

TEST_F(BattleTest, RemovalKeepsTheOrderOfTheOthers) {
    buildBattle();
    Bullet* list[4];
    for (Bullet*& b : list) {
        b = battle->getBullet();
        b->initBullet(1, 1, 1, 2);
        battle->addBullet(b);
    }
    battle->removeBullet(list[1]);
    // Closing the gap with the last element would give 0, 3, 2, so removal has to shift the rest
    // down instead.
    const std::vector<Bullet*> expect{list[0], list[2], list[3]};
    EXPECT_EQ(battle->getRoleBullets(), expect);
}

TEST_F(BattleTest, ScoreLabelFloatsUpAndReturnsToItsPool) {
    buildBattle();
    battle->showEnemyScore(40, Vec2(300, 700));
    // The pool stays empty while the label is in flight; it is handed back only when the animation
    // ends.
    EXPECT_EQ(battle->getScoreLabelPoolSize(), 0u);
    director()->step(6);  // 0.1 s: scaled up
    // Together 96 frames at 60 a second, or 1.6 s, which is past the end of the flight.
    director()->step(90);  // the rest of 1.2 s
    EXPECT_EQ(battle->getScoreLabelPoolSize(), 1u);
}
