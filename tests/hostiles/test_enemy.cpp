/*
 * Runs road enemies through the battle frame by frame and checks their set-up, damage, drops,
 * driving, shooting and reuse. Most cases place an enemy with spawnAt, start it with move or
 * moveIn, step the director and read the result back from the enemy, the battle's lists or the
 * recorded sounds. Score, kills and road speed live in the global g_GameInfo, so cases that
 * measure driving set the road speed before the enemy starts. Frame counts assume 60 frames a
 * second, and a negative result from stepUntil fails the check around it.
 */
#include "HostilesFixture.h"

#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "gamedata/EnemyDataManager.h"
#include "hostiles/HostileFactory.h"
#include "player/Bullet.h"

#include <climits>
#include <cmath>

using namespace eng;

namespace {
// Tolerance for positions and speeds that come out of float arithmetic; the slowed police test
// relies on it being this tight.
constexpr float kEps = 1e-3f;
}

// ---- loading and dressing ----

TEST_F(HostilesTest, LoadingScalesHitPointsAndAttackByDifficulty) {
    UserDataManager::getInstance()->setGameOpenHard(2);
    // Both the opened and the current difficulty are set to 2. The same enemy fires with attack 30
    // in the twin-gun test, which sets no difficulty, and has 60 here.
    UserDataManager::getInstance()->setGameCurHard(2);
    Enemy* e = spawnAt(3001, {225, 900});
    EXPECT_EQ(e->getHp(), 240);
    EXPECT_FLOAT_EQ(e->getMaxHp(), 240);
    EXPECT_EQ(e->getEnemyAtk(), 60);
    EXPECT_EQ(e->getScore(), 10);
    EXPECT_EQ(e->getDropId(), 3001);
    EXPECT_EQ(e->getBulletId(), 6);
    EXPECT_FLOAT_EQ(e->getShootCD(), 3.0f);
    EXPECT_FLOAT_EQ(e->getShootInterval(), 0.3f);
    // Extra hit points raise the current and the maximum value together, 240 + 40 = 280 for both,
    // so an unhurt enemy still counts as full.
    e->setExtraHp(40);
    EXPECT_EQ(e->getHp(), 280);
    EXPECT_FLOAT_EQ(e->getMaxHp(), 280);
    // The most a script row can add (difficulty applied) saturates rather than wrapping negative.
    e->setExtraHp(INT_MAX);
    EXPECT_EQ(e->getHp(), INT_MAX);
    // The rectangle is centred on the position: 90 by 150 around (225, 900) starts at (180, 825).
    Rect r = e->getEnemyRect();
    EXPECT_EQ(r, Rect(225 - 45, 900 - 75, 90, 150));
    EXPECT_FALSE(e->getHealthFrame()->isVisible());
    // The health frame hangs 30 below the lower edge of the body, which is 75 under the centre,
    // and stays hidden until the first hit that leaves the enemy alive.
    EXPECT_FLOAT_EQ(e->getHealthFrame()->getPositionY(), -75.f - 30.f);
}

