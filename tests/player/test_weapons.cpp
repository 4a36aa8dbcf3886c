/*
 * Checks what the car's weapons launch at given technology levels: how many bullets, where they
 * start relative to the car, how fast they move and how they are turned. Most tests set a level,
 * then build the battle or a car, fire one volley directly and read the battle's bullet list
 * before any frame moves it. The others step the director to check timers, the gun's burst and the
 * muzzle flashes. Technologies are set before the battle is built, so the car is created with
 * them.
 */
#include "../battle/BattleFixture.h"

#include "engine/Sprite.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"
#include "player/Weapon.h"

#include <algorithm>

using namespace eng;

class WeaponTest : public BattleTest {
protected:
    // Copies the positions in list order, so an index here matches the same index in the battle's
    // bullet list.
    std::vector<Vec2> rolePositions() {
        std::vector<Vec2> out;
        for (Bullet* b : battle->getRoleBullets()) out.push_back(b->getPosition());
        return out;
    }
    // The car's position converted for comparison with bullet positions; the launch offsets in
    // these tests are measured from it.
    Vec2 carPos() { return battle->getRoleCarConvertPos(); }
};

TEST_F(WeaponTest, MainWeaponTableFollowsTheTechnologyLevel) {
    struct Row { int level, bulletId, count; };
    // The rows stand on both sides of each change: a second bullet from level 3, the next bullet
    // id from level 5, and a third bullet with another id from level 7.
    for (Row r : {Row{0, 1, 1}, Row{2, 1, 1}, Row{3, 1, 2}, Row{4, 1, 2}, Row{5, 2, 2}, Row{6, 2, 2}, Row{7, 3, 3}, Row{10, 3, 3}}) {
        resetTechnologies();
        setTec(2011, r.level);
        // No battle is needed here: the main bullet's id and count can be read as soon as the car
        // exists.
        RoleCar* car = RoleCar::create(1001);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->getMainBulletId(), r.bulletId) << "level " << r.level;
        EXPECT_EQ(car->getMainBulletCount(), r.count) << "level " << r.level;
    }
}

TEST_F(WeaponTest, LevelSevenWithBulletUpFiresFourAtTheirOffsets) {
    setTec(2011, 7);
    buildBattle();
    BulletShooter* s = battle->getRole()->getShooter();
    ASSERT_EQ(s->getMainBulletCount(), 3);
    s->addRoleMainBulletNum();
    s->shootRoleMainBullet();
    const std::vector<Vec2> got = rolePositions();
    ASSERT_EQ(got.size(), 4u);
    // The bullets are 18 apart and the row is centred 5 left of the car, since the middle of -32
    // and 22 is -5.
    const float expectX[4] = {-32, -14, 4, 22};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(got[i].x - carPos().x, expectX[i]);
        EXPECT_FLOAT_EQ(got[i].y - carPos().y, 120);
        Bullet* b = battle->getRoleBullets()[i];
        EXPECT_EQ(b->getBulletId(), 3);
        EXPECT_EQ(b->getMoveSpeed(), Vec2(0, 15));
        EXPECT_EQ(b->getBulletZorder(), 2);
    }
    EXPECT_NE(std::find(audio.calls.begin(), audio.calls.end(), "playEffect sound/role_shoot.mp3"), audio.calls.end());
}

TEST_F(WeaponTest, SideGradeTwoFiresTwoPairsOutwards) {
    setTec(2012, 4);
    buildBattle();
    BulletShooter* s = battle->getRole()->getShooter();
    ASSERT_EQ(s->getSideGrade(), 2);
    s->shootRoleSideBullet();
    const auto& list = battle->getRoleBullets();
    ASSERT_EQ(list.size(), 4u);
    const Vec2 p = carPos();
    // left, right of the first pair, then the second pair 18 further in and 4 higher
    EXPECT_FLOAT_EQ(list[0]->getPositionX() - p.x, -73);
    EXPECT_FLOAT_EQ(list[1]->getPositionX() - p.x, 73);
    EXPECT_FLOAT_EQ(list[2]->getPositionX() - p.x, -55);
    EXPECT_FLOAT_EQ(list[3]->getPositionX() - p.x, 55);
    EXPECT_FLOAT_EQ(list[0]->getPositionY() - p.y, 51);
    EXPECT_FLOAT_EQ(list[2]->getPositionY() - p.y, 55);
    // The tilt follows the flight: the angle whose tangent is 6/13 is about 24.8 degrees. Negative
    // rotation leans left, like the negative x speed.
    EXPECT_FLOAT_EQ(list[0]->getRotation(), -25);
    EXPECT_FLOAT_EQ(list[1]->getRotation(), 25);
    EXPECT_EQ(list[0]->getMoveSpeed(), Vec2(-6, 13));
    EXPECT_EQ(list[1]->getMoveSpeed(), Vec2(6, 13));
    EXPECT_EQ(list[0]->getBulletId(), 2);
}

