/*
 * Carries out one of three attacks, chosen by the running skill, and hands control back to the
 * base's skill clock. Each attack starts with the clock stopped and ends in resetSkillData: at
 * once for the single shot, after the third shot for the burst, and from fireMissiles for the
 * missiles.
 */
#include "hostiles/LittleBoss4001.h"

#include "engine/SkeletonAnimation.h"
#include "player/Bullet.h"

using namespace eng;

namespace {
const std::string kBurstKey = "burst";
constexpr float kBurstInterval = 0.5f;
constexpr int kBurstShots = 3;
} // namespace

void LittleBoss4001::shootBullet() {
    stopCountSkillTime();
    switch (getRunningSkill()) {
    case 1: {
        // The sway stays off until fireMissiles resumes it, so the boss stands still while the
        // animation plays.
        stopSway();
        SkeletonAnimation* body = getBody();
        body->clearTracks();
        SkeletonTrackEntry* open = body->setAnimation(0, "shoot_missile", false);
        body->addAnimation(0, "idle", true);
        // The missiles leave once the pods are open (at once when the animation is missing).
        if (open) SkeletonAnimation::setTrackCompleteListener(open, [this](SkeletonTrackEntry*) { fireMissiles(); });
        else fireMissiles();
        break;
    }
    case 2:
        turretShot(getBulletId(1), getAttack(1));
        resetSkillData();
        break;
    default:
        // The previous burst leaves 3 here; without the reset the next one would end after a
        // single shot.
        m_shotCount = 0;
        schedule([this](float) {
            ++m_shotCount;
            turretShot(getBulletId(2), getAttack(2));
            if (m_shotCount < kBurstShots) return;
            unschedule(kBurstKey);
            resetSkillData();
        }, kBurstInterval, kBurstKey);
        break;
    }
}

void LittleBoss4001::fireMissiles() {
    if (isDie()) return;
    const Vec2 p = getPosition();
    for (const Vec2& at : {Vec2(p.x - 26, p.y + 14), Vec2(p.x + 32, p.y + 14)}) {
        Bullet* m = takeBullet(getBulletId(0), getAttack(0));
        // A missing bullet is skipped, yet the skill loop still continues below.
        if (!m) continue;
        addMissileFlame(m);
        m->setPosition(at);
        m->setBulletMoveSpeed(Vec2(0, -kShotSpeed));
    }
    resetSkillData();
    resumeSway();
}
