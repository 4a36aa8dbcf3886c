// Little bosses: building, entry and sway, turret tracking, the six-entry loop, their attacks
// and death.
#include "BossFixture.h"

#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "hostiles/Laser.h"
#include "hostiles/LittleBoss4002.h"
#include "hostiles/LittleBoss4003.h"
#include "hostiles/LittleBoss4004.h"
#include "hostiles/LittleBoss4005.h"
#include "hostiles/Fire.h"
#include "player/Item.h"

#include <cmath>

using namespace eng;

TEST_F(BossTest, LittleBossesAreBuiltFromTheTableWithTheirShapes) {
    struct Case {
        int id, hp;
        Size size;
    };
    const Case cases[] = {{4001, 2500, {160, 260}}, {4002, 5000, {120, 200}}, {4003, 8000, {100, 160}},
                          {4004, 11000, {120, 170}}, {4005, 15000, {150, 260}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LittleBoss* b = spawnLittleBoss(c.id, false);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getHp(), c.hp);
        EXPECT_FLOAT_EQ(b->getMaxHp(), float(c.hp));
        const Rect r = b->getLittleBossRect();
        EXPECT_EQ(r, Rect(360 - c.size.width / 2, b->getPositionY() - c.size.height / 2, c.size.width, c.size.height));
        // The health frame sits 50 above the body but no higher than 150: 4001 would get 130 + 50
        // = 180 and is held at 150, while 4003 gets 80 + 50 = 130.
        EXPECT_FLOAT_EQ(b->getHealthFrame()->getPositionY(), std::min(c.size.height / 2 + 50, 150.f));
        EXPECT_EQ(b->getTurret()->getPosition(), LittleBoss::turretPos(c.id));
        // Clears the battle's little boss so that the next case starts with none.
        fight->littleBossDie();
    }
    // Waits are fractional: 251 waits 2.51 s for skill 1, 250 waits 2.5 s for skill 0.
    EXPECT_FLOAT_EQ(LittleBoss::decodeSkillEntry(250).wait, 2.5f);
    // The last digit is the skill and the whole entry divided by 100 is the wait, so 303 means
    // skill 3 after 3.03 s.
    EXPECT_EQ(LittleBoss::decodeSkillEntry(250).skill, 0);
    LittleBoss* b = spawnLittleBoss(4001, false); // 251|202|303|251|202|303
    EXPECT_EQ(b->getSkillId(0), 1);
    EXPECT_FLOAT_EQ(b->getSkillWait(0), 2.51f);
    EXPECT_EQ(b->getSkillId(2), 3);
    EXPECT_FLOAT_EQ(b->getSkillWait(2), 3.03f);
    EXPECT_EQ(b->getAttack(0), 45);
    EXPECT_EQ(b->getBulletId(0), 13);
    // An id outside the table gives null, so callers of the factory have to check for it.
    EXPECT_EQ(BossFactory::createLittleBoss(4006, fight), nullptr);
}

TEST_F(BossTest, ALittleBossEntersSwaysBetween100And620AndWaitsItsFractionalTurn) {
    g_GameInfo.moveSpeed = 600;
    LittleBoss* b = spawnLittleBoss(4001, false);
    b->setPosition(360, 1480);
    b->move();
    // The entry covers 500 points, from 1480 to 980. The lower bound of 70 frames rejects a jump
    // to the end as well as a negative result when it never arrives.
    EXPECT_GE(stepUntil([&] { return b->isFighting(); }, 200), 70);
    EXPECT_FLOAT_EQ(b->getPositionY(), 980.f);
    EXPECT_TRUE(b->isRotatingWeapon());
    EXPECT_EQ(audio.count("playMusic sound/bgm_boss.mp3 loop"), 1u);
    // The first skill (missiles) comes after 2.51 s of counting.
    const int first = stepUntil([&] { return b->getRunningSkill() != 0; }, 300);
    // 2.51 s at 60 frames a second is 150.6, so the skill starts on frame 151, give or take one.
    EXPECT_NEAR(first, 151, 1);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        director()->step(1);
        // The sway limits are screen positions, so the boss's layer position is converted before
        // it is compared.
        const float x = fight->getObjectWorldPos(b->getPosition()).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_FLOAT_EQ(lo, 100.f);
    EXPECT_FLOAT_EQ(hi, 620.f);
}