TEST_F(WeaponTest, SideGradesAndIntervalByLevel) {
    struct Row { int level, grade; float interval; };
    // Level -1 means the technology is not owned, so there is no side weapon and the interval in
    // that row is not compared. The interval shortens only at level 8, while the grade changes at
    // 0, 3 and 6.
    for (Row r : {Row{-1, 0, 0.11f}, Row{0, 1, 0.11f}, Row{2, 1, 0.11f}, Row{3, 2, 0.11f}, Row{5, 2, 0.11f},
                  Row{6, 3, 0.11f}, Row{7, 3, 0.11f}, Row{8, 3, 0.09f}}) {
        resetTechnologies();
        setTec(2012, r.level);
        RoleCar* car = RoleCar::create(1001);
        BulletShooter* s = car->createBulletShooter();
        EXPECT_EQ(s->getSideGrade(), r.grade) << "level " << r.level;
        if (r.grade > 0) {
            EXPECT_FLOAT_EQ(s->getSideInterval(), r.interval) << "level " << r.level;
        }
        EXPECT_EQ(car->getLeftSideWeapon() != nullptr, r.grade > 0);
    }
}

TEST_F(WeaponTest, TimersFireFirstOneIntervalAfterTheyStart) {
    buildBattle();
    battle->getRole()->startShoot();
    // The main interval lies between 6 frames (0.1 s) and 7 frames (0.1167 s), so a single frame
    // separates no bullet from the first volley.
    director()->step(6);  // 0.1 s
    EXPECT_TRUE(battle->getRoleBullets().empty());
    director()->step(1);  // 0.1167 s: the first main volley
    EXPECT_EQ(battle->getRoleBullets().size(), 1u);
    // The missile technology is locked for a new player: no missile timer at all.
    EXPECT_FALSE(battle->getRole()->getShooter()->isScheduled("missile"));
}

TEST_F(WeaponTest, MissileVolleyIsAPairWithFlames) {
    setTec(2006, 0);
    buildBattle();
    BulletShooter* s = battle->getRole()->getShooter();
    ASSERT_GT(s->getMissileAttack(), 0);
    s->shootRoleMissile();
    const auto& list = battle->getRoleBullets();
    ASSERT_EQ(list.size(), 2u);
    // The pair is 118 apart and centred 2 to the right of the car: the middle of -57 and 61 is 2.
    EXPECT_FLOAT_EQ(list[0]->getPositionX() - carPos().x, -57);
    EXPECT_FLOAT_EQ(list[1]->getPositionX() - carPos().x, 61);
    EXPECT_FLOAT_EQ(list[0]->getPositionY() - carPos().y, 50);
    for (Bullet* b : list) {
        EXPECT_EQ(b->getBulletId(), 4);
        EXPECT_TRUE(b->isMissile());
        EXPECT_NE(b->getChildByTag(Bullet::kFlameTag), nullptr);
        EXPECT_EQ(b->getMoveSpeed(), Vec2(0, float(s->getMissileSpeed())));
    }
}

TEST_F(WeaponTest, GunSweepsBetweenMinus35And30) {
    setTec(2002, 0);
    buildBattle();
    RoleCar* car = battle->getRole();
    ASSERT_NE(car->getGunSprite(), nullptr);
    car->showGun();
    std::vector<int> angles;
    for (int i = 0; i < 30; ++i) {
        // Each call turns the gun by 5 degrees and fires one shot. Passing zero leaves the burst's
        // remaining time alone, so 30 shots fit into one burst.
        car->gunShoot(0);  // no time passes: the burst goes on
        angles.push_back(int(car->getGunSprite()->getRotation()));
    }
    // The first shot is already at 5 degrees. The sixth reaches 30 and turns back, the nineteenth
    // reaches -35 and turns again, and the thirtieth is at 20.
    const std::vector<int> expect{5,   10,  15,  20,  25,  30,  25,  20,  15,  10,  5,  0,  -5, -10, -15,
                                  -20, -25, -30, -35, -30, -25, -20, -15, -10, -5,  0,  5,  10, 15,  20};
    EXPECT_EQ(angles, expect);
    // Every shot is a gun bullet turned like the gun.
    ASSERT_EQ(battle->getRoleBullets().size(), 30u);
    Bullet* b = battle->getRoleBullets()[5];  // at 30 degrees
    EXPECT_EQ(b->getBulletId(), 5);
    EXPECT_FLOAT_EQ(b->getRotation(), 30);
    EXPECT_GT(b->getMoveSpeed().x, 0);  // turned right
    // The sideways part is the speed times the sine of the angle: 15 times sin 30 degrees is 7.5.
    EXPECT_NEAR(b->getMoveSpeed().x, 15 * 0.5f, 1e-3);
}

