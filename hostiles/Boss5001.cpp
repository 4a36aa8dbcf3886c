/*
 * Runs the attacks of a boss with one main gun and two side guns. releaseSkill() starts the
 * running skill: two skills first turn their weapons and fire from shootBullet() once the aim is
 * complete, while the others start a volley, a flame or a beam directly. Timers, an action or the
 * beam's callback then close the attack with resetSkillData(). m_flame and m_beam are set while
 * their attack runs, which tells weaponBroken() what to end early.
 */
#include "hostiles/Boss5001.h"

#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Fire.h"
#include "hostiles/Laser.h"

using namespace eng;

namespace {
const std::string kVolleyKey = "volley";
const std::string kFlameSweepKey = "flameSweep";
constexpr float kVolleyInterval = 0.2f;
constexpr float kFlameSweepInterval = 0.1f;
constexpr float kFlameSweepLimit = 25.f;
constexpr float kFlameSeconds = 2.f;
constexpr int kFlameZ = -1;
constexpr int kGlowZ = 10;
/// Timers count down in steps of 0.2 s; a float remainder this small counts as run out.
constexpr float kTimerEpsilon = 1e-4f;
} // namespace

// Entry 0 is weapon 1, so the order follows the bone numbers. The side rectangles mirror each
// other, spanning x -105 to -45 and 45 to 105.
const std::vector<Boss::WeaponLayout>& Boss5001::weaponLayout() const {
    static const std::vector<WeaponLayout> kLayout = {
        {Vec2(0, 80), 1.f, Rect(-50, -20, 100, 100)},
        {Vec2(-75, -15), 0.5f, Rect(-105, -75, 60, 50)},
        {Vec2(75, -15), 0.5f, Rect(45, -75, 60, 50)},
    };
    return kLayout;
}

void Boss5001::releaseSkill() {
    switch (getRunningSkill()) {
    case 1: rotateMainWeaponDirectToRole(); break;
    case 2: rotateSideWeaponDirectToRole(); break;
    case 3:
        rotateSideWeaponSideBySide(3);
        startVolley(1.5f);
        break;
    case 4: startFlame(); break;
    default: {
        // The callback clears m_beam first, so breaking the main gun later finds no beam to end
        // and causes no second reset.
        m_beam = startBeam(3, attack(4), Vec2(-8, -160), [this] {
            m_beam = nullptr;
            resetSkillData();
            removeChildByTag(kGlowTag);
        });
        Sprite* glow = BossEffects::createLaserEffect(3);
        glow->setPosition(5, -185);
        addChild(glow, kGlowZ, kGlowTag);
        break;
    }
    }
}

void Boss5001::shootBullet() {
    if (getRunningSkill() == 1) {
        weaponShot(15, attack(0), 1, -17, -220, 10);
        resetSkillData();
        rotateMainWeaponToNormal();
    } else if (getRunningSkill() == 2) {
        startVolley(1.0f);
    }
}

void Boss5001::sideVolley() {
    // Both guns are checked on each volley, so one lost midway just stops firing; with both gone
    // the timer still runs on to its reset.
    for (int w : {2, 3})
        if (isWeaponLive(w)) weaponShot(16, attack(1), w, -5, -80, 10);
}

void Boss5001::startVolley(float seconds) {
    m_shotTimer = seconds;
    const bool sweeping = getRunningSkill() == 3;
    schedule([this, sweeping](float dt) {
        m_shotTimer -= dt;
        // This boss stops on the tick that runs the timer out, without firing.
        if (m_shotTimer <= kTimerEpsilon) {
            unschedule(kVolleyKey);
            resetSkillData();
            if (sweeping) stopRotateSideWeaponSideBySide();
            rotateSideWeaponToNormal();
            return;
        }
        sideVolley();
    }, kVolleyInterval, kVolleyKey);
}

void Boss5001::startFlame() {
    FightLayer* battle = getFightLayer();
    m_flame = battle ? battle->getFire() : nullptr;
    // With no flame to show, the attack still has to end in a reset, or the skill list would stall
    // here.
    if (!m_flame) {
        resetSkillData();
        return;
    }
    m_flame->setFireAttack(attack(3));
    m_flame->setPosition(getWeaponPos(1));
    addChild(m_flame, kFlameZ);
    m_flame->setRole(battle->getRole());
    if (float(getTotalHp()) < getMaxTotalHp() / 2) {
        // Wounded, it sweeps the flame towards the car's side until past 25 degrees.
        m_flameDirection = getCarPos().x > getPositionX() ? 1 : -1;
        schedule([this](float) {
            // Turns one degree a tick: from rest the turn passes 25 on tick 26, after about 2.6 s.
            // The flame gets -r because nodes turn clockwise.
            const float r = getWeaponTurn(1) + float(m_flameDirection);
            setWeaponTurn(1, r);
            if (m_flame) m_flame->setRotation(-r);
            if (r > kFlameSweepLimit || r < -kFlameSweepLimit) {
                removeFlame();
                unschedule(kFlameSweepKey);
                rotateMainWeaponToNormal();
                resetSkillData();
            }
        }, kFlameSweepInterval, kFlameSweepKey);
        return;
    }
    m_flame->runAction(Sequence::create({DelayTime::create(kFlameSeconds), CallFunc::create([this] {
        removeFlame();
        resetSkillData();
    })}));
}

void Boss5001::removeFlame() {
    if (!m_flame) return;
    Fire* flame = m_flame;
    m_flame = nullptr;
    getFightLayer()->removeFire(flame);
}

void Boss5001::removeBeam() {
    if (!m_beam) return;
    Laser* beam = m_beam;
    m_beam = nullptr;
    getFightLayer()->removeLaser(beam);
    removeChildByTag(kGlowTag);
}

void Boss5001::removeSkillId(int group) {
    if (group == 1) removeSkills({1, 4, 5});
    else if (group == 2) removeSkills({2, 3});
}

void Boss5001::weaponBroken(int weapon) {
    if (weapon == 1) {
        removeSkillId(1);
        // A flame or beam in progress dies with the gun; its attack ends here.
        if (m_flame) {
            removeFlame();
            unschedule(kFlameSweepKey);
            resetSkillData();
        }
        if (m_beam) {
            removeBeam();
            resetSkillData();
            unschedule(kFlameSweepKey);
        }
        return;
    }
    // While one side gun is left, skills 2 and 3 stay in the list and sideVolley() fires single
    // shots.
    if ((weapon == 2 || weapon == 3) && !isWeaponLive(2) && !isWeaponLive(3)) removeSkillId(2);
}
