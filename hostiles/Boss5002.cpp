/*
 * Runs the attacks of a boss with a main gun, two front side guns and two rear guns. The rear guns
 * follow the car from startMove() on, so their volley skill needs no aim, while the main gun's two
 * skills aim first and fire in shootBullet(). The straight shots finish within releaseSkill(), the
 * rear volley on a timer and the beams in a callback, each attack with one resetSkillData().
 */
#include "hostiles/Boss5002.h"

#include "engine/Sprite.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Laser.h"

using namespace eng;

namespace {
const std::string kVolleyKey = "volley";
constexpr float kRearInterval = 1.0f;
constexpr int kRearVolleys = 2;
constexpr int kGlowZ = 10;
} // namespace

const std::vector<Boss::WeaponLayout>& Boss5002::weaponLayout() const {
    static const std::vector<WeaponLayout> kLayout = {
        {Vec2(0, -50), 1.f, Rect(-30, -130, 60, 60)},
        {Vec2(-123, -20), 0.5f, Rect(-141, -136, 34, 100)},
        {Vec2(130, -20), 0.5f, Rect(113, -136, 34, 100)},
        {Vec2(-109, 170), 0.5f, Rect(-131, 85, 44, 60)},
        {Vec2(108, 170), 0.5f, Rect(86, 85, 44, 60)},
    };
    return kLayout;
}

void Boss5002::startMove() {
    startTracking([this] {
        for (int w : {4, 5})
            if (isWeaponLive(w)) turnWeaponAtCar(w);
    });
}

void Boss5002::releaseSkill() {
    switch (getRunningSkill()) {
    case 1:
        if (isWeaponLive(2)) straightShot(17, attack(0), -120, -150, 10);
        if (isWeaponLive(3)) straightShot(17, attack(0), 130, -150, 10);
        resetSkillData();
        break;
    case 2:
    case 3: rotateMainWeaponDirectToRole(); break;
    case 4:
        // Zeroed for each run, since a count left at 2 would end the next attack after its first
        // volley. The first tick makes it 1 and carries on; the second makes it 2 and resets.
        m_volleyCount = 0;
        schedule([this](float) {
            for (int w : {4, 5})
                if (isWeaponLive(w)) weaponShot(19, attack(3), w, 2, -60, 10);
            if (++m_volleyCount < kRearVolleys) return;
            unschedule(kVolleyKey);
            resetSkillData();
        }, kRearInterval, kVolleyKey);
        break;
    default: {
        // Two beams; the first one's end closes the attack.
        startBeam(4, attack(4), Vec2(-55, -160), [this] {
            resetSkillData();
            removeChildByTag(kGlowTag);
        });
        // This beam clears just its own glow, hence the separate tag; a second reset here would
        // move the skill index on twice for one attack.
        startBeam(4, attack(4), Vec2(49, -160), [this] { removeChildByTag(kSecondGlowTag); });
        Sprite* glow = BossEffects::createLaserEffect(4);
        glow->setPosition(-50, -190);
        addChild(glow, kGlowZ, kGlowTag);
        glow = BossEffects::createLaserEffect(4);
        glow->setPosition(60, -190);
        addChild(glow, kGlowZ, kSecondGlowTag);
        break;
    }
    }
}

void Boss5002::shootBullet() {
    if (getRunningSkill() == 2) {
        weaponShot(18, attack(1), 1, 7, -190, 10);
    } else if (getRunningSkill() == 3) {
        weaponShot(20, attack(2), 1, -28, -70, 15);
        weaponShot(20, attack(2), 1, 22, -70, 15);
    } else {
        return;
    }
    resetSkillData();
    rotateMainWeaponToNormal();
}

// Skill 5 belongs to no group, so the beams stay in the list whichever weapons break.
void Boss5002::removeSkillId(int group) {
    if (group == 1) removeSkills({2, 3});
    else if (group == 2) removeSkills({1});
    else if (group == 3) removeSkills({4});
}

void Boss5002::weaponBroken(int weapon) {
    if (weapon == 1) removeSkillId(1);
    else if ((weapon == 2 || weapon == 3) && !isWeaponLive(2) && !isWeaponLive(3)) removeSkillId(2);
    else if ((weapon == 4 || weapon == 5) && !isWeaponLive(4) && !isWeaponLive(5)) removeSkillId(3);
}
