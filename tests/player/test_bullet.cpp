/*
 * Fires bullets into a built battle and checks how they fly, where they end and what a pooled one
 * keeps. fly() takes a bullet from the battle's pool, initialises it, lists it and gives it a
 * speed, and the battle moves it on each director step. live() then tells whether the battle still
 * lists it. Being dead and being listed are separate states: a bullet is dead as soon as its
 * effect starts, but leaves the list only when the effect ends.
 */
#include "../battle/BattleFixture.h"

#include "engine/Sprite.h"
#include "gamedata/BulletDataManager.h"
#include "player/Bullet.h"

using namespace eng;

class BulletTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        buildBattle();
    }
    // The bullet is initialised before it is added, because its type decides which of the battle's
    // lists it belongs in. The speed is in points per step, not per second.
    Bullet* fly(int id, Vec2 pos, Vec2 v, int type = 1) {
        Bullet* b = battle->getBullet();
        b->initBullet(id, 10, type, 2);
        b->setPosition(pos);
        battle->addBullet(b);
        b->setBulletMoveSpeed(v);
        return b;
    }
    // Type 1 is looked up among the car's bullets and any other type among the enemies'.
    bool live(Bullet* b) const {
        const auto& l = b->getBulletType() == 1 ? battle->getRoleBullets() : battle->getEnemyBullets();
        return std::find(l.begin(), l.end(), b) != l.end();
    }
};

struct BoundCase {
    Vec2 pos;
    bool stays;
};

TEST_F(BulletTest, ScreenBoundsIncludeTheirLimits) {
    // Each limit is tried exactly and 0.1 beyond it: x from -120 to 900, y from -20 to 1280.
    const BoundCase cases[] = {{{900, 600}, true},  {{900.1f, 600}, false}, {{-120, 600}, true},
                               {{-120.1f, 600}, false}, {{360, 1280}, true}, {{360, 1280.1f}, false},
                               {{360, -20}, true},   {{360, -20.1f}, false}};
    for (const BoundCase& c : cases) {
        // With no speed the step leaves the position alone, so only the bounds check can remove
        // the bullet.
        Bullet* b = fly(1, c.pos, Vec2(0, 0), 2);
        director()->step(1);
        EXPECT_EQ(live(b), c.stays) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(b->getParent() != nullptr, c.stays);
        // Bullets outside are already gone by now. Removing the others by hand starts the next
        // case with an empty list.
        if (c.stays) battle->removeBullet(b);
    }
}

TEST_F(BulletTest, StraightFlightAndSlowMotion) {
    Bullet* b = fly(1, Vec2(100, 100), Vec2(0, 15));
    director()->step(1);
    EXPECT_FLOAT_EQ(b->getPositionY(), 115);
    director()->setTimeScale(0.01f);
    director()->step(1);
    EXPECT_FLOAT_EQ(b->getPositionY(), 115.75f);
    director()->setTimeScale(0.1f);  // after a revive: also slowed
    director()->step(1);
    EXPECT_FLOAT_EQ(b->getPositionY(), 116.5f);
}

TEST_F(BulletTest, CurvingFlightTurnsAndMovesAlongTheNose) {
    Bullet* b = battle->getBullet();
    b->initBullet(20, 10, 2, 1);
    b->setPosition(360, 800);
    battle->addBullet(b);
    b->curveMove(0);
    director()->step(1);
    // Rotation 0 flies straight down at 15 points a frame.
    EXPECT_NEAR(b->getPositionX(), 360, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 785, 1e-3);
    // The argument is a turn per step, not a target angle. The turn comes before the move, so the
    // first step already flies sideways, from 360 to 345.
    b->curveMove(90);
    director()->step(1);  // rotation 90: nose to the left... x -= cos(0) * 15
    EXPECT_FLOAT_EQ(b->getRotation(), 90);
    EXPECT_NEAR(b->getPositionX(), 345, 1e-3);
    director()->setTimeScale(0.01f);
    director()->step(1);
    // No new call was made, so the bullet goes on turning. Slow motion cuts the turn to a tenth,
    // 90 + 90 * 0.1 = 99, while straight flight is cut to a twentieth.
    EXPECT_FLOAT_EQ(b->getRotation(), 99);
}

TEST_F(BulletTest, AimedShotPointsAtItsTarget) {
    Bullet* b = battle->getBullet();
    b->initBullet(15, 10, 2, 2);
    b->setPosition(360, 1000);
    battle->addBullet(b);
    // The direction is taken from where the bullet is now, so the position must be set first. The
    // target lies straight below, which gives a speed of (0, -15) and no rotation, since the
    // picture points down by itself.
    b->preciseShoot(Vec2(360, 200));
    EXPECT_NEAR(b->getMoveSpeed().x, 0, 1e-4);
    EXPECT_NEAR(b->getMoveSpeed().y, -15, 1e-4);
    EXPECT_NEAR(b->getRotation(), 0, 1e-3);  // -90 - (-90)
    director()->step(1);
    EXPECT_NEAR(b->getPositionY(), 985, 1e-3);
}

