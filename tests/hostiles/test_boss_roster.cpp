// The five bosses' attacks: volley counts and rhythms, the flame sweep, discs and beams.
#include "BossFixture.h"

#include "hostiles/Boss5001.h"
#include "hostiles/Boss5002.h"
#include "hostiles/Boss5004.h"
#include "hostiles/Boss5005.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"

#include <cmath>

using namespace eng;

namespace {
/// Frames (from the start) on which new enemy bullets appeared, with how many.
struct Volleys {
    std::vector<int> frames;
    std::vector<int> counts;
    int total() const {
        int n = 0;
        for (int c : counts) n += c;
        return n;
    }
};
} // namespace

class BossRosterTest : public BossTest {
protected:
    /// Runs `skill` of boss `id` and records its shots until the attack's reset.
    Volleys volleysOf(int id, int skill, int limitFrames = 60 * 6) {
        car()->setInvulnerable(true);
        Boss* b = spawnBoss(id);
        b->startSkill(skill);
        Volleys v;
        stepAndCountShots();
        for (int f = 2; f <= limitFrames && b->getResetCount() == 0; ++f) {
            if (const int fresh = stepAndCountShots()) {
                v.frames.push_back(f);
                v.counts.push_back(fresh);
            }
        }
        EXPECT_EQ(b->getResetCount(), 1);
        fight->bossDie();
        return v;
    }
};

TEST_F(BossRosterTest, TimedVolleysFireTheirCountAndOnlySomeFireOnTheLastTick) {
    struct Case {
        int id, skill, volleys, perVolley, firstFrame, spacing;
    };
    const Case cases[] = {
        {5001, 3, 7, 2, 12, 12},  // 1.5 s in 0.2 s ticks; the tick that runs out does not fire
        {5002, 4, 2, 2, 60, 60},  // rear pair at 1 s and 2 s
        {5003, 2, 5, 2, 12, 12},  // 1 s in 0.2 s ticks, the last tick fires too
        {5003, 3, 5, 2, 12, 12},
        {5003, 4, 3, 1, 30, 30},  // main gun, three at 0.5 s
        {5005, 2, 4, 2, 18, 18},  // side volleys, four at 0.3 s
        {5005, 4, 15, 2, 12, 12}, // rear volleys for 3 s, the last tick fires too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " skill " << c.skill);
        const Volleys v = volleysOf(c.id, c.skill);
        ASSERT_EQ(v.frames.size(), size_t(c.volleys));
        for (size_t i = 0; i < v.frames.size(); ++i) {
            EXPECT_NEAR(v.frames[i], c.firstFrame + int(i) * c.spacing, 1) << "volley " << i;
            EXPECT_EQ(v.counts[i], c.perVolley) << "volley " << i;
        }
    }
}

TEST_F(BossRosterTest, TheAimedSideVolleyOf5001StopsOnTheTickThatRunsOut) {
    const Volleys v = volleysOf(5001, 2);
    // Four volleys of two after the aim: at 0.2, 0.4, 0.6 and 0.8 s; nothing at 1.0 s.
    ASSERT_EQ(v.frames.size(), 4u);
    EXPECT_EQ(v.total(), 8);
    for (size_t i = 1; i < v.frames.size(); ++i) EXPECT_NEAR(v.frames[i] - v.frames[i - 1], 12, 1);
}

TEST_F(BossRosterTest, BrokenGunsFireNothingAndTheAttackStillEnds) {
    car()->setInvulnerable(true);
    Boss* b = spawnBoss(5002);
    breakWeapon(b, 4);
    b->startSkill(4);
    int shots = 0;
    for (int f = 0; f < 200 && b->getResetCount() == 0; ++f) shots += stepAndCountShots();
    EXPECT_EQ(b->getResetCount(), 1);
    EXPECT_EQ(shots, 2); // weapon 5 alone, twice
}

