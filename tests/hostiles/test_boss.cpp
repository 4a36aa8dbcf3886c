// The boss framework: building from the table, entry and sway, the skill loop, aiming, hit
// tests with the origin split, breaking weapons and death with its loot.
#include "BossFixture.h"

#include "battle/CreateEnemyCtr.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "hostiles/Boss5001.h"
#include "hostiles/Boss5002.h"
#include "hostiles/Boss5003.h"
#include "hostiles/Boss5004.h"
#include "hostiles/Boss5005.h"
#include "player/Item.h"

#include <cmath>

using namespace eng;

// ---- building ----

TEST_F(BossTest, FactoryBuildsEachBossWithItsWeaponsAndUnknownIdsYieldNone) {
    struct Case {
        int id, weapons, total;
    };
    // Parts beyond a boss's weapon count keep their table value but never count (5003's 5th).
    const Case cases[] = {{5001, 3, 6000}, {5002, 5, 12000}, {5003, 4, 20000}, {5004, 5, 30000}, {5005, 5, 42000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Boss* b = BossFactory::createBoss(c.id, fight);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBossId(), c.id);
        EXPECT_EQ(b->getWeaponCount(), c.weapons);
        EXPECT_EQ(b->getTotalHp(), c.total);
        EXPECT_FLOAT_EQ(b->getMaxTotalHp(), float(c.total));
        EXPECT_EQ(b->getSkillIds().size(), 6u);
        EXPECT_FLOAT_EQ(b->getSwaySpeed(), 100.f);
        // Every weapon bone exists and sits inside its own hit rectangle.
        for (int w = 1; w <= c.weapons; ++w)
            EXPECT_TRUE(b->getPartRect(w).containsPoint(b->getWeaponPos(w))) << "weapon " << w;
    }
    EXPECT_EQ(BossFactory::createBoss(5006, fight), nullptr);
    EXPECT_EQ(BossFactory::createBoss(4001, fight), nullptr);
    EXPECT_EQ(BossFactory::createLittleBoss(5001, fight), nullptr);
}

TEST_F(BossTest, SkillEntriesWaitWholeSecondsAndIgnoreTheTensDigit) {
    EXPECT_EQ(Boss::decodeSkillEntry(502).skill, 2);
    EXPECT_FLOAT_EQ(Boss::decodeSkillEntry(502).wait, 5.f);
    EXPECT_EQ(Boss::decodeSkillEntry(1503).skill, 3);
    EXPECT_FLOAT_EQ(Boss::decodeSkillEntry(1503).wait, 15.f);
    EXPECT_FLOAT_EQ(Boss::decodeSkillEntry(390).wait, 3.f);
    Boss* b = BossFactory::createBoss(5001, fight); // 301|302|303|404|305|302
    EXPECT_EQ(b->getSkillIds(), (std::vector<int>{1, 2, 3, 4, 5, 2}));
    EXPECT_EQ(b->getSkillWaits(), (std::vector<float>{3, 3, 3, 4, 3, 3}));
    EXPECT_EQ(b->getDrop1(), std::make_pair(3003, 12));
    EXPECT_EQ(b->getDrop2(), std::make_pair(3004, 5));
}

// ---- entry and sway ----

TEST_F(BossTest, EntersToTheLineThenSwaysBetween180And540) {
    g_GameInfo.moveSpeed = 600;
    Boss* b = spawnBoss(5001, false);
    b->setPosition(360, 1480);
    b->move();
    // 1480 -> 980 at (600 - 200) points per second: 1.25 s.
    EXPECT_GE(stepUntil([&] { return b->isFighting(); }, 200), 70);
    EXPECT_FLOAT_EQ(b->getPositionY(), 980.f);
    EXPECT_EQ(audio.count("playMusic sound/bgm_boss.mp3 loop"), 1u);

    float lo = 1e9f, hi = -1e9f;
    float prevX = b->getPositionX();
    float fastest = 0;
    for (int i = 0; i < 600; ++i) {
        director()->step(1);
        const float x = fight->getObjectWorldPos(b->getPosition()).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        fastest = std::max(fastest, std::fabs(b->getPositionX() - prevX) * 60.f);
        prevX = b->getPositionX();
        EXPECT_FLOAT_EQ(b->getPositionY(), 980.f);
    }
    EXPECT_FLOAT_EQ(lo, 180.f);
    EXPECT_FLOAT_EQ(hi, 540.f);
    EXPECT_NEAR(fastest, 100.f, 0.5f);
}