TEST_F(HostilesTest, EachKindIsDressedForItsBehaviour) {
    struct Case {
        int id;
        bool gun, gunFrame, light, skinChild, tracks, hitEnabled;
    };
    const Case cases[] = {
        {3001, true, false, true, false, false, true},   // twin guns, spinning light
        {3009, true, false, true, true, false, true},    // twin guns on a lit skin (304)
        {3011, true, true, false, false, true, true},    // turret on its base
        {3021, true, false, false, false, true, true},   // heavy turret (skin 309)
        {2001, false, false, false, false, false, true}, // parked car
        {2004, false, false, false, true, false, true},  // lit van
        {2003, false, false, false, false, false, false} // missile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Enemy* e = spawnAt(c.id, {225, 900});
        EXPECT_EQ(e->getGunSprite()->isVisible(), c.gun);
        EXPECT_EQ(e->getGunFrameSprite()->isVisible(), c.gunFrame);
        EXPECT_EQ(e->getLightSprite()->isVisible(), c.light);
        // The light must be spinning exactly when it is shown; a hidden light with a running
        // action fails as well.
        EXPECT_EQ(c.light, e->getLightSprite()->getNumberOfRunningActions() > 0);
        EXPECT_EQ(e->getChildByTag(Enemy::kSkinChildTag) != nullptr, c.skinChild);
        // Having a target role is what marks the turrets here; the twin guns shoot without one.
        EXPECT_EQ(e->getTargetRole() != nullptr, c.tracks);
        EXPECT_EQ(e->hitEnable(), c.hitEnabled);
        // Taking the enemy off the road before the next spawn keeps the cases from affecting each
        // other.
        fight->removeEnemy(e);
    }
    Enemy* twin = spawnAt(3005, {225, 900});
    // Twin guns take their mount point from the enemy data, while the heavy turret below has a
    // fixed offset and its own anchor to turn about.
    EXPECT_EQ(twin->getGunSprite()->getPosition(), EnemyDataManager::getInstance()->getEnemyGunPos(3005));
    EXPECT_EQ(twin->getGunSprite()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("ui_and_fight_common/enemy_gun_3.png"));
    fight->removeEnemy(twin);
    Enemy* heavy = spawnAt(3021, {225, 900});
    EXPECT_EQ(heavy->getGunSprite()->getPosition(), Vec2(7, -28));
    EXPECT_EQ(heavy->getGunSprite()->getAnchorPoint(), Vec2(0.6f, 0.7f));
    Enemy* lit = spawnAt(2006, {505, 900});
    EXPECT_EQ(lit->getChildByTag(Enemy::kSkinChildTag)->getPosition(), Vec2(4, 60));
}

TEST_F(HostilesTest, EveryPictureAndAnimationTheEnemiesAskForExists) {
    // Goes through the ids in the data table, so a row added there is covered without touching
    // this test.
    for (int id : EnemyDataManager::getInstance()->getIds()) {
        Enemy* e = spawnAt(id, {225, 900});
        e->move();
    }
    director()->step(120); // missiles through their warning
    // Loops over a copy, because hits destroy enemies and the battle's own list may change under
    // the loop. Ram damage is used since it also destroys missiles.
    for (Enemy* e : std::vector<Enemy*>(fight->getEnemies())) e->beHit(Enemy::kRamDamage);
    director()->step(40);
    EXPECT_TRUE(fight->getEnemies().empty());
    // A missing picture or animation shows up as a log line and not as a crash, so the log has to
    // be searched for it.
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("missing sprite frame"), std::string::npos) << line;
        EXPECT_EQ(line.find(": no animation '"), std::string::npos) << line;
        EXPECT_EQ(line.find("spine/"), std::string::npos) << line;
    }
}

// ---- damage and death ----

TEST_F(HostilesTest, HitPointsAreTruncatedAfterEachHitAndDeathScoresOnce) {
    // For an enemy, beHit returns the hit points left: 90 - 80 = 10. The little bosses' beHit
    // returns a death flag instead.
    Enemy* e = spawnAt(2001, {505, 900}); // 90 hp, 5 points
    EXPECT_EQ(e->beHit(80), 10);
    EXPECT_TRUE(e->getHealthFrame()->isVisible());
    EXPECT_NEAR(e->getHealthBar()->getPercent(), 10.f / 90.f * 100.f, kEps);
    // 10 - 9.5 leaves 0.5, truncated to 0: destroyed.
    EXPECT_EQ(e->beHit(9.5f), 0);
    EXPECT_TRUE(e->isDie());
    EXPECT_FALSE(e->hitEnable());
    EXPECT_FALSE(e->getHealthFrame()->isVisible());
    EXPECT_EQ(g_GameInfo.score, 5);
    EXPECT_EQ(g_GameInfo.killNum, 1);
    EXPECT_EQ(audio.count("playEffect sound/enemy_die.mp3"), 1u);
    // A wreck takes no more hits: no second score, explosion or drop.
    e->beHit(50);
    EXPECT_EQ(g_GameInfo.score, 5);
    EXPECT_EQ(g_GameInfo.killNum, 1);

    // The explosion plays on the car sprite itself, enlarged to the boom scale, so that scale has
    // to be undone before the enemy is used again.
    EXPECT_FLOAT_EQ(e->getCarSprite()->getScale(), e->getBoomScale());
    // Thirteen pictures at 1/24 s take about 0.54 s, or 33 frames, so 40 frames see the explosion
    // out and the wreck into the pool.
    director()->step(40); // 13 frames at 1/24 s
    EXPECT_FALSE(alive(e));
    EXPECT_EQ(fight->getEnemyPoolSize(), 1u);
    // The pool hands back the same object, which is then returned so that it is not left outside.
    EXPECT_EQ(fight->getEnemy(), e);
    fight->removeEnemy(e);
}