TEST_F(BossTest, TheTurretFollowsTheCarHalfTheWayAFrame) {
    car()->setPosition(600, 200);
    LittleBoss* b = spawnLittleBoss(4003);
    // Sway and skill counting are stopped so that the angle to the car stays fixed while the
    // turret settles.
    b->stopSway();
    b->stopCountSkillTime();
    // Halving the remaining angle twenty times leaves about a millionth of it, far below the 0.01
    // degrees allowed.
    director()->step(20);
    const float a = std::atan2(200.f - b->getPositionY(), 600.f - b->getPositionX()) * 57.29578f;
    // A turret at 0 points straight down, at -90 degrees. A car seen at -60 therefore needs a
    // rotation of -90 + 60 = -30.
    EXPECT_NEAR(b->getTurret()->getRotation(), -90.f - a, 0.01f);
    EXPECT_LT(b->getTurret()->getRotation(), 0.f); // a car to the right: counter-clockwise
    // Its shot leaves along the turret, towards the car.
    b->startSkill(1);
    Bullet* shot = stepUntilNewEnemyBullet(30);
    ASSERT_NE(shot, nullptr);
    const Vec2 v = shot->getMoveSpeed();
    const Vec2 toCar = Vec2(600, 200) - b->getPosition();
    EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(toCar.y, toCar.x), 0.01f);
    EXPECT_NEAR(std::hypot(v.x, v.y), 15.f, 1e-3f);
}

TEST_F(BossTest, EveryLittleBossAttackEndsInExactlyOneReset) {
    for (int id = 4001; id <= 4005; ++id) {
        for (int skill = 1; skill <= 3; ++skill) {
            SCOPED_TRACE(::testing::Message() << id << " skill " << skill);
            // Set anew for every attack, so that a beam or flame cannot kill the car and end the
            // run in the middle of the loop.
            car()->setInvulnerable(true);
            LittleBoss* b = spawnLittleBoss(id);
            b->startSkill(skill);
            EXPECT_GE(stepUntil([&] { return b->getResetCount() > 0; }, 60 * 6), 0);
            EXPECT_TRUE(b->isCountingSkillTime());
            // The reset has started the count for the next skill. Left running, it could start
            // another attack during the 5 s below, whose own reset would hide a double one.
            b->stopCountSkillTime();
            run(5);
            EXPECT_EQ(b->getResetCount(), 1);
            fight->littleBossDie();
        }
    }
}

TEST_F(BossTest, Whirl4003SweepsItsTurretStandingThenBouncesItWhileSwaying) {
    car()->setInvulnerable(true);
    car()->setPosition(200, 200); // left of the little boss
    auto* b = static_cast<LittleBoss4003*>(spawnLittleBoss(4003));
    // Tracking is switched off and the turret zeroed, so its rotation at the end comes from the
    // sweep alone.
    b->stopRotateWeapon();
    b->getTurret()->setRotation(0);
    const float x0 = b->getPositionX();
    b->startSkill(2);
    int shots = 0, frames = 0;
    float xMoved = 0;
    for (; frames < 200 && b->getResetCount() == 0; ++frames) {
        shots += stepAndCountShots();
        // Movement is recorded only until the reset, because the sway may start again on that
        // frame.
        if (b->getResetCount() == 0) xMoved = std::max(xMoved, std::fabs(b->getPositionX() - x0));
    }
    EXPECT_EQ(b->getResetCount(), 1);
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_NEAR(b->getTurret()->getRotation(), 30.f, 0.3f); // 10 degrees a second for 3 s
    EXPECT_FLOAT_EQ(xMoved, 0.f);                           // it stood still
    // 180 frames hold 12 shots at one every 15, or 13 if both the first and the last frame fire.
    EXPECT_GE(shots, 12);                                    // one every 15 frames
    EXPECT_LE(shots, 13);

    b->stopRotateWeapon();
    b->stopCountSkillTime();
    // The first sweep left the turret near 30 degrees, so it is set back before the bouncing one
    // starts.
    b->getTurret()->setRotation(0);
    b->startSkill(3);
    float lo = 0, hi = 0;
    int moving = 0;
    // The reset count adds up over both attacks, so this one runs while it is still 1 and ends at
    // 2.
    for (int f = 0; f < 185 && b->getResetCount() == 1; ++f) {
        moving += stepAndCountShots();
        lo = std::min(lo, b->getTurret()->getRotation());
        hi = std::max(hi, b->getTurret()->getRotation());
    }
    EXPECT_EQ(b->getResetCount(), 2);
    // 30 degrees a second for 3 s bounces at both ends of -30..30.
    EXPECT_LT(lo, -28.f);
    EXPECT_GT(hi, 29.f);
    EXPECT_LT(hi, 31.f);
    EXPECT_GT(lo, -31.f);
    EXPECT_EQ(moving, 9); // one every 20 frames
    EXPECT_NE(b->getPositionX(), x0); // swaying all along
}

