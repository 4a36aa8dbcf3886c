/*
 * Takes the car's timed pickups through a real battle and checks its state on both sides of the
 * moments when an effect starts, is refilled and ends. The tests advance the battle by stepping
 * the director in frames of 1/60 s, and small surpluses such as 0.05 s push a check just past a
 * tick. The fixture builds the battle before each test and keeps its car, on which the pickup
 * methods are called directly.
 */
#include "../battle/BattleFixture.h"

#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"

#include <cmath>

using namespace eng;

class PowerUpTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        buildBattle();
        car = battle->getRole();
    }
    // Rounds to whole frames, so 2.05 s is 123 steps. Plain truncation could lose a frame when the
    // float product lands just under a whole number.
    void seconds(float s) { director()->step(int(std::lround(s * 60))); }
    RoleCar* car = nullptr;
};

TEST_F(PowerUpTest, SecondMagnetRefillsTheTime) {
    const float t = TecDataManager::getInstance()->getMagnetTime();
    // The second pickup comes after 3 s and must find the first magnet still running, otherwise it
    // would start a new one instead of refilling.
    ASSERT_GT(t, 3.0f);
    car->getMagnet();
    EXPECT_TRUE(battle->isItemDetection());
    EXPECT_NE(car->getBackEffectHolder()->getChildByTag(RoleCar::kMagnetTag), nullptr);
    seconds(3.0f);
    car->getMagnet();
    EXPECT_EQ(car->getBackEffectHolder()->getChildrenCount(), 1u);  // no second picture
    // The countdown ticks on whole seconds from the first pickup; it ends at the first tick
    // where the refilled time has run out.
    seconds(std::ceil(t) - 1.0f + 0.05f);
    // For a time of 8 s, the step above is 7.05 s and stops at 10.05 s. The refill at 3 s lasts
    // until the tick at 11 s, which the next second passes.
    EXPECT_TRUE(battle->isItemDetection());
    seconds(1.0f);
    EXPECT_FALSE(battle->isItemDetection());
    EXPECT_EQ(car->getBackEffectHolder()->getChildByTag(RoleCar::kMagnetTag), nullptr);
}

TEST_F(PowerUpTest, TwoBulletUpsAddOneBulletAndAttackOnce) {
    TecDataManager* tec = TecDataManager::getInstance();
    BulletShooter* s = car->getShooter();
    car->getBulletUpItem();
    car->getBulletUpItem();
    EXPECT_EQ(s->getExtraBulletCount(), 1);
    EXPECT_EQ(s->getExtraMainAttack(), tec->getExtraAtk());
    // Both pickups came at the same instant, so one full duration, rounded up to a whole second,
    // ends them together.
    seconds(std::ceil(tec->getTecUpTime()) + 0.05f);
    EXPECT_EQ(s->getExtraBulletCount(), 0);
    EXPECT_EQ(s->getExtraMainAttack(), 0);
    EXPECT_EQ(car->getBackEffectHolder()->getChildByTag(RoleCar::kBulletUpTag), nullptr);
}

TEST_F(PowerUpTest, ShieldComesFromTheTableAndDoesNotStack) {
    car->getShield();
    EXPECT_TRUE(car->isShieldActive());
    EXPECT_EQ(car->getShieldPoints(), TecDataManager::getInstance()->getShieldDefenseNum());
    car->beHit(10, true);
    car->getShield();  // refills
    EXPECT_EQ(car->getShieldPoints(), TecDataManager::getInstance()->getShieldDefenseNum());
}

TEST_F(PowerUpTest, RepairNeverGoesAboveFull) {
    // The damage is cut to a whole number, so the remaining share is only near 0.9 and the check
    // needs its tolerance.
    car->beHit(int(car->getMaxHp() * 0.1f), true);
    ASSERT_NEAR(car->getHp() / car->getMaxHp(), 0.9f, 0.01f);
    // 0.9 plus 0.3 would be 1.2 of full health; the result has to stop at the maximum.
    car->addHp(0.3f);
    EXPECT_FLOAT_EQ(car->getHp(), car->getMaxHp());
    car->beHit(int(car->getMaxHp() * 0.5f), true);
    // The return value is the health after the repair as a percentage of full, not the amount
    // added.
    const float percent = car->getAddHpItem();
    EXPECT_FLOAT_EQ(percent, car->getHp() / car->getMaxHp() * 100);
}

