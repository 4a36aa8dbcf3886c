/*
 * Drives the player's car inside a built battle: its starting values, hits, shield, death,
 * revival, tilt, boxes, fire and hit effects. Damage goes through beHit(), where invulnerability
 * or tank mode stops it, a shield takes its share, and defence comes off the rest unless the
 * second argument is true. Effects that last are waited out with director steps of a sixtieth of a
 * second. The car belongs to the battle, so buildBattle() has to run before it can be fetched.
 */
#include "../battle/BattleFixture.h"

#include "engine/Sprite.h"
#include "gamedata/RoleDataManager.h"
#include "engine/ui/LoadingBar.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"

using namespace eng;

class CarTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        buildBattle();
        car = battle->getRole();
    }
    RoleCar* car = nullptr;
};

TEST_F(CarTest, BuiltFromTheCarTableAndTheTechnologies) {
    const RoleDataManager* cars = RoleDataManager::getInstance();
    const TecDataManager* tec = TecDataManager::getInstance();
    EXPECT_FLOAT_EQ(car->getHp(), float(cars->getRoleCarHp(car->getCarId())));
    EXPECT_FLOAT_EQ(car->getMaxHp(), car->getHp());
    // The technology adds its base amount plus its level times its increment: at level 3 with an
    // increment of 5, for example, 15 on top of the base.
    EXPECT_EQ(car->getAttack(), cars->getRoleCarAttack(car->getCarId()) + tec->getTecBaseNum(2011) +
                                    tec->getTecLv(2011) * tec->getTecAddNum(2011));
    EXPECT_EQ(car->getDefence(), tec->getDefenseNum());
    EXPECT_FLOAT_EQ(car->getMoney(), cars->getRoleCarMoney(car->getCarId()));
    EXPECT_EQ(car->getTiltState(), RoleCar::kTiltLevel);
    EXPECT_EQ(car->getBodySprite()->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(car->getBodySprite()->getPosition(), Vec2(0, -90));
    EXPECT_EQ(car->getBackEffectHolder()->getLocalZOrder(), -1);
    EXPECT_FALSE(car->isBurning());
}

TEST_F(CarTest, ShieldBreaksWhenItWouldAbsorbAtLeastItsPoints) {
    // The first number is the shield's points, the second the share of a hit it tries to absorb.
    car->setShield(30, 0.5f);
    const float hp = car->getHp();
    const int left = car->beHit(100, false);
    // absorbed 50 >= 30: the shield takes 30 and breaks, 70 remains, defence comes off that
    EXPECT_FLOAT_EQ(car->getHp(), hp - float(std::max(0, 70 - car->getDefence())));
    // beHit() returns the hit points left, cut to a whole number.
    EXPECT_EQ(left, int(car->getHp()));
    EXPECT_EQ(car->getShieldPoints(), 0);
    EXPECT_FALSE(car->isShieldActive());
}

TEST_F(CarTest, ShieldThatHoldsTakesItsShare) {
    car->setShield(300, 0.5f);
    const float hp = car->getHp();
    // Half of the 100 goes to the shield, 300 - 50 = 250. The flag skips the defence, so the other
    // half reaches the car in full.
    car->beHit(100, true);
    EXPECT_EQ(car->getShieldPoints(), 250);
    EXPECT_FLOAT_EQ(car->getHp(), hp - 50);
    EXPECT_TRUE(car->isShieldActive());
}

TEST_F(CarTest, DefenceAndTheIgnoreFlag) {
    const int def = car->getDefence();
    const float hp = car->getHp();
    // With a defence of 0 there is no smaller hit to try. Otherwise a hit below the defence must
    // cost nothing and must not add hit points through a negative difference.
    if (def > 0) {
        car->beHit(def - 1 >= 0 ? def - 1 : 0, false);  // smaller than the defence: nothing
        EXPECT_FLOAT_EQ(car->getHp(), hp);
    }
    car->beHit(40, true);
    EXPECT_FLOAT_EQ(car->getHp(), hp - 40);
    // The defence is added to the hit and taken off again, so exactly 40 get through and the two
    // hits together cost 80.
    car->beHit(40 + def, false);
    EXPECT_FLOAT_EQ(car->getHp(), hp - 80);
    // The HUD shows the new share of the hit points.
    EXPECT_NEAR(menu->getHpBar()->getPercent(), (hp - 80) / car->getMaxHp() * 100, 0.2);
}

// The two protections are switched on one at a time, so each must stop the hit alone. An ignored
// hit still returns the current hit points.
TEST_F(CarTest, InvulnerableOrTankIgnoresHits) {
    const float hp = car->getHp();
    car->setInvulnerable(true);
    EXPECT_EQ(car->beHit(99999, true), int(hp));
    car->setInvulnerable(false);
    car->setTankMode(true);
    EXPECT_EQ(car->beHit(99999, true), int(hp));
    car->setTankMode(false);
    EXPECT_FLOAT_EQ(car->getHp(), hp);
}

TEST_F(CarTest, DeathStopsShootingExplodesAndThenEndsTheBattle) {
    // The finger goes down first so that the car is firing. Otherwise the later check that death
    // stops the shooting would pass without proving anything.
    touchDown(1, Vec2(360, 300));
    ASSERT_TRUE(car->getShooter()->isShootingRoleBullet());
    EXPECT_LT(car->beHit(999999, true), 1);
    EXPECT_TRUE(car->isDie());
    EXPECT_FALSE(car->getShooter()->isShootingRoleBullet());
    EXPECT_FALSE(car->getBodySprite()->isVisible());
    // A dead car is not hit again.
    const float hp = car->getHp();
    car->beHit(100, true);
    EXPECT_FLOAT_EQ(car->getHp(), hp);
    // The battle reacts to the death as the collision rules report it.
    battle->roleDie();
    EXPECT_FALSE(battle->isTouchControl());
    // After the 8 explosion frames the revive offer or the end follows.
    g_GameInfo.gameMode = 2;  // challenge: no revive
    // Half a second covers the explosion. The mode has to be set before this, because what follows
    // the explosion depends on it.
    director()->step(30);
    EXPECT_TRUE(battle->isBattleOver());
    // Lifting the finger of a dead car does not slow time.
    touchUp(1, Vec2(360, 300));
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
}

TEST_F(CarTest, ReviveRestoresHpAndIgnoresHitsForThreeSeconds) {
    car->beHit(999999, true);
    ASSERT_TRUE(car->isDie());
    car->relife();
    EXPECT_FALSE(car->isDie());
    EXPECT_FLOAT_EQ(car->getHp(), car->getMaxHp());
    EXPECT_TRUE(car->getBodySprite()->isVisible());
    // The grace period starts with the revival itself, so this hit right after it must cost
    // nothing.
    car->beHit(500, true);
    EXPECT_FLOAT_EQ(car->getHp(), car->getMaxHp());
    director()->step(170);  // 2.83 s
    EXPECT_TRUE(car->isInvulnerable());
    director()->step(15);   // past 3 s
    EXPECT_FALSE(car->isInvulnerable());
    car->beHit(100, true);
    EXPECT_FLOAT_EQ(car->getHp(), car->getMaxHp() - 100);
}

// The threshold is strict: a movement of -3 leaves the car level, -4 tilts it. The angle is taken
// once, on entering a direction, and the state changes at once while the body turns over the
// following steps.
TEST_F(CarTest, TiltFollowsTheMovementBeyondThreePoints) {
    car->setCarDirect(-3);
    EXPECT_EQ(car->getTiltState(), RoleCar::kTiltLevel);
    car->setCarDirect(-4);
    EXPECT_EQ(car->getTiltState(), RoleCar::kTiltLeft);
    director()->step(10);
    EXPECT_FLOAT_EQ(car->getBodySprite()->getRotation(), -4);
    car->setCarDirect(-10);  // same direction: keeps its first angle
    director()->step(10);
    EXPECT_FLOAT_EQ(car->getBodySprite()->getRotation(), -4);
    // Within the threshold counts as no sideways movement, so the body swings back to 0.
    car->setCarDirect(2);
    director()->step(10);
    EXPECT_EQ(car->getTiltState(), RoleCar::kTiltLevel);
    EXPECT_FLOAT_EQ(car->getBodySprite()->getRotation(), 0);
    car->setCarDirect(12);
    director()->step(10);
    EXPECT_EQ(car->getTiltState(), RoleCar::kTiltRight);
    EXPECT_FLOAT_EQ(car->getBodySprite()->getRotation(), 12);
    car->rotateCarDirToNormal();
    director()->step(10);
    EXPECT_FLOAT_EQ(car->getBodySprite()->getRotation(), 0);
}

TEST_F(CarTest, RectanglesAndBoxCornersFollowTheCar) {
    touchDown(1, Vec2(360, 300));
    touchMove(1, Vec2(460, 300));  // car at 460, world panned by -17.24
    // The rectangles use the car's position converted for the panned world. The corners below use
    // the plain 460, so the two must not be mixed.
    const Vec2 p = battle->getRoleCarConvertPos();
    const Rect r = car->getRoleCarRect();
    EXPECT_FLOAT_EQ(r.origin.x, p.x - 50);
    EXPECT_FLOAT_EQ(r.origin.y, p.y - 80);
    EXPECT_FLOAT_EQ(r.size.width, 100);
    EXPECT_FLOAT_EQ(r.size.height, 160);
    const Rect d = car->getRoleDetectedRect();
    EXPECT_FLOAT_EQ(d.origin.x, p.x - 250);
    EXPECT_FLOAT_EQ(d.size.width, 500);
    // Builds the car's box around a given point: 10 - 50 = -40 and 20 - 80 = -60.
    const Rect n = car->getRoleCarNodeRect(Vec2(10, 20));
    EXPECT_EQ(n.origin, Vec2(-40, -60));
    // The corners run counter-clockwise from the lower left. The car stands at (460, 200), half a
    // box is 50 by 80, so x is 410 or 510 and y is 120 or 280.
    const auto corners = car->getRoleObbData();
    EXPECT_EQ(corners[0], Vec2(410, 120));
    EXPECT_EQ(corners[1], Vec2(510, 120));
    EXPECT_EQ(corners[2], Vec2(510, 280));
    EXPECT_EQ(corners[3], Vec2(410, 280));
    // The body's tilt does not turn the box.
    car->setCarDirect(20);
    director()->step(10);
    EXPECT_EQ(car->getRoleObbData()[0], Vec2(410, 120));
}

TEST_F(CarTest, BurningStartsOnceAndEndsTwoSecondsAfterTheLastFlame) {
    car->carBurning();
    ASSERT_TRUE(car->isBurning());
    car->carBurning();
    car->stopBurning();
    car->stopBurning();  // already pending: no second removal
    // After 100 steps, 1.67 s, the fire still burns. The next 25 bring it to 2.08 s, just past the
    // end.
    director()->step(100);
    EXPECT_TRUE(car->isBurning());
    director()->step(25);
    EXPECT_FALSE(car->isBurning());
}

TEST_F(CarTest, ACarBackInAFlameBeforeTheFireDiesKeepsBurning) {
    car->carBurning();
    car->stopBurning();
    director()->step(60);
    car->carBurning();  // a new flame reaches it while the old fire is dying down
    // That is 3 s after the first stopBurning(), well past its 2 s. The fire survives only if the
    // new flame cancelled the pending removal.
    director()->step(120);
    EXPECT_TRUE(car->isBurning());
    car->stopBurning();
    director()->step(125);
    EXPECT_FALSE(car->isBurning());
}

TEST_F(CarTest, HitEffectsAreClampedOntoTheCarAndRemoveThemselves) {
    // The car has children of its own, so the effects are counted against this starting number.
    const size_t before = car->getChildrenCount();
    car->playBulletHitEffect(Vec2(900, 900), 15);
    ASSERT_EQ(car->getChildrenCount(), before + 1);
    Node* spark = car->getChildren().back();
    // The point is limited to 30 on either side of the car's middle and to a height of 150, so
    // that a hit reported far away still shows on the body.
    EXPECT_FLOAT_EQ(spark->getPositionX(), 30);
    EXPECT_FLOAT_EQ(spark->getPositionY(), 150);
    car->playMissileHitEffect(Vec2(-500, 100));
    Node* boom = car->getChildren().back();
    EXPECT_FLOAT_EQ(boom->getPositionX(), -30);
    EXPECT_FLOAT_EQ(boom->getScale(), 0.5f);
    // One second is enough for both effects to finish and take themselves off the car.
    director()->step(60);
    EXPECT_EQ(car->getChildrenCount(), before);
}