// ---- hit tests ----

TEST_F(BossTest, AMissThatCoversTheOriginSplitsItsDamageOverTheLiveParts) {
    struct Case {
        int id, damage, perPart;
    };
    // W parts share damage / (2 W); below 2 W it is a hit that does nothing.
    // (The origin lies inside the main gun of 5001 and 5004: they take it there.)
    const Case cases[] = {{5002, 25, 2}, {5002, 9, 0}, {5003, 25, 3}, {5003, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " damage " << c.damage);
        Boss* b = spawnBoss(c.id);
        const int total = b->getTotalHp();
        std::vector<int> before;
        for (int w = 1; w <= b->getWeaponCount(); ++w) before.push_back(b->getPartHp(w));
        bool killed = false;
        EXPECT_TRUE(b->checkBulletHitBoss(rectAt(b, {0, 0}), c.damage, killed));
        EXPECT_FALSE(killed);
        for (int w = 1; w <= b->getWeaponCount(); ++w) EXPECT_EQ(b->getPartHp(w), before[size_t(w - 1)] - c.perPart);
        EXPECT_EQ(b->getTotalHp(), total - c.perPart * b->getWeaponCount());
        // Away from the origin and every part it is a clean miss.
        EXPECT_FALSE(b->checkBulletHitBoss(rectAt(b, {0, 250}), c.damage, killed));
        fight->bossDie();
    }
}

TEST_F(BossTest, TheLastBossIsHurtOnlyThroughItsWeapons) {
    Boss* b = spawnBoss(5005);
    bool killed = false;
    EXPECT_FALSE(b->checkBulletHitBoss(rectAt(b, {0, 0}), 1000, killed));
    EXPECT_EQ(b->getTotalHp(), 42000);
    EXPECT_TRUE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 4)), 1000, killed));
    EXPECT_EQ(b->getPartHp(4), 8000);
}

TEST_F(BossTest, APartHitCostsThePartAndTheWholeDamageOfTheTotal) {
    Boss* b = spawnBoss(5001);
    bool killed = false;
    ASSERT_TRUE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 2)), 1000, killed));
    EXPECT_EQ(b->getPartHp(2), 500);
    EXPECT_FLOAT_EQ(b->getWeaponHealthBar(2)->getPercent(), 500.f / 1500.f * 100.f);
    EXPECT_FLOAT_EQ(b->getHealthBar()->getPercent(), 5000.f / 6000.f * 100.f);
    // Overkill: the part stops at -1500 but the total loses all 2000.
    ASSERT_TRUE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 2)), 2000, killed));
    EXPECT_EQ(b->getPartHp(2), -1500);
    EXPECT_EQ(b->getTotalHp(), 3000);
    EXPECT_FALSE(b->getWeaponHealthFrame(2)->isVisible());
    EXPECT_EQ(b->getBody()->findSlot("weapon_2")->getAttachmentName(), "5001_wea_2_broken");
    // A broken part is passed over: the same spot is now a miss.
    EXPECT_FALSE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 2)), 100, killed));
    EXPECT_EQ(b->getTotalHp(), 3000);
}

TEST_F(BossTest, TheWingmanBeamHitsTheLastLivePartItMeetsAndReportsItsCentre) {
    Boss* b = spawnBoss(5004);
    // A screen-wide column up through weapon 1 (x -40..44) and nothing else.
    const Vec2 screen = b->convertToWorldSpace(Vec2(0, -640));
    Vec2 hit;
    ASSERT_TRUE(b->checkLaserHitBoss(Rect(screen.x - 15, screen.y, 30, 1280), 500, hit));
    EXPECT_EQ(b->getPartHp(1), 7500);
    EXPECT_EQ(b->getTotalHp(), 29500);
    const Vec2 expected = b->convertToWorldSpace(partCentre(b, 1));
    EXPECT_FLOAT_EQ(hit.x, expected.x);
    EXPECT_FLOAT_EQ(hit.y, expected.y);
    EXPECT_FALSE(b->checkLaserHitBoss(Rect(screen.x + 300, screen.y, 30, 1280), 500, hit));
}

