// The collision rules and area effects against real battle objects in a real battle layer.
// The layer's own per-frame pass is stopped so each test runs exactly the check it names.
#include "FlowFixture.h"

#include "app/FightScene.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/ScoreLabel.h"
#include "engine/Event.h"
#include "engine/Sprite.h"
#include "battle/FightLogicLayer.h"
#include "gamedata/CSVParser.h"
#include "gamedata/EnemyDataManager.h"
#include "hostiles/Enemy.h"
#include "hostiles/Obstacle.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

using namespace eng;

namespace {

// Each test starts past the tutorial, with the resources loaded and a fresh battle layer hanging
// under the fixture's scene. The helpers put single objects into the layer's own lists, and the
// tests then hand those lists to one method of the logic object, so the result depends only on
// what was placed by hand.
class CollisionTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        passTutorial();
        FightScene::addRes();
        fight = FightLayer::getInstance();
        scene->addChild(fight);
        fight->unscheduleUpdate();
        logic = fight->getLogic();
    }
    /// A standing enemy (it does not drive in) at `p`.
    Enemy* enemyAt(int id, Vec2 p, int extraHp = 0) {
        // The data for the id is loaded first, then place and extra health are set on top of it,
        // all before the enemy joins the list the checks walk.
        Enemy* e = fight->getEnemy();
        e->initEnemyData(id);
        e->setPosition(p);
        e->setExtraHp(extraHp);
        fight->addEnemy(e);
        return e;
    }
    // The third argument of initBullet decides the side: 1 files the bullet with the car's own,
    // while the enemy bullets in these tests pass 2.
    Bullet* roleBulletAt(int id, int attack, Vec2 p) {
        Bullet* b = fight->getBullet();
        b->initBullet(id, attack, 1, 2);
        b->setPosition(p);
        fight->addBullet(b);
        return b;
    }
    /// Drags the car to the right edge: the road, and everything on it, slides 50 points left.
    void panToTheRightEdge() {
        // The car starts at x 360, so a drag of 290 brings it exactly to its right limit at 650.
        director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
        director()->getEventDispatcher()->dispatchTouchMoved(1, Vec2(650, 300));
        // A fatal assertion leaves only this helper. The calling test still runs on, already
        // marked as failed.
        ASSERT_FLOAT_EQ(fight->getObjectLayer()->getPositionX(), -50);
    }
    // Goes through the parent's transform, so every pan and zoom above the node is included. The
    // node must have a parent when this is called.
    Vec2 onScreen(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    FightLayer* fight = nullptr;
    FightLogicLayer* logic = nullptr;
};

} // namespace

TEST_F(CollisionTest, ABulletThatExactlyDestroysItsEnemyFliesOnToTheNext) {
    // Two enemies on top of each other; the later one is met first (lists run backwards).
    Enemy* behind = enemyAt(3001, Vec2(365, 700), 1000);
    Enemy* front = enemyAt(3001, Vec2(365, 700));
    const int frontHp = front->getHp(), behindHp = behind->getHp();
    // The attack equals the front enemy's health, which is the borderline case: health ends at
    // zero with no damage to spare, yet the bullet still strikes the next enemy with its full
    // attack.
    Bullet* b = roleBulletAt(1, frontHp, Vec2(365, 700));
    logic->checkRoleBulletHitEnemy(fight->getRoleBullets(), fight->getEnemies());
    EXPECT_TRUE(front->isDie());
    EXPECT_EQ(behind->getHp(), behindHp - frontHp) << "the same bullet hit the next enemy";
    EXPECT_TRUE(b->isDie()) << "and burst there, where it did not destroy";
    EXPECT_EQ(g_GameInfo.killNum, 1);
}

TEST_F(CollisionTest, TheTankShellPassesThroughEnemies) {
    Enemy* e = enemyAt(3001, Vec2(365, 700));
    const int hp = e->getHp();
    // With an attack of 100000 even one registered hit would show, so unchanged health means the
    // shell was skipped altogether.
    Bullet* shell = roleBulletAt(FightLogicLayer::kTankShellId, 100000, Vec2(365, 700));
    logic->checkRoleBulletHitEnemy(fight->getRoleBullets(), fight->getEnemies());
    EXPECT_EQ(e->getHp(), hp);
    EXPECT_FALSE(shell->isDie());

    // It deals its damage when it bursts: every hit-enabled enemy, every obstacle.
    Enemy* missile = enemyAt(2003, Vec2(85, 900));
    Obstacle* o = fight->getObstacle();
    o->initObstacle(6001);
    o->setPosition(505, 900);
    fight->addObstacle(o);
    // The call takes neither a place nor a radius, so the enemy at (365, 700) and the obstacle at
    // (505, 900) are both destroyed despite their distance.
    logic->tankBulletBoom(fight->getEnemies(), fight->getObstacles());
    EXPECT_TRUE(e->isDie());
    EXPECT_FALSE(missile->isDie()) << "the missile cannot be hit by blasts";
    EXPECT_TRUE(o->isDie());
}