TEST_F(BossRosterTest, WoundedIronJawSweepsItsFlameTowardsTheCarUntilPast25Degrees) {
    for (float carX : {600.f, 120.f}) {
        SCOPED_TRACE(carX);
        car()->setInvulnerable(true);
        car()->setPosition(carX, 200);
        Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
        b->unschedule("bossSway");
        bool killed = false;
        // Below half health (6000 -> 2900) through overkill on a side gun.
        ASSERT_TRUE(b->checkBulletHitBoss(rectAt(b, partCentre(b, 2)), 3100, killed));
        b->startSkill(4);
        ASSERT_NE(b->getFlame(), nullptr);
        const float side = carX > b->getPositionX() ? 1.f : -1.f;
        run(1.0f);
        // One degree every 0.1 s, towards the car; the flame turns with the gun.
        EXPECT_NEAR(b->getWeaponTurn(1), 10.f * side, 1.01f);
        EXPECT_FLOAT_EQ(b->getFlame()->getRotation(), -b->getWeaponTurn(1));
        const int more = stepUntil([&] { return b->getFlame() == nullptr; }, 120);
        // 26 ticks in all: about 2.6 s from rest.
        EXPECT_NEAR(60 + more, 156, 2);
        EXPECT_EQ(b->getResetCount(), 1);
        fight->bossDie();
    }
}

TEST_F(BossRosterTest, AHealthyIronJawHoldsItsFlameStillFor2Seconds) {
    car()->setInvulnerable(true);
    Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
    b->startSkill(4);
    Fire* flame = b->getFlame();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getParent(), b);
    EXPECT_FLOAT_EQ(flame->getPosition().x, b->getWeaponPos(1).x);
    EXPECT_NEAR(stepUntil([&] { return b->getFlame() == nullptr; }, 200), 120, 2);
    EXPECT_FLOAT_EQ(b->getWeaponTurn(1), 0.f);
}

TEST_F(BossRosterTest, BreakingTheMainGunPutsOutARunningBeamAndEndsItsAttackOnce) {
    car()->setInvulnerable(true);
    Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
    b->startSkill(5);
    run(1);
    ASSERT_NE(b->getBeam(), nullptr);
    ASSERT_NE(b->getChildByTag(Boss::kGlowTag), nullptr);
    breakWeapon(b, 1);
    EXPECT_EQ(b->getBeam(), nullptr);
    EXPECT_EQ(b->getChildByTag(Boss::kGlowTag), nullptr);
    EXPECT_EQ(b->getResetCount(), 1);
    EXPECT_EQ(b->getSkillIds(), (std::vector<int>{2, 3, 2}));
    b->unscheduleUpdate();
    run(5);
    EXPECT_EQ(b->getResetCount(), 1);
}

TEST_F(BossRosterTest, TheDoubleBeamChargesFiresAndEndsOnTheFirstBeam) {
    car()->setInvulnerable(true);
    Boss* b = spawnBoss(5002);
    b->startSkill(5);
    std::vector<Laser*> beams;
    for (Node* n : b->getChildren())
        if (auto* l = dynamic_cast<Laser*>(n)) beams.push_back(l);
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_NE(b->getChildByTag(Boss::kGlowTag), nullptr);
    EXPECT_NE(b->getChildByTag(Boss::kSecondGlowTag), nullptr);
    run(1.9f);
    EXPECT_FALSE(beams[0]->isShot());
    run(0.2f);
    EXPECT_TRUE(beams[0]->isShot());
    EXPECT_TRUE(beams[1]->isShot());
    run(2.0f);
    EXPECT_EQ(b->getChildByTag(Boss::kGlowTag), nullptr);
    EXPECT_EQ(b->getChildByTag(Boss::kSecondGlowTag), nullptr);
    EXPECT_EQ(b->getResetCount(), 1);
    int left = 0;
    for (Node* n : b->getChildren()) left += dynamic_cast<Laser*>(n) != nullptr;
    EXPECT_EQ(left, 0);
}

TEST_F(BossRosterTest, JuggernautThrowsDiscsFromTheCarsSideAndNoneFromABrokenLauncher) {
    car()->setInvulnerable(true);
    car()->setPosition(600, 200); // right of the boss: launcher 5, path 2
    Boss* b = spawnBoss(5004);
    b->unschedule("bossSway");
    b->startSkill(3);
    b->unscheduleUpdate(); // the boss's own turns stay out of this
    ASSERT_EQ(fight->getFrisbees().size(), 1u);
    Frisbee* disc = fight->getFrisbees().front();
    EXPECT_EQ(disc->getFrisbeeAttack(), 9);
    const Vec2 start = b->getPosition() + b->getWeaponPos(5);
    EXPECT_FLOAT_EQ(disc->getPositionX(), start.x);
    EXPECT_EQ(b->getResetCount(), 1);
    run(2.1f);
    EXPECT_TRUE(fight->getFrisbees().empty());

    breakWeapon(b, 5);
    b->startSkill(3);
    b->unscheduleUpdate();
    EXPECT_TRUE(fight->getFrisbees().empty());
    EXPECT_EQ(b->getResetCount(), 2);
    b->startSkill(4); // both launchers: only 4 is left
    EXPECT_EQ(fight->getFrisbees().size(), 1u);
    EXPECT_EQ(b->getResetCount(), 3);
}