TEST_F(BulletTest, TankShellIgnoresTheBoundsAndBurstsOnceAt960) {
    // x 1000 lies beyond the limit of 900 for ordinary bullets. From y 930 the first step gives
    // 945 and the second 960, where the shell bursts.
    Bullet* b = fly(Bullet::kTankShellId, Vec2(1000, 930), Vec2(0, 15));
    b->setIsMissile(true);
    director()->step(1);
    EXPECT_TRUE(live(b));
    EXPECT_FALSE(b->isDie());
    director()->step(1);  // y 960
    EXPECT_TRUE(b->isDie());
    const float y = b->getPositionY();
    director()->step(1);
    EXPECT_FLOAT_EQ(b->getPositionY(), y);  // stopped
    // A picture lasts 2.5 steps, so 13 of them take 32.5 steps. The 39 waited here leave a small
    // margin.
    director()->step(13 * 3);               // the burst's frames at 1/24 s
    EXPECT_FALSE(live(b));
}

// The box is centred on the bullet and then shifted by the table's offset. It is worked out from
// the current position, so no step is needed after setPosition().
TEST_F(BulletTest, RectangleComesFromTheTable) {
    Bullet* b = fly(1, Vec2(200, 300), Vec2(0, 0));
    const Rect r = b->getBulletRect();
    const BulletDataManager* t = BulletDataManager::getInstance();
    EXPECT_FLOAT_EQ(r.size.width, float(t->getBulletWidth(1)));
    EXPECT_FLOAT_EQ(r.size.height, float(t->getBulletHeight(1)));
    EXPECT_FLOAT_EQ(r.origin.x, 200 - r.size.width / 2 + float(t->getBulletOffsetX(1)));
    EXPECT_FLOAT_EQ(r.origin.y, 300 - r.size.height / 2 + float(t->getBulletOffsetY(1)));
    // Moving the bullet moves its rectangle by as much.
    b->setPosition(260, 330);
    const Rect r2 = b->getBulletRect();
    EXPECT_FLOAT_EQ(r2.origin.x - r.origin.x, 60);
    EXPECT_FLOAT_EQ(r2.origin.y - r.origin.y, 30);
}

TEST_F(BulletTest, HitEffectEndsInThePoolAndAPooledMissileLosesItsFlame) {
    Bullet* m = fly(4, Vec2(300, 500), Vec2(0, 10));
    m->addMissileFlame(1, 1.0f, 0, Vec2(0, -7));
    ASSERT_TRUE(m->isMissile());
    ASSERT_NE(m->getChildByTag(Bullet::kFlameTag), nullptr);
    m->playBoomEffect();
    EXPECT_TRUE(m->isDie());
    EXPECT_EQ(m->getChildByTag(Bullet::kFlameTag), nullptr);
    EXPECT_FLOAT_EQ(m->getSprite()->getScale(), 0.5f);
    director()->step(40);  // 13 frames at 1/24 s
    EXPECT_FALSE(live(m));
    EXPECT_EQ(battle->getBulletPoolSize(), 1u);

    // The checks before initBullet() show that flame, scale, visibility and rotation are already
    // reset when the pool hands the bullet out. The dead and missile flags are checked only after
    // it.
    Bullet* again = battle->getBullet();
    ASSERT_EQ(again, m);
    EXPECT_EQ(again->getChildByTag(Bullet::kFlameTag), nullptr);
    EXPECT_FLOAT_EQ(again->getSprite()->getScale(), 1.0f);
    EXPECT_TRUE(again->getSprite()->isVisible());
    EXPECT_FLOAT_EQ(again->getRotation(), 0);
    again->initBullet(1, 5, 1, 2);
    EXPECT_FALSE(again->isDie());
    EXPECT_FALSE(again->isMissile());
    battle->addBullet(again);
}

TEST_F(BulletTest, ParticleBurstRemovesTheBulletAfterAFifthOfASecond) {
    Bullet* b = fly(1, Vec2(300, 500), Vec2(0, 10));
    b->playBoomParticlesEffect();
    EXPECT_TRUE(b->isDie());
    EXPECT_FALSE(b->getSprite()->isVisible());
    EXPECT_NE(b->getChildByTag(Bullet::kParticleHolderTag), nullptr);
    director()->step(11);  // 0.183 s
    EXPECT_TRUE(live(b));
    // That makes 13 steps, or 0.217 s. The test skips the twelfth, which falls on 0.2 s exactly,
    // where rounding could decide either way.
    director()->step(2);
    EXPECT_FALSE(live(b));
    EXPECT_EQ(b->getChildByTag(Bullet::kParticleHolderTag), nullptr);
}