TEST_F(HostilesTest, EnemiesWorthFortyPointsAllDestroyedScoreForty) {
    for (int lane = 0; lane < 4; ++lane) HostileFactory::createEnemy(fight, 3001, lane, -1, 0, 0, 0);
    // One that drives past still counts in the score on offer.
    HostileFactory::createEnemy(fight, 2001, 4, -1, 0, 0, 0);
    // The score on offer grows when an enemy is created, not when it dies: 4 x 10 + 5 = 45.
    EXPECT_EQ(g_GameInfo.maxScore, 45);
    for (Enemy* e : std::vector<Enemy*>(fight->getEnemies()))
        if (e->getEnemyId() == 3001) e->beHit(Enemy::kRamDamage);
    EXPECT_EQ(g_GameInfo.score, 40);
    EXPECT_EQ(g_GameInfo.killNum, 4);
}

TEST_F(HostilesTest, TankerBlastReachesEnemiesWithin400Points) {
    Enemy* tanker = spawnAt(2006, {100, 800});
    // One neighbour stands 399 to the side and the other 401 below, so the two straddle the
    // 400-point limit along different axes.
    Enemy* near = spawnAt(2001, {100 + 399, 800});
    Enemy* far = spawnAt(2001, {100, 800 - 401});
    tanker->beHit(Enemy::kRamDamage);
    EXPECT_TRUE(near->isDie());
    EXPECT_FALSE(far->isDie());
    // The blast's victim scores like any other kill: 20 for the tanker and 5 for the parked car.
    EXPECT_EQ(g_GameInfo.score, 20 + 5);
    EXPECT_EQ(g_GameInfo.killNum, 2);
}

TEST_F(HostilesTest, TwoTankersSetEachOtherOffOnce) {
    Enemy* a = spawnAt(2006, {100, 800});
    Enemy* b = spawnAt(2006, {300, 800});
    // The two stand 200 apart, each within reach of the other. The second blast finds the first
    // tanker already a wreck, so the chain ends with two kills and 2 x 20 points.
    a->beHit(Enemy::kRamDamage);
    EXPECT_TRUE(b->isDie());
    EXPECT_EQ(g_GameInfo.killNum, 2);
    EXPECT_EQ(g_GameInfo.score, 40);
}

// ---- drops ----

TEST_F(HostilesTest, MoneyCarBurstsThreeCoinsOthersDropTheirItem) {
    Enemy* money = spawnAt(2002, {100, 900});
    money->beHit(Enemy::kRamDamage);
    // Where the log says pickups are absent there is nothing to count, so the test is skipped
    // instead of failing.
    if (countLog("pickups are not part of this build")) GTEST_SKIP() << "pickups are not in this build yet";
    // Item counts run on through this test: three coins here, then one more item for each of the
    // two enemies below.
    EXPECT_EQ(fight->getItems().size(), 3u);

    Enemy* car = spawnAt(3001, {500, 900});
    car->setDrop2Id(3004); // the row's special drop replaces its own
    car->beHit(Enemy::kRamDamage);
    EXPECT_EQ(fight->getItems().size(), 4u);

    // A money car given an item above the coins drops that one item.
    Enemy* special = spawnAt(2002, {300, 900});
    special->setDrop2Id(3008);
    special->beHit(Enemy::kRamDamage);
    EXPECT_EQ(fight->getItems().size(), 5u);
}

