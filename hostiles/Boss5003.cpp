/*
 * Runs the attacks of a boss with four weapons. releaseSkill() starts the attack that
 * getRunningSkill() names, and each branch must reach resetSkillData() to end it: at once for the
 * single shot, from a scheduled step for the volleys and from the end callback for the beam. The
 * scheduled attacks share kVolleyKey. Broken weapons take their skills out through weaponBroken()
 * and removeSkillId().
 */
#include "hostiles/Boss5003.h"

#include "engine/Sprite.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Laser.h"

using namespace eng;

namespace {
const std::string kVolleyKey = "volley";
constexpr float kVolleyInterval = 0.2f;
constexpr float kBurstInterval = 0.5f;
constexpr int kBurstShots = 3;
constexpr int kGlowZ = 10;
// Five ticks of 0.2 s taken from 1.0 can leave a tiny positive rest in floats; counting that as
// zero keeps a sixth volley from firing.
constexpr float kTimerEpsilon = 1e-4f;
} // namespace

const std::vector<Boss::WeaponLayout>& Boss5003::weaponLayout() const {
    static const std::vector<WeaponLayout> kLayout = {
        {Vec2(0, -87), 0.5f, Rect(-18, -147, 36, 50)},
        {Vec2(-131, 75), 0.5f, Rect(-158, -15, 54, 80)},
        {Vec2(130, 75), 0.5f, Rect(103, -15, 54, 80)},
        {Vec2(0, 85), 1.f, Rect(-50, 15, 100, 70)},
    };
    return kLayout;
}

void Boss5003::startMove() {
    startTracking([this] { turnWeaponAtCar(4); });
}

void Boss5003::startTimedVolley(std::function<void()> volley) {
    m_shotTimer = 1.0f;
    schedule([this, volley = std::move(volley)](float dt) {
        m_shotTimer -= dt;
        if (m_shotTimer <= kTimerEpsilon) {
            unschedule(kVolleyKey);
            resetSkillData();
        }
        volley();
    }, kVolleyInterval, kVolleyKey);
}

void Boss5003::releaseSkill() {
    switch (getRunningSkill()) {
    case 1:
        straightShot(21, attack(0), 0, -150, 15);
        resetSkillData();
        break;
    case 2:
        startTimedVolley([this] {
            // Both guns are tested on each tick, so one that breaks in mid-volley falls silent
            // while the other fires on and the timer still ends the skill.
            if (isWeaponLive(2)) straightShot(22, attack(1), -135, -70, 10);
            if (isWeaponLive(3)) straightShot(22, attack(1), 130, -70, 10);
        });
        break;
    case 3:
        startTimedVolley([this] {
            weaponShot(23, attack(2), 4, -45, -35, 13);
            weaponShot(23, attack(2), 4, 42, -35, 13);
        });
        break;
    case 4:
        m_volleyCount = 0;
        schedule([this](float) {
            weaponShot(24, attack(3), 4, 0, -200, 15);
            // The third tick raises the count to 3, which is no longer below kBurstShots, so the
            // burst stops there.
            if (++m_volleyCount < kBurstShots) return;
            unschedule(kVolleyKey);
            resetSkillData();
        }, kBurstInterval, kVolleyKey);
        break;
    default: {
        startBeam(4, attack(4), Vec2(1, -150), [this] {
            resetSkillData();
            // The glow is found again by its tag, so it leaves together with the beam.
            removeChildByTag(kGlowTag);
        });
        Sprite* glow = BossEffects::createLaserEffect(4);
        glow->setPosition(3, -175);
        addChild(glow, kGlowZ, kGlowTag);
        break;
    }
    }
}

void Boss5003::removeSkillId(int group) {
    if (group == 1) removeSkills({1, 5});
    else if (group == 2) removeSkills({2});
    else if (group == 3) removeSkills({3, 4});
}

void Boss5003::weaponBroken(int weapon) {
    if (weapon == 1) {
        removeSkillId(1);
    } else if (weapon == 4) {
        removeSkillId(3);
        stopTracking();
    } else if (!isWeaponLive(2) && !isWeaponLive(3)) {
        removeSkillId(2);
    }
}