TEST_F(BossRosterTest, LeviathanSendsCurvingMissilesBelowTheCarAndAFanOfThree) {
    car()->setInvulnerable(true);
    Boss* b = spawnBoss(5005);
    b->startSkill(3);
    ASSERT_EQ(fight->getEnemyBullets().size(), 2u);
    for (Bullet* m : fight->getEnemyBullets()) {
        EXPECT_TRUE(m->isMissile());
        EXPECT_EQ(m->getBulletZorder(), 1);
        EXPECT_EQ(m->getParent(), fight->getLowerBulletLayer());
    }
    b->startSkill(5);
    ASSERT_EQ(fight->getEnemyBullets().size(), 5u);
    // The fan: straight down and 40 degrees to either side.
    std::vector<float> headings;
    for (size_t i = 2; i < 5; ++i) {
        const Vec2 v = fight->getEnemyBullets()[i]->getMoveSpeed();
        headings.push_back(std::atan2(v.x, -v.y) * 57.29578f);
        EXPECT_NEAR(std::hypot(v.x, v.y), 10.f, 1e-3f);
    }
    EXPECT_NEAR(headings[0], -40.f, 0.01f);
    EXPECT_NEAR(headings[1], 0.f, 0.01f);
    EXPECT_NEAR(headings[2], 40.f, 0.01f);
    // The standing flame gives way to the beam and comes back after it.
    Node* flame = b->getChildByTag(Boss5005::kFlameTag);
    ASSERT_NE(flame, nullptr);
    b->startSkill(1);
    EXPECT_FALSE(flame->isVisible());
    run(4.1f);
    EXPECT_TRUE(flame->isVisible());
}

TEST_F(BossRosterTest, BeamsAndFlamesGoBackToThePoolWhenTheirBossLeavesMidAttack) {
    car()->setInvulnerable(true);
    Boss5001* b = static_cast<Boss5001*>(spawnBoss(5001));
    b->startSkill(5);
    Laser* beam = b->getBeam();
    ASSERT_NE(beam, nullptr);
    run(2.5f); // firing
    ASSERT_TRUE(beam->isShot());
    fight->bossDie();
    EXPECT_TRUE(beam->isPoolIdle());
    EXPECT_EQ(beam->getParent(), nullptr);
    // The next beam is the same object, charged again and without a target until it gets one.
    Laser* next = fight->getLaser(3);
    EXPECT_EQ(next, beam);
    EXPECT_FALSE(next->isShot());
    EXPECT_FALSE(next->isTesting());
    fight->removeLaser(next);

    Boss5001* c = static_cast<Boss5001*>(spawnBoss(5001));
    c->startSkill(4);
    Fire* flame = c->getFlame();
    ASSERT_NE(flame, nullptr);
    fight->bossDie();
    EXPECT_TRUE(flame->isPoolIdle());
    EXPECT_EQ(fight->getFire(), flame);
}

TEST_F(BossRosterTest, AnAimWhoseGunsAreAllBrokenMidwayStillEndsItsAttack) {
    car()->setInvulnerable(true);
    car()->setPosition(650, 200); // far to the side: the aim takes a while
    Boss* b = spawnBoss(5001);
    b->unschedule("bossSway");
    b->startSkill(2);
    director()->step(2);
    breakWeapon(b, 2);
    breakWeapon(b, 3);
    // The attack completes (from no gun) instead of waiting for ever for an aim.
    EXPECT_GE(stepUntil([&] { return b->getResetCount() == 1; }, 120), 0);
    EXPECT_EQ(b->getSkillIds(), (std::vector<int>{1, 4, 5}));
}

TEST_F(BossRosterTest, ASkillTheBossHasNoAttackForIsSkippedWithALogLine) {
    Boss* b = spawnBoss(5004);
    b->startSkill(7);
    b->startSkill(7);
    EXPECT_EQ(b->getResetCount(), 2);
    EXPECT_EQ(countLog("has no skill 7"), 1u);
}