TEST_F(CollisionTest, TheBeamHitsTheLowestEnemyAndStopsThere) {
    Enemy* high = enemyAt(3001, Vec2(365, 700));
    Enemy* low = enemyAt(3001, Vec2(365, 500));
    const int hp = high->getHp();
    const Rect beam = FightLogicLayer::beamRect(Vec2(365, 300));
    // The beam is centred on the given x and starts at the given y: 365 - 30 / 2 = 350, rising
    // from 300 to 1580.
    EXPECT_EQ(beam.origin, Vec2(350, 300));
    EXPECT_EQ(beam.size, Size(30, 1280));
    const Vec2 end = logic->laserHit(beam, 7, fight->getEnemies(), nullptr, nullptr);
    EXPECT_EQ(low->getHp(), hp - 7);
    EXPECT_EQ(high->getHp(), hp);
    EXPECT_FLOAT_EQ(end.y, 500);

    // Nothing in the beam: full length, nobody hit.
    const Vec2 none = logic->laserHit(FightLogicLayer::beamRect(Vec2(85, 300)), 7, fight->getEnemies(), nullptr, nullptr);
    // The miss value is not a point on the beam: x is 0 although the beam stands at 85, and y is
    // 1380 rather than the rectangle's top at 1580.
    EXPECT_EQ(none, Vec2(0, 1380));
    EXPECT_EQ(low->getHp(), hp - 7);
}

TEST_F(CollisionTest, TheTankerBlastReaches400Points) {
    // Both share the blast's height, so the distances are exactly 399 and 401. The missile is only
    // 50 points away and survives because of its kind, not its place.
    Enemy* in = enemyAt(3001, Vec2(100 + 399, 600));
    Enemy* out = enemyAt(3001, Vec2(100 + 401, 600));
    Enemy* missile = enemyAt(2003, Vec2(100, 650));
    logic->tankerBoom(Vec2(100, 600), fight->getEnemies());
    EXPECT_TRUE(in->isDie());
    EXPECT_FALSE(out->isDie());
    EXPECT_FALSE(missile->isDie());
}

TEST_F(CollisionTest, RammingAnEnemyCostsItsAttackAndDestroysIt) {
    RoleCar* car = fight->getRole();
    const float hp = car->getHp();
    Enemy* e = enemyAt(3001, car->getPosition());
    // Must hold first, or the ram would kill the car and the last check would fail for another
    // reason.
    ASSERT_LT(e->getEnemyAtk(), hp);
    logic->checkRoleHitEnemy(car, fight->getEnemies(), fight->getEnemyBullets());
    EXPECT_TRUE(e->isDie());
    EXPECT_FLOAT_EQ(car->getHp(), hp - float(e->getEnemyAtk()));
    EXPECT_FALSE(car->isDie());
}

TEST_F(CollisionTest, AnObstacleIsSmashedByAnInvulnerableCarAndKillsAnotherwise) {
    RoleCar* car = fight->getRole();
    Obstacle* o = fight->getObstacle();
    o->initObstacle(6001);
    o->setPosition(car->getPosition() - Vec2(0, 40));
    fight->addObstacle(o);
    car->setInvulnerable(true);
    logic->checkRoleHitObstacle(car, fight->getObstacles());
    EXPECT_TRUE(o->isDie());
    EXPECT_FALSE(car->isDie());

    // Car and place stay as they were and only the flag changes, so the opposite outcome comes
    // from the flag.
    car->setInvulnerable(false);
    Obstacle* o2 = fight->getObstacle();
    o2->initObstacle(6001);
    o2->setPosition(car->getPosition() - Vec2(0, 40));
    fight->addObstacle(o2);
    logic->checkRoleHitObstacle(car, fight->getObstacles());
    EXPECT_TRUE(car->isDie());
    EXPECT_FALSE(o2->isDie());
    EXPECT_FALSE(fight->isTouchControl()) << "the death path began";
}