// ---- the skill loop ----

TEST_F(BossTest, BreakingAWeaponDropsItsSkillsAndTheRestTakeTheWaitsOfTheirNewPlaces) {
    Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
    // Both side guns: skills 2 and 3 go; [1 4 5] wait [3 3 3], not skill 4's own 4 s.
    breakWeapon(b, 2);
    breakWeapon(b, 3);
    EXPECT_EQ(b->getSkillIds(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(b->getSkillIndex(), 0);
    EXPECT_EQ(b->getSkillWaits().size(), 6u);
    // Skill 1 at 3 s (aim and shoot), then skill 4 three seconds after its reset.
    ASSERT_GE(stepUntil([&] { return b->getResetCount() == 1; }, 60 * 6), 0);
    EXPECT_EQ(b->getSkillIndex(), 1);
    const int flameAt = stepUntil([&] { return b->getFlame() != nullptr; }, 60 * 5);
    EXPECT_NEAR(flameAt, 180, 2);
}

TEST_F(BossTest, WithEverySkillGoneTheLoopReleasesNothing) {
    Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
    // Only a dying boss loses every skill by breaking; drop them while it still lives.
    b->removeSkillId(1);
    b->removeSkillId(2);
    EXPECT_TRUE(b->getSkillIds().empty());
    EXPECT_FALSE(b->isDie());
    const int before = b->getResetCount();
    EXPECT_EQ(shotsDuring(20), 0);
    EXPECT_EQ(b->getResetCount(), before);
    EXPECT_EQ(b->getBeam(), nullptr);
    EXPECT_EQ(b->getFlame(), nullptr);
    EXPECT_EQ(b->getCurrentSkill(), 0);
}

TEST_F(BossTest, EveryAttackOfEveryBossEndsInExactlyOneReset) {
    for (int id = 5001; id <= 5005; ++id) {
        for (int skill = 1; skill <= 5; ++skill) {
            SCOPED_TRACE(::testing::Message() << id << " skill " << skill);
            car()->setInvulnerable(true);
            car()->setPosition(300, 200);
            Boss* b = spawnBoss(id);
            b->startSkill(skill);
            const int frames = stepUntil([&] { return b->getResetCount() > 0; }, 60 * 8);
            EXPECT_GE(frames, 0);
            // Nothing of the attack is left to reset a second time.
            b->unscheduleUpdate();
            run(6);
            EXPECT_EQ(b->getResetCount(), 1);
            fight->bossDie();
        }
    }
}

// ---- aiming: the weapon turns counter-clockwise in the formulas, bones turn clockwise ----

TEST_F(BossTest, TheMainGunTurnsTowardsTheCarAndItsShotFliesAtIt) {
    for (float carX : {120.f, 360.f, 620.f}) {
        SCOPED_TRACE(carX);
        car()->setPosition(carX, 200);
        car()->setInvulnerable(true);
        Boss* b = spawnBoss(5001);
        b->unschedule("bossSway");
        b->startSkill(1);
        Bullet* shot = stepUntilNewEnemyBullet(60 * 4);
        ASSERT_NE(shot, nullptr);
        // A car to the right means a counter-clockwise turn: a negative (clockwise) bone angle.
        const float bone = b->getBody()->findBone("weapon_1")->getRotationFromSetup();
        if (carX > 360) {
            EXPECT_LT(bone, -5.f);
        }
        if (carX < 360) {
            EXPECT_GT(bone, 5.f);
        }
        const Vec2 v = shot->getMoveSpeed();
        const Vec2 toCar = car()->getPosition() - shot->getPosition();
        const float angle = std::fabs(std::atan2(v.x * toCar.y - v.y * toCar.x, v.x * toCar.x + v.y * toCar.y)) * 57.3f;
        EXPECT_LT(angle, 9.f); // 5 degrees of aim, the muzzle's offset and a frame of flight
        // The nose points along the flight (bullet pictures point down at rotation 0).
        EXPECT_NEAR(shot->getRotation(), -std::atan2(v.x, -v.y) * 57.29578f, 0.5f);
        fight->bossDie();
        for (Bullet* e : std::vector<Bullet*>(fight->getEnemyBullets())) fight->removeBullet(e);
    }
}

TEST_F(BossTest, TrackingGunsFaceTheCarEveryFrame) {
    car()->setPosition(600, 200);
    Boss* b = spawnBoss(5003);
    b->unschedule("bossSway");
    director()->step(2);
    const Vec2 w = b->getPosition() + b->getWeaponPos(4);
    const float e = std::atan2(w.y - 200.f, w.x - 600.f) * 57.29578f;
    EXPECT_NEAR(b->getWeaponTurn(4), e - 90.f, 0.01f);
    EXPECT_NEAR(b->getBody()->findBone("weapon_4")->getRotationFromSetup(), -(e - 90.f), 0.01f);
    // A broken main gun stops following.
    breakWeapon(b, 4);
    car()->setPosition(100, 200);
    director()->step(2);
    EXPECT_NEAR(b->getWeaponTurn(4), e - 90.f, 0.01f);
}

// ---- death ----

TEST_F(BossTest, KillingTheBossStopsTheBulletWalkThenItExplodesDropsAndLeaves) {
    Boss* b = spawnBoss(5001);
    bool killed = false;
    ASSERT_TRUE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 1)), 5999, killed));
    EXPECT_FALSE(killed);
    // Two player bullets on a side gun: the first kills, the second is left alone.
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 2; ++i) {
        Bullet* p = fight->getBullet();
        p->initBullet(1, 10, 1, 2);
        fight->addBullet(p);
        p->setPosition(b->getPosition() + partCentre(b, 2));
        bullets.push_back(p);
    }
    director()->step(1);
    EXPECT_TRUE(b->isDie());
    EXPECT_EQ(fight->getRoleBullets().size(), 1u);
    EXPECT_FALSE(b->getHealthFrame()->isVisible());
    EXPECT_EQ(audio.count("playEffect sound/boss_die.mp3"), 1u);
    bool killedAgain = false;
    EXPECT_FALSE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 2)), 10, killedAgain));

    // The wreck vanishes on the ninth of 15 explosion frames; at the end the loot and the exit.
    EXPECT_NEAR(stepUntil([&] { return !b->getBody()->isVisible(); }, 60), 20, 2);
    EXPECT_EQ(fight->getBoss(), b);
    EXPECT_GE(stepUntil([&] { return fight->getBoss() == nullptr; }, 60), 0);
    int coins = 0, diamonds = 0, lucky = 0;
    for (Item* item : fight->getItems()) {
        coins += item->getItemId() == 3003;
        diamonds += item->getItemId() == 3004;
        lucky += item->getItemId() == 3012;
    }
    EXPECT_EQ(coins, 12);
    EXPECT_EQ(diamonds, 5);
    EXPECT_EQ(lucky, 1);
}