// ---- entry, driving, exit ----

TEST_F(HostilesTest, EntryDrivingAndExitFollowTheRoad) {
    // Speeds are in points a second: with the road at 600 and the car at 200, the gap closes by
    // 400 / 60 = 6.67 a frame once driving.
    g_GameInfo.moveSpeed = 600;
    Enemy* e = spawnAt(2001, {85, 1380});
    e->setEnemyMoveSpeed(200);
    e->move();
    director()->step(1);
    // Until it is wholly on screen the enemy comes in at 1000 points a second, 16.7 a frame,
    // whatever its own speed or the road's.
    EXPECT_NEAR(e->getPositionY(), 1380 - 1000.f / 60.f, 0.01f);
    // Wholly on screen: it now closes in at road speed minus its own.
    ASSERT_GE(stepUntil([&] { return 1280.f - e->getPositionY() >= 75.f; }, 100), 0);
    // The frame that crosses the line may still have moved at entry speed, so one frame passes
    // before the driving speed is measured.
    director()->step(1);
    float y = e->getPositionY();
    director()->step(1);
    EXPECT_NEAR(y - e->getPositionY(), 400.f / 60.f, 0.01f);
    // Below the bottom line it speeds off and goes back to the pool once out of sight.
    ASSERT_GE(stepUntil([&] { return !alive(e); }, 600), 0);
    EXPECT_EQ(fight->getEnemyPoolSize(), 1u);
    // Leaving by the bottom edge is not a death, although the enemy ends up in the same pool.
    EXPECT_FALSE(e->isDie());
}

TEST_F(HostilesTest, PauseFreezesAnEnemyAndResumeLetsItGo) {
    g_GameInfo.moveSpeed = 100;
    Enemy* e = spawnAt(3001, {85, 1000});
    e->moveIn();
    director()->step(2);
    // Stopping has to hold both the driving and the guns, which are checked in turn below.
    e->stopMove();
    float y = e->getPositionY();
    EXPECT_EQ(countEnemyShots(240), 0); // past its 3 s cool-down
    EXPECT_EQ(e->getPositionY(), y);
    e->startMove();
    director()->step(1);
    EXPECT_LT(e->getPositionY(), y);
    EXPECT_EQ(countEnemyShots(200), 2); // the paused cool-down runs on
}

// ---- police ----

TEST_F(HostilesTest, PoliceCarSwervesIntoTheCarsLane) {
    const Vec2 car = fight->getRoleCarConvertPos();
    g_GameInfo.moveSpeed = 600;
    Enemy* p = spawnAt(Enemy::kPoliceCarId, {85, 700});
    p->moveIn();
    ASSERT_GE(stepUntil([&] { return p->getPoliceSideSpeed() != 0; }, 200), 0);
    // The swerve may begin only once the police car has come down to 540; it was placed at 700,
    // well above that.
    EXPECT_LE(p->getPositionY(), 540.f);
    // Coming from the left, it aims 30 short of the car's centre. The target is kept as a whole
    // number, so the expected value is cut the same way.
    EXPECT_EQ(p->getPoliceTargetX(), static_cast<int>(car.x - 30));
    // It turns to face where it goes, then ends the swerve at its target.
    ASSERT_GE(stepUntil([&] { return p->getRotation() > 5.f; }, 60), 0);
    ASSERT_GE(stepUntil([&] { return p->getPositionX() >= p->getPoliceTargetX(); }, 600), 0);
    EXPECT_LT(std::fabs(p->getPositionX() - car.x), 100.f);
    // One frame passes after the target is reached, so that the sideways movement has ended before
    // x is compared.
    director()->step(1);
    // Past the target it only rolls down with the road.
    float x = p->getPositionX(), y = p->getPositionY();
    director()->step(1);
    EXPECT_FLOAT_EQ(p->getPositionX(), x);
    // At a road speed of 600 the car rolls down 600 / 60 = 10 a frame.
    EXPECT_NEAR(y - p->getPositionY(), 10.f, 0.01f);
}