TEST_F(PowerUpTest, SprintMultipliesTheRoadOnceAndRestoresTheOrderedSpeed) {
    g_GameInfo.moveSpeed = 500;
    // The argument is the duration in seconds, not the factor: 500 becomes 2000 here, and also in
    // the later test that passes 3.
    car->getSprintItem(4);
    EXPECT_TRUE(g_GameInfo.isSprint);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000);
    EXPECT_TRUE(car->isInvulnerable());
    seconds(2.0f);
    car->getSprintItem(4);  // only refills
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000);
    g_GameInfo.orderSpeed(700);  // the level script changes the road meanwhile
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000);
    // The refill at 2 s gives four more seconds, so the sprint is over at 6.05 s and the speed
    // ordered meanwhile takes effect.
    seconds(4.05f);
    EXPECT_FALSE(g_GameInfo.isSprint);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 700);
    EXPECT_TRUE(car->isInvulnerable());  // grace
    seconds(0.55f);
    EXPECT_FALSE(car->isInvulnerable());
}

TEST_F(PowerUpTest, TankIgnoresHitsFiresShellsAndEndsWithGrace) {
    const float hp = car->getHp();
    // The tank fires only with a finger down, so without this touch no shell would appear.
    touchDown(1, Vec2(360, 300));
    car->getChangeItem(6);
    EXPECT_TRUE(car->isTankMode());
    EXPECT_FALSE(car->getBodySprite()->isVisible());
    car->beHit(99999, false);
    EXPECT_FLOAT_EQ(car->getHp(), hp);
    seconds(5.0f);
    int shells = 0;
    for (Bullet* b : battle->getRoleBullets())
        if (b->getBulletId() == Bullet::kTankShellId) ++shells;
    EXPECT_GE(shells, 1);
    // 5 s plus 1.05 s passes the end of the 6 s form, but not the short protection that follows
    // it.
    seconds(1.05f);
    EXPECT_FALSE(car->isTankMode());
    EXPECT_TRUE(car->getBodySprite()->isVisible());
    EXPECT_TRUE(car->isInvulnerable());
    EXPECT_FALSE(car->getShooter()->isScheduled("tank"));
    car->beHit(99999, false);
    EXPECT_FLOAT_EQ(car->getHp(), hp);
    seconds(0.55f);
    EXPECT_FALSE(car->isInvulnerable());
}

TEST_F(PowerUpTest, ASprintDuringTheReviveProtectionKeepsItsOwnTime) {
    g_GameInfo.moveSpeed = 500;
    car->relife();  // 3 s of protection
    seconds(0.5f);
    car->getSprintItem(3);  // its ticks come at 1.5, 2.5 and 3.5 s
    struct Check { float at; bool sprinting, protectedCar; };
    float now = 0.5f;
    // The revive protection alone would end at 3 s. The check at 3.05 s shows that its end leaves
    // the sprint's protection in place, and the one at 4.1 s that the grace after 3.5 s runs out.
    for (Check c : {Check{2.05f, true, true}, Check{3.05f, true, true}, Check{3.55f, false, true},
                    Check{4.1f, false, false}}) {
        // The table holds times since the start, so only the difference is stepped: 1.55 s for the
        // first row.
        seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(g_GameInfo.isSprint, c.sprinting) << "at " << c.at << " s";
        EXPECT_EQ(car->isInvulnerable(), c.protectedCar) << "at " << c.at << " s";
        if (g_GameInfo.isSprint) {
            EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000) << "at " << c.at << " s";
        }
    }
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 500);
}

TEST_F(PowerUpTest, TheTankFiresOnlyWhileTheCarWould) {
    BulletShooter* s = car->getShooter();
    auto tankFiring = [&] { return s->isScheduled("tank"); };
    car->getChangeItem(4);  // no finger: the tank's gun is ready and silent
    EXPECT_FALSE(tankFiring());
    EXPECT_FALSE(s->isShootingRoleBullet());
    touchDown(1, Vec2(360, 300));
    EXPECT_TRUE(tankFiring());
    EXPECT_FALSE(s->isShootingRoleBullet()) << "the shell replaces the guns";
    touchUp(1, Vec2(360, 300));
    EXPECT_FALSE(tankFiring());
    touchDown(1, Vec2(360, 300));
    EXPECT_TRUE(tankFiring());
    EXPECT_FALSE(s->isShootingRoleBullet());
    touchUp(1, Vec2(360, 300));
    // At scale 1 the 4.05 s stepped below are 4.05 s of game time, enough to finish the 4 s form.
    director()->setTimeScale(1.0f);
    seconds(4.05f);  // the tank form ends with the finger lifted
    ASSERT_FALSE(car->isTankMode());
    EXPECT_FALSE(tankFiring());
    EXPECT_FALSE(s->isShootingRoleBullet()) << "the guns stay silent without a finger";
    touchDown(1, Vec2(360, 300));
    EXPECT_TRUE(s->isShootingRoleBullet());
    EXPECT_FALSE(tankFiring());
}