TEST_F(BossTest, InSlowMotionTheStandingSweepSlowsItsShotsWithIt) {
    car()->setInvulnerable(true);
    LittleBoss* b = spawnLittleBoss(4003);
    b->startSkill(2);
    director()->setTimeScale(0.01f);
    // 300 frames of slow motion are 0.05 s of game time: the first shot and no other.
    EXPECT_EQ(countEnemyShots(300), 1);
    director()->setTimeScale(1.0f);
}

TEST_F(BossTest, Lancer4002sBeamsHangFromTheTurretAndTurnWithIt) {
    car()->setInvulnerable(true);
    car()->setPosition(200, 200);
    auto* b = static_cast<LittleBoss4002*>(spawnLittleBoss(4002));
    // A turned turret at the start makes the return to rest something the test can see.
    b->getTurret()->setRotation(-20);
    b->startSkill(3);
    // The turret comes back to rest first, then the beam sweeps 15 degrees towards the car.
    ASSERT_GE(stepUntil([&] { return b->getSweepBeam() != nullptr; }, 60), 0);
    Laser* beam = b->getSweepBeam();
    // As a child of the turret the beam turns with it, so the sweep only needs to rotate the
    // turret.
    EXPECT_EQ(beam->getParent(), b->getTurret());
    EXPECT_TRUE(beam->isShot());
    // The direction is in degrees a second: 10 for 1.5 s makes the 15-degree sweep, and half that
    // time gives the 7.5 checked below.
    EXPECT_EQ(b->getDirection(), 10);
    // Follows a point 1000 below the beam's root in its own space. A turn of 7.5 degrees moves it
    // about 1000 x sin 7.5 = 130 sideways, above the 100 required.
    auto beamEnd = [&] { return beam->convertToWorldSpace(Vec2(0, -1000)); };
    const Vec2 start = beamEnd();
    run(0.75f);
    EXPECT_NEAR(b->getTurret()->getRotation(), 7.5f, 0.3f);
    // Turned clockwise by the turret, the far end of the beam has swung towards the car.
    EXPECT_LT(beamEnd().x, start.x - 100.f);
    EXPECT_GE(stepUntil([&] { return b->getSweepBeam() == nullptr; }, 60), 0);
    EXPECT_FLOAT_EQ(b->getTurret()->getRotation(), 15.f);
    EXPECT_EQ(b->getResetCount(), 1);
    // The turret follows the car again only when missiles come next (201|252|201|...).
    EXPECT_EQ(b->getCurrentSkill(), 2);
    EXPECT_FALSE(b->isRotatingWeapon());
    // Stops the count so that the queued skill cannot start by itself beside the one started by
    // hand.
    b->stopCountSkillTime();
    b->startSkill(2); // the fixed beam: 2 s, then skill 1 is next
    ASSERT_GE(stepUntil([&] { return b->getFixedBeam() != nullptr; }, 60), 0);
    EXPECT_EQ(b->getFixedBeam()->getParent(), b->getTurret());
    EXPECT_NE(b->getChildByTag(LittleBoss::kGlowTag), nullptr);
    EXPECT_GE(stepUntil([&] { return b->getFixedBeam() == nullptr; }, 150), 0);
    EXPECT_EQ(b->getChildByTag(LittleBoss::kGlowTag), nullptr);
    EXPECT_EQ(b->getCurrentSkill(), 1);
    // With missiles next, the turret takes up the car again as soon as the beam has gone.
    EXPECT_TRUE(b->isRotatingWeapon());
}