TEST_F(HostilesTest, PoliceCarInTheCarsLaneKeepsStraight) {
    const Vec2 car = fight->getRoleCarConvertPos();
    g_GameInfo.moveSpeed = 600;
    // An offset of 60 still counts as the same lane, so no swerve is due.
    Enemy* p = spawnAt(Enemy::kPoliceCarId, {car.x - 60, 700});
    p->moveIn();
    // By 320 it is far below the height of 540 where a swerve would have begun, so a late start
    // cannot slip past the checks.
    ASSERT_GE(stepUntil([&] { return p->getPositionY() < 320.f; }, 200), 0);
    EXPECT_FLOAT_EQ(p->getPositionX(), car.x - 60);
    EXPECT_EQ(p->getPoliceSideSpeed(), 0.f);
    EXPECT_EQ(p->getRotation(), 0.f);
}

TEST_F(HostilesTest, PoliceSwerveShrinksToFivePercentWhileSlowed) {
    g_GameInfo.moveSpeed = 600;
    // One point above the 540 line, so the swerve starts within a few frames and the speeds are
    // still small.
    Enemy* p = spawnAt(Enemy::kPoliceCarId, {85, 541});
    p->moveIn();
    ASSERT_GE(stepUntil([&] { return p->getPoliceSideSpeed() != 0; }, 10), 0);
    // Time runs at 1 percent, yet the police car keeps 5 percent of its movement, so its steps are
    // not simply scaled by the director's time.
    director()->setTimeScale(0.01f);
    // Speeds are read before the step because the position must move by the old ones. Growing the
    // side speed first would add 0.025 x 0.05 = 0.00125, more than kEps allows.
    const float side = p->getPoliceSideSpeed(), forward = p->getMoveSpeed();
    const float x = p->getPositionX(), y = p->getPositionY();
    director()->step(1);
    EXPECT_NEAR(p->getPositionX() - x, side * 0.05f, kEps);
    EXPECT_NEAR(p->getPositionY() - y, forward * 0.05f, kEps);
    // The side speed normally grows by 0.5 a frame, and that growth is slowed by the same factor,
    // to 0.025.
    EXPECT_NEAR(p->getPoliceSideSpeed() - side, 0.5f * 0.05f, kEps);
}

// ---- missile ----

TEST_F(HostilesTest, MissileWarnsDivesAndOnlyRammingStopsIt) {
    // Built by the factory, which leaves the missile with its warning sign showing and its sound
    // already played, before any frame has run.
    Enemy* m = HostileFactory::createEnemy(fight, 2003, 0, -1, 0, 0, 0);
    EXPECT_EQ(audio.count("playEffect sound/missile_warning.mp3"), 1u);
    EXPECT_NE(m->getChildByTag(Enemy::kWarningTag), nullptr);
    EXPECT_EQ(m->getLocalZOrder(), FightLayer::kMissileEnemyZ);
    ASSERT_GE(stepUntil([&] { return m->getPositionY() < 1100.f; }, 600), 0);
    EXPECT_EQ(audio.count("playEffect sound/rocket.mp3"), 1u);
    EXPECT_NE(m->getChildByTag(Enemy::kSkinChildTag), nullptr); // the flame

    // A player bullet on it and a tanker blast beside it do nothing.
    Bullet* b = fight->getBullet();
    // The second argument is the bullet's attack, set far above what any hit points here need, so
    // survival cannot be put down to a weak shot.
    b->initBullet(1, 100000, 1, 2);
    b->setPosition(m->getPosition());
    fight->addBullet(b);
    director()->step(1);
    // The blast is set off directly at the missile's own position, which is as close as a tanker
    // could get.
    fight->tankerBoom(m->getPosition());
    EXPECT_FALSE(m->isDie());

    // The car ramming it destroys it, and it dives no further.
    m->beHit(Enemy::kRamDamage);
    EXPECT_TRUE(m->isDie());
    float y = m->getPositionY();
    director()->step(5);
    // A wreck stays where it was hit; otherwise the explosion would go on diving down the road.
    EXPECT_EQ(m->getPositionY(), y);
}