TEST_F(WeaponTest, InterruptedBurstResumesWithItsRemainingTime) {
    setTec(2002, 0);
    buildBattle();
    RoleCar* car = battle->getRole();
    const TecDataManager* tec = TecDataManager::getInstance();
    car->startShoot();
    EXPECT_FALSE(car->isGunShowing());
    // The first burst comes one cool-down after the touch.
    director()->step(int(tec->getGunCdTime() * 60) + 2);
    ASSERT_TRUE(car->isGunShowing());
    director()->step(int(tec->getGunShootInterval() * 60) + 1);
    const float left = car->getGunTimeLeft();
    const float angle = car->getGunSprite()->getRotation();
    // Some of the burst must be used up by now, otherwise a restart with the full time would look
    // the same as a resume.
    ASSERT_LT(left, float(tec->getGunDuration()));

    car->stopShoot();
    // 200 frames are over three seconds. The gun stays out, but neither its time nor its angle may
    // move while shooting is stopped.
    director()->step(200);
    EXPECT_TRUE(car->isGunShowing());
    EXPECT_TRUE(car->getGunSprite()->isVisible());
    EXPECT_FLOAT_EQ(car->getGunTimeLeft(), left);
    EXPECT_FLOAT_EQ(car->getGunSprite()->getRotation(), angle);

    car->startShoot();
    // Resuming goes straight back to the shot timer. Scheduling the show timer instead would make
    // the player wait through another cool-down.
    EXPECT_TRUE(car->isScheduled("gunShoot"));
    EXPECT_FALSE(car->isScheduled("showGun"));
    director()->step(int(tec->getGunShootInterval() * 60) + 1);
    EXPECT_LT(car->getGunTimeLeft(), left);
}

TEST_F(WeaponTest, MuzzleFlashesFlickerWhileShootingAndRestAfter) {
    setTec(2011, 7);
    buildBattle();
    Weapon* w = battle->getRole()->getMainWeapon();
    // Level 7 fires three main bullets, and there is one flash for each.
    ASSERT_EQ(w->getShootEffects().size(), 3u);
    EXPECT_FLOAT_EQ(w->getShootEffects()[0]->getPositionX(), -21);
    EXPECT_FLOAT_EQ(w->getShootEffects()[2]->getPositionX(), 15);
    const float baseY = w->getBaseY();
    w->playShootEffect();
    EXPECT_TRUE(w->getShootEffects()[0]->isVisible());
    director()->step(3);  // 0.05 s: the flashes toggle
    EXPECT_FALSE(w->getShootEffects()[0]->isVisible());
    EXPECT_LT(w->getPositionY(), baseY);  // recoil
    w->stopShootEffect();
    // Stopping has to undo the recoil as well, because the weapon may be stopped while it is
    // pushed down.
    EXPECT_FLOAT_EQ(w->getPositionY(), baseY);
    for (Sprite* f : w->getShootEffects()) EXPECT_FALSE(f->isVisible());
    // Six frames cover two toggle periods of 0.05 s, so a flicker timer still running would have
    // shown the flashes again.
    director()->step(6);
    for (Sprite* f : w->getShootEffects()) EXPECT_FALSE(f->isVisible());
}

TEST_F(WeaponTest, TankShellIsAMissileAboveTheCar) {
    buildBattle();
    BulletShooter* s = battle->getRole()->getShooter();
    s->shootTankBullet();
    ASSERT_EQ(battle->getRoleBullets().size(), 1u);
    Bullet* b = battle->getRoleBullets()[0];
    EXPECT_EQ(b->getBulletId(), Bullet::kTankShellId);
    EXPECT_TRUE(b->isMissile());
    EXPECT_FLOAT_EQ(b->getPositionX() - carPos().x, 4);
    EXPECT_FLOAT_EQ(b->getPositionY() - carPos().y, 200);
    // The shell flies 1.3 times as fast as the main bullet's 15, which gives 19.5.
    EXPECT_FLOAT_EQ(b->getMoveSpeed().y, 15 * 1.3f);
}