TEST_F(BossTest, ALittleBossFallsFromOneHitPointToNoneAndDropsItsLoot) {
    LittleBoss* b = spawnLittleBoss(4001);
    // For a little boss beHit returns whether it is dead, so 2499 of 2500 gives false with one hit
    // point left.
    EXPECT_FALSE(b->beHit(2499));
    EXPECT_EQ(b->getHp(), 1);
    EXPECT_TRUE(b->beHit(1));
    EXPECT_EQ(b->getHp(), 0);
    EXPECT_FLOAT_EQ(b->getHealthBar()->getPercent(), 0.f);
    EXPECT_FALSE(b->getHealthFrame()->isVisible());
    EXPECT_FALSE(b->isCountingSkillTime());
    EXPECT_TRUE(b->beHit(500)); // dead: nothing more is taken
    EXPECT_EQ(b->getHp(), 0);
    // A single sound shows that the hit on the dead boss did not run the death a second time.
    EXPECT_EQ(audio.count("playEffect sound/boss_die.mp3"), 1u);
    // The turret disappears about 20 frames into the explosion, while the boss itself stays in the
    // battle until the explosion is over.
    EXPECT_NEAR(stepUntil([&] { return !b->getTurret()->isVisible(); }, 60), 20, 2);
    EXPECT_GE(stepUntil([&] { return fight->getLittleBoss() == nullptr; }, 60), 0);
    int coins = 0, diamonds = 0, lucky = 0;
    // Each comparison adds 0 or 1, so one pass counts the three kinds of loot.
    for (Item* item : fight->getItems()) {
        coins += item->getItemId() == 3002;
        diamonds += item->getItemId() == 3004;
        lucky += item->getItemId() == 3012;
    }
    EXPECT_EQ(coins, 12);
    EXPECT_EQ(diamonds, 3);
    EXPECT_EQ(lucky, 1);
}

TEST_F(BossTest, TheBattleTestsOnlyALiveLittleBossAndBulletsBurstOnIt) {
    LittleBoss* b = spawnLittleBoss(4001);
    // Holding the boss still keeps the bullet on it for the one frame that is stepped.
    b->stopSway();
    b->stopCountSkillTime();
    Bullet* p = fight->getBullet();
    p->initBullet(1, 100, 1, 2);
    fight->addBullet(p);
    p->setPosition(b->getPosition());
    director()->step(1);
    // The bullet's attack of 100 comes off once, 2500 - 100, and the bullet is used up by it,
    // unlike a disc.
    EXPECT_EQ(b->getHp(), 2400);
    EXPECT_TRUE(p->isDie());
}

TEST_F(BossTest, Scorcher4004RestsItsTurretThenFlamesFor2Seconds) {
    car()->setInvulnerable(true);
    auto* b = static_cast<LittleBoss4004*>(spawnLittleBoss(4004));
    // Starts the turret off its rest angle, so that the flame can be seen to wait for its return
    // to 0.
    b->getTurret()->setRotation(12);
    b->startSkill(3);
    ASSERT_GE(stepUntil([&] { return b->getFlame() != nullptr; }, 60), 0);
    EXPECT_FLOAT_EQ(b->getTurret()->getRotation(), 0.f);
    EXPECT_FALSE(b->isRotatingWeapon());
    EXPECT_EQ(b->getFlame()->getPosition(), Vec2(0, 50));
    // Two seconds are 120 frames, counted from the frame on which the flame was first seen.
    EXPECT_NEAR(stepUntil([&] { return b->getFlame() == nullptr; }, 200), 120, 2);
    EXPECT_TRUE(b->isRotatingWeapon());
}

TEST_F(BossTest, Twinray4005FiresTwoBeamsWithTheirGlowsFor2Seconds) {
    car()->setInvulnerable(true);
    auto* b = static_cast<LittleBoss4005*>(spawnLittleBoss(4005));
    b->startSkill(3);
    // Both beams exist as soon as the skill starts, with no step in between; the beams of 4002
    // first wait for the turret to come to rest.
    ASSERT_NE(b->getBeam(0), nullptr);
    ASSERT_NE(b->getBeam(1), nullptr);
    EXPECT_TRUE(b->getBeam(0)->isShot());
    EXPECT_EQ(b->getBeam(0)->getPosition(), Vec2(-67, -135));
    EXPECT_EQ(b->getBeam(1)->getPosition(), Vec2(72, -135));
    EXPECT_NE(b->getChildByTag(LittleBoss::kGlowTag), nullptr);
    // The second glow has a tag of its own, so each can be found and removed separately; with a
    // shared tag the lookup would return just one of them.
    EXPECT_NE(b->getChildByTag(LittleBoss::kSecondGlowTag), nullptr);
    // Slightly more than the 2 s of firing, so the beams, both glows and the single reset can be
    // checked right after the end.
    run(2.05f);
    EXPECT_EQ(b->getBeam(0), nullptr);
    EXPECT_EQ(b->getChildByTag(LittleBoss::kGlowTag), nullptr);
    EXPECT_EQ(b->getChildByTag(LittleBoss::kSecondGlowTag), nullptr);
    EXPECT_EQ(b->getResetCount(), 1);
}
