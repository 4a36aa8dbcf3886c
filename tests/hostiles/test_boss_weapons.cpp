// Beams, discs and flames against the car.
#include "BossFixture.h"

#include "engine/Sprite.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"

#include <cmath>

using namespace eng;

namespace {
constexpr float kBeamHeight = 128.f; // the beam pictures' height
}

// Shared set-up for the weapon cases: each test takes its weapon from the battle, places it in the
// boss layer, and hands over the car it should test against.
class BossWeaponTest : public BossTest {
protected:
    /// A beam hanging from (x, 1000) in the boss layer, aimed at the car.
    Laser* beamAt(float x, int attack = 5) {
        Laser* l = fight->getLaser(4);
        l->setLaserAttack(attack);
        l->setPosition(x, 1000);
        fight->getBossLayer()->addChild(l);
        // The role is given last, once the beam has its position and parent, so it has a place in
        // the layer before it gets a target.
        l->setRole(car());
        return l;
    }
};

TEST_F(BossWeaponTest, ABeamIsHarmlessUntilShotThenStopsAtTheCarAndSpringsBack) {
    Laser* l = beamAt(360);
    EXPECT_FALSE(l->isShot());
    const float hp = car()->getHp();
    // Thirty frames give the unshot beam half a second to reach its charged scale while it lies
    // over the car; the hit points must not move.
    director()->step(30);
    EXPECT_FLOAT_EQ(car()->getHp(), hp);
    EXPECT_FLOAT_EQ(l->getBeamSprite()->getScaleY(), Laser::kChargedScale);

    l->shoot(Laser::kFullScale);
    EXPECT_EQ(audio.count("playEffect sound/laser.mp3"), 1u);
    director()->step(20);
    // Every overlapping frame costs the attack, defence ignored.
    EXPECT_LT(car()->getHp(), hp);
    // Despite its name this holds the hit points left before one more frame. The difference after
    // that frame is the cost, 5, which is the default attack of beamAt.
    const float perFrame = car()->getHp();
    director()->step(1);
    EXPECT_FLOAT_EQ(perFrame - car()->getHp(), 5.f);
    // Cut at the car's centre (800 below the root), the hit flash 20 below that.
    EXPECT_NEAR(l->getBeamSprite()->getScaleY(), 800.f / kBeamHeight, 1e-3f);
    EXPECT_TRUE(l->getHitSprite()->isVisible());
    EXPECT_NEAR(l->getHitSprite()->getPositionY(), -820.f, 1e-3f);

    // Moving the car 240 to the side takes it out of the beam, so the cut must be undone on the
    // very next frame.
    car()->setPosition(600, 200);
    director()->step(1);
    EXPECT_FLOAT_EQ(l->getBeamSprite()->getScaleY(), Laser::kFullScale);
    EXPECT_FALSE(l->getHitSprite()->isVisible());
    EXPECT_FLOAT_EQ(l->getLaserRect().size.height, kBeamHeight * Laser::kFullScale);
}

TEST_F(BossWeaponTest, ABeamThatKillsTheCarEndsTheRunAndStopsTesting) {
    // An attack of 5000 is above the car's 1000 hit points, so the first overlapping frame kills.
    Laser* l = beamAt(360, 5000);
    l->shoot(Laser::kFullScale);
    director()->step(15);
    EXPECT_TRUE(car()->isDie());
    EXPECT_FALSE(fight->isTouchControl()); // the battle's death path ran
    // The beam is checked one frame after the death, whereas the flame in the next test must
    // already have stopped on the killing frame.
    director()->step(1);
    EXPECT_FALSE(l->isTesting());
}

TEST_F(BossWeaponTest, AFlameThatKillsTheCarCallsTheDeathAndStopsTesting) {
    Fire* f = fight->getFire();
    f->setFireAttack(400);
    f->setPosition(360, 1000);
    fight->getBossLayer()->addChild(f);
    f->setRole(car());
    director()->step(1);
    EXPECT_TRUE(car()->isBurning());
    director()->step(2); // 1000 hit points: three frames of 400
    EXPECT_TRUE(car()->isDie());
    EXPECT_FALSE(fight->isTouchControl());
    EXPECT_FALSE(f->isTesting());
}

TEST_F(BossWeaponTest, AFlameTurnedBy25DegreesSweepsABandAcrossTheRoad) {
    struct Case {
        float rotation, carX;
        bool hit;
    };
    // From (560, 900) the 900-point flame reaches the car's row 700 below; turned 25 degrees
    // clockwise it meets it 700 tan 25 = 326 to the left.
    const Case cases[] = {{0, 560, true}, {0, 234, false}, {25, 234, true}, {25, 560, false}, {-25, 560 + 326, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " at " << c.carX);
        car()->setPosition(c.carX, 200);
        Fire* f = fight->getFire();
        f->setFireAttack(1);
        f->setPosition(560, 900);
        f->setRotation(c.rotation);
        fight->getBossLayer()->addChild(f);
        // Corners 0 and 3 are the two ends of one long side, so their distance stays 900 at any
        // rotation.
        const std::array<Vec2, 4> corners = f->getFireData();
        EXPECT_NEAR(std::hypot(corners[0].x - corners[3].x, corners[0].y - corners[3].y), 900.f, 1e-2f);
        const float hp = car()->getHp();
        f->setRole(car());
        director()->step(1);
        EXPECT_EQ(car()->getHp() < hp, c.hit);
        if (c.hit) {
            EXPECT_TRUE(car()->isBurning());
        }
        fight->removeFire(f);
        car()->relife();
        // The revived car must be open to damage again, or the next case that expects a hit would
        // see no loss of hit points.
        car()->setInvulnerable(false);
    }
}

TEST_F(BossWeaponTest, ADiscHitsOnEveryFrameItOverlapsAndLeavesAfterItsFlight) {
    Frisbee* d = fight->getFrisbee();
    d->setFrisbeeAttack(3);
    d->setPosition(fight->getRoleCarConvertPos());
    fight->addFrisbee(d);
    ASSERT_EQ(fight->getFrisbees().size(), 1u);
    const float hp = car()->getHp();
    director()->step(4);
    // Four frames at 3 points each cost 12, so one disc can hit repeatedly.
    EXPECT_FLOAT_EQ(hp - car()->getHp(), 12.f);
    EXPECT_EQ(fight->getFrisbees().size(), 1u); // not used up

    d->setPosition(420, 900);
    d->move(1);
    run(1.0f);
    EXPECT_LT(d->getPositionY(), 900.f);
    // With the first second this makes 2.05 s, just past the end of the flight. The disc has then
    // dropped 1000 points, from 900 to -100, and keeps that position in the pool.
    run(1.05f);
    EXPECT_TRUE(fight->getFrisbees().empty());
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(d->getPosition(), Vec2(420, -100));
    EXPECT_TRUE(d->isPoolIdle());
    EXPECT_EQ(fight->getFrisbee(), d); // the next throw reuses it
}

TEST_F(BossWeaponTest, ADiscStopsTestingOnTheFirstFrameTheCarIsDead) {
    Frisbee* d = fight->getFrisbee();
    d->setFrisbeeAttack(2000);
    d->setPosition(fight->getRoleCarConvertPos());
    fight->addFrisbee(d);
    director()->step(1);
    EXPECT_TRUE(car()->isDie());
    // The first frame kills the car; the disc notices the dead car on the following one.
    director()->step(1);
    EXPECT_FALSE(d->isTesting());
}