TEST_F(CollisionTest, AnEnemyBulletHitsTheCarAndGoesBackToThePool) {
    RoleCar* car = fight->getRole();
    const float hp = car->getHp();
    Bullet* b = fight->getBullet();
    // Same bullet id as the car's own shots elsewhere here; only the side argument makes it
    // hostile.
    b->initBullet(1, 30, 2, 2);
    b->setPosition(car->getPosition());
    fight->addBullet(b);
    logic->checkEnemyBulletHitRole(car, fight->getEnemyBullets());
    EXPECT_LT(car->getHp(), hp);
    // The list is already shorter when the check returns, so removal happens inside the pass
    // itself.
    EXPECT_TRUE(fight->getEnemyBullets().empty());
    EXPECT_EQ(fight->getBulletPoolSize(), 1u);
}

TEST_F(CollisionTest, FortyPointsOfEnemiesGiveScoreAndMaxScoreForty) {
    ASSERT_EQ(EnemyDataManager::getInstance()->getEnemyScore(3001), 10);
    CSVParser::Csv script;
    script.ParseText(csv({"d,l,60|80|95,l,l,l,l,hp,s,drop,road", "1,3001,3001,3001,3001,0,0,0,0,0,0"}));
    CreateEnemyCtr* spawner = fight->getSpawner();
    ASSERT_TRUE(spawner->loadScript(script, 1, "forty"));
    g_GameInfo.moveDis = 100;
    spawner->creatEnemy();
    ASSERT_EQ(fight->getEnemies().size(), 4u);
    // The maximum grows when enemies appear, before any is hit: 4 enemies at 10 points each. The
    // score itself follows only with the kills.
    EXPECT_EQ(g_GameInfo.maxScore, 40);
    // A copy, because killing enemies may change the layer's own list during the loop.
    std::vector<Enemy*> all = fight->getEnemies();
    // The four lanes lie at x 85, 225, 365 and 505, in list order.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_FLOAT_EQ(all[i]->getPositionX(), 85.f + 140.f * float(i));
    for (Enemy* e : all) e->beHit(99999);
    EXPECT_EQ(g_GameInfo.score, 40);
    EXPECT_EQ(g_GameInfo.maxScore, 40);
    EXPECT_EQ(g_GameInfo.killNum, 4);
}

TEST_F(CollisionTest, RemovalsDuringAPassSkipNothing) {
    // Every enemy dies in the pass and the blast of the tanker among them takes others along;
    // every bullet is either spent or flies on. Nothing may be read after its removal.
    for (int i = 0; i < 5; ++i) enemyAt(i == 2 ? 2006 : 3001, Vec2(85.f + 140.f * float(i), 700));
    for (int i = 0; i < 5; ++i) roleBulletAt(1, 99999, Vec2(85.f + 140.f * float(i), 700));
    logic->checkRoleBulletHitEnemy(fight->getRoleBullets(), fight->getEnemies());
    int dead = 0;
    for (Enemy* e : fight->getEnemies()) dead += e->isDie();
    // Holds whether dead enemies stay listed or are taken out. The kill count below pins the
    // number, and shows that an enemy reached by both blast and bullet counts once.
    EXPECT_EQ(dead, int(fight->getEnemies().size()));
    EXPECT_EQ(g_GameInfo.killNum, 5);
}

TEST_F(CollisionTest, AKillScoreFloatsWhereTheEnemyIsOnScreen) {
    panToTheRightEdge();
    fight->setScale(0.8f);  // the sprint's zoom as well
    Enemy* e = enemyAt(3001, Vec2(500, 900));
    // Read before the hit, while the enemy surely still has a parent to convert through.
    const Vec2 at = onScreen(e);
    e->beHit(99999);
    ScoreLabel* label = nullptr;
    // The label is a child of the battle layer, which does not share the road's pan. Copying the
    // enemy's x unconverted would put it 50 * 0.8 = 40 points off on screen.
    for (Node* c : fight->getChildren())
        if (auto* l = dynamic_cast<ScoreLabel*>(c)) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(onScreen(label).x, at.x, 0.01f);
    EXPECT_NEAR(onScreen(label).y, at.y, 0.01f);
}

TEST_F(CollisionTest, AnObstacleSmashedDuringTheSprintZoomBurstsAtTheCarsHeight) {
    RoleCar* car = fight->getRole();
    car->setInvulnerable(true);
    panToTheRightEdge();
    fight->setScale(0.8f);
    Obstacle* o = fight->getObstacle();
    o->initObstacle(6001);
    // The car's place as the road sees it: after the pan its x is 650 - (-50) = 700.
    o->setPosition(fight->getRoleCarConvertPos() - Vec2(0, 40));
    fight->addObstacle(o);
    logic->checkRoleHitObstacle(car, fight->getObstacles());
    ASSERT_TRUE(o->isDie());
    Node* boom = o->getChildByTag(Obstacle::kBoomTag);
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(onScreen(boom).y, onScreen(car).y, 0.01f);
}