TEST_F(HostilesTest, MissileDestroyedDuringItsWarningNeverDives) {
    Enemy* m = HostileFactory::createEnemy(fight, 2003, 1, -1, 0, 0, 0);
    m->beHit(9999999); // the road cleared on a revive
    ASSERT_GE(stepUntil([&] { return !alive(m); }, 600), 0);
    // Extra frames after the missile has gone give a dive left over from the warning time to show
    // itself by its rocket sound.
    director()->step(200);
    EXPECT_EQ(audio.count("playEffect sound/rocket.mp3"), 0u);
    EXPECT_EQ(m->getChildByTag(Enemy::kWarningTag), nullptr);
}

// ---- shooting ----

TEST_F(HostilesTest, TwinGunsFireTwoStraightBulletsEveryCoolDown) {
    // A standing road keeps the enemy from being carried out of the battle while its shots are
    // timed.
    g_GameInfo.moveSpeed = 0;
    Enemy* e = spawnAt(3001, {225, 900});
    e->moveIn();
    director()->step(1);
    // A reference to the battle's live list, so later size checks see new bullets without fetching
    // it again.
    auto& bullets = fight->getEnemyBullets();
    // The first pair leaves on the first frame; the cool-down only separates later volleys.
    ASSERT_EQ(bullets.size(), 2u);
    const Vec2 gun = e->getGunSprite()->getPosition();
    const Vec2 at = e->getPosition();
    EXPECT_EQ(bullets[0]->getBulletType(), 2);
    EXPECT_EQ(bullets[0]->getBulletAttack(), 30);
    EXPECT_EQ(bullets[0]->getMoveSpeed(), Vec2(0, -3));
    // The bullets start 45 to either side of the gun sprite and 82 below it, measured from the
    // enemy's own position.
    EXPECT_NEAR(bullets[0]->getPositionX(), at.x + gun.x - 45, kEps);
    EXPECT_NEAR(bullets[1]->getPositionX(), at.x + gun.x + 45, kEps);
    EXPECT_NEAR(bullets[1]->getPositionY(), at.y + gun.y - 82, kEps);
    director()->step(180); // cool-down 3 s
    EXPECT_EQ(bullets.size(), 4u);
}

TEST_F(HostilesTest, TurretFiresAimedBurstsAndNeverTurnsPast45Degrees) {
    g_GameInfo.moveSpeed = 0;
    // Far right and just above the car: straight at it would be about 70 degrees.
    Enemy* t = spawnAt(3011, {700, 300});
    t->moveIn();
    director()->step(1);
    auto& bullets = fight->getEnemyBullets();
    EXPECT_EQ(bullets.size(), 1u);
    // The shot interval of 0.35 s is 21 frames, so 25 bring the second shot of the burst but not
    // yet a new burst.
    director()->step(25); // shot interval 0.35 s
    EXPECT_EQ(bullets.size(), 2u);
    float maxRot = 0;
    for (int i = 0; i < 240; ++i) {
        director()->step(1);
        maxRot = std::max(maxRot, std::fabs(t->getGunSprite()->getRotation()));
    }
    // The two bounds together show that the turret really reaches its stop of 45 degrees and does
    // not pass it.
    EXPECT_LE(maxRot, 45.f);
    EXPECT_GT(maxRot, 44.f);
    EXPECT_GT(t->getGunSprite()->getRotation(), 0.f); // clockwise: the muzzle turns left
    // The next burst leaves along the turret, down and to the left.
    Bullet* shot = stepUntilNewEnemyBullet(400);
    ASSERT_NE(shot, nullptr);
    const float rot = t->getGunSprite()->getRotation();
    // At rotation 0 the turret points straight down, which is -90 degrees. Turned 45 clockwise it
    // points to -135, so a shot of speed 3 has about -2.12 in both x and y.
    const float tt = degToRad(-90.f - rot);
    EXPECT_NEAR(shot->getMoveSpeed().x, std::cos(tt) * 3, kEps);
    EXPECT_NEAR(shot->getMoveSpeed().y, std::sin(tt) * 3, kEps);
    EXPECT_LT(shot->getMoveSpeed().x, 0.f);
    EXPECT_FLOAT_EQ(shot->getRotation(), rot);
}