// ---- the level script's boss lanes ----

TEST_F(BossTest, AScriptPlacesItsBossAtTheTopAndAnUnknownIdPlacesNothingLoggedOnce) {
    UserDataManager::getInstance()->setCompleteLevel(1); // no tutorial: the boss comes at once
    g_GameInfo.moveSpeed = 600;
    CreateEnemyCtr* spawner = fight->getSpawner();
    for (int i = 0; i < 2; ++i) {
        spawner->createBoss(5006);
        spawner->createLittleBoss(4006);
    }
    EXPECT_EQ(fight->getBoss(), nullptr);
    EXPECT_EQ(fight->getLittleBoss(), nullptr);
    EXPECT_EQ(countLog("boss 5006"), 1u);
    EXPECT_EQ(countLog("little boss 4006"), 1u);

    spawner->createLittleBoss(4003);
    spawner->createBoss(5003);
    ASSERT_NE(fight->getBoss(), nullptr);
    ASSERT_NE(fight->getLittleBoss(), nullptr);
    EXPECT_EQ(fight->getBoss()->getPosition(), Vec2(360, 1480));
    EXPECT_EQ(fight->getBoss()->getParent(), fight->getBossLayer());
    director()->step(10);
    EXPECT_LT(fight->getBoss()->getPositionY(), 1480.f);
    EXPECT_LT(fight->getLittleBoss()->getPositionY(), 1480.f);
    // While either is on the road the script's end does not count as the whole level.
    EXPECT_LE(fight->getFightPer(), 95);
}