TEST_F(HostilesTest, TurretBelowTheCarStopsTurningButKeepsFiring) {
    g_GameInfo.moveSpeed = 0;
    const Vec2 car = fight->getRoleCarConvertPos();
    Enemy* t = spawnAt(3012, {600, car.y - 50});
    t->moveIn();
    EXPECT_EQ(countEnemyShots(300), 4); // two bursts in 5 s (cool-down 3 s after each)
    // Below the car the turret keeps the angle it had, here the initial 0, because the car is no
    // longer in front of it.
    EXPECT_EQ(t->getGunSprite()->getRotation(), 0.f);
}

TEST_F(HostilesTest, EnemiesWithoutGunsNeverShoot) {
    g_GameInfo.moveSpeed = 0;
    float x = 85;
    for (int id : {2001, 2002, 2004, 2006, 2007, Enemy::kPoliceCarId}) {
        Enemy* e = spawnAt(id, {x, 1000});
        e->moveIn();
        // Six enemies 120 apart stand from 85 to 685, side by side across the road.
        x += 120;
    }
    // 400 frames are 6.7 s, more than two of the 3 s cool-downs used by the armed enemies.
    director()->step(400);
    EXPECT_TRUE(fight->getEnemyBullets().empty());
}

// ---- pool ----

TEST_F(HostilesTest, PooledEnemyComesBackClean) {
    g_GameInfo.moveSpeed = 0;
    // A lit twin-gun car that was shooting and had its light spinning leaves the battle...
    Enemy* e = spawnAt(3009, {225, 900});
    e->moveIn();
    director()->step(2);
    e->setRotation(30);
    fight->removeEnemy(e);
    // ...and comes back as a parked car.
    ASSERT_EQ(fight->getEnemy(), e);
    e->initEnemyData(2001);
    e->setPosition(225, 900);
    fight->addEnemy(e);
    e->moveIn();
    EXPECT_FALSE(e->getLightSprite()->isVisible());
    EXPECT_EQ(e->getLightSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(e->getGunSprite()->isVisible());
    EXPECT_EQ(e->getChildByTag(Enemy::kSkinChildTag), nullptr);
    EXPECT_EQ(e->getRotation(), 0.f);
    EXPECT_EQ(e->getHp(), 90);
    EXPECT_EQ(e->getCarSprite()->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("car/enemy_301.png"));
    // A shooting schedule left from the earlier use would fire within these 400 frames.
    EXPECT_EQ(countEnemyShots(400), 0);
}

TEST_F(HostilesTest, ExplosionOfAnEarlierUseDoesNotRemoveTheNextOne) {
    Enemy* e = spawnAt(2001, {225, 900});
    e->beHit(Enemy::kRamDamage);
    // It leaves before its explosion ends (the exit got there first).
    fight->removeEnemy(e);
    // The explosion is still pending at this point, and the same object is put to new use straight
    // away.
    ASSERT_EQ(fight->getEnemy(), e);
    e->initEnemyData(2004);
    e->setPosition(225, 900);
    fight->addEnemy(e);
    // One second is well past the 0.54 s explosion, so an end callback that survived the removal
    // would have taken the new enemy off the road by now.
    director()->step(60);
    EXPECT_TRUE(alive(e));
    // The body must be back at normal size, not at the scale the explosion gave it.
    EXPECT_FLOAT_EQ(e->getCarSprite()->getScale(), 1.f);
    EXPECT_FALSE(e->isDie());
    EXPECT_TRUE(e->hitEnable());
}
