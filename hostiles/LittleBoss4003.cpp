/*
 * Runs one attack per call of shootBullet(), which stops the skill countdown and then branches on
 * the running skill. Each branch hands the work to a keyed schedule; the scheduled step
 * unschedules itself, restores what its branch had stopped and calls resetSkillData() last. The
 * branches share the counter, time and direction fields, so each one resets those it uses before
 * scheduling.
 */
#include "hostiles/LittleBoss4003.h"

#include "engine/Sprite.h"

using namespace eng;

namespace {
const std::string kBurstKey = "burst";
const std::string kSweepKey = "sweep";
constexpr float kBurstInterval = 0.3f;
constexpr int kBurstShots = 3;
constexpr float kSweepSeconds = 3.f;
constexpr float kStaticShotFrames = 15.f;
constexpr float kMovingShotFrames = 20.f;
constexpr float kMovingLimit = 30.f;
constexpr float kFramesPerSecond = 60.f;
/// A frame count that float steps leave a hair above a whole number still counts as reached.
constexpr float kFrameEpsilon = 1e-3f;
} // namespace

void LittleBoss4003::shootBullet() {
    stopCountSkillTime();
    switch (getRunningSkill()) {
    case 1:
        m_shotCount = 0;
        schedule([this](float) {
            ++m_shotCount;
            turretShot(getBulletId(0), getAttack(0));
            if (m_shotCount < kBurstShots) return;
            unschedule(kBurstKey);
            resetSkillData();
        }, kBurstInterval, kBurstKey);
        break;
    case 2:
        stopSway();
        stopRotateWeapon();
        // The sign depends on the side the car is on; 10 degrees a second over 3 s makes the 30
        // degree sweep.
        m_direction = getCarPos().x < getPositionX() ? 10 : -10;
        m_elapsed = 0;
        m_shotCount = 0;
        m_framesToShot = 0; // the first shot leaves at once
        schedule([this](float dt) { staticSweep(dt); }, 0, kSweepKey);
        break;
    default:
        stopRotateWeapon();
        m_direction = getPositionX() > getCarPos().x ? 30 : -30;
        m_elapsed = 0;
        m_shotCount = 0;
        m_framesToShot = kMovingShotFrames;
        schedule([this](float dt) { movingSweep(dt); }, 0, kSweepKey);
        break;
    }
}

void LittleBoss4003::staticSweep(float dt) {
    m_elapsed += dt;
    m_turret->setRotation(m_turret->getRotation() + float(m_direction) * dt);
    if (m_framesToShot <= kFrameEpsilon) {
        turretShot(getBulletId(1), getAttack(1));
        ++m_shotCount;
        // Adding to the remainder instead of assigning keeps the rate steady: a counter at -0.4
        // goes to 14.6, not 15.
        m_framesToShot += kStaticShotFrames;
    }
    m_framesToShot -= dt * kFramesPerSecond;
    if (m_elapsed < kSweepSeconds) return;
    unschedule(kSweepKey);
    resumeSway();
    startRotateWeapon();
    resetSkillData();
}

void LittleBoss4003::movingSweep(float dt) {
    m_elapsed += dt;
    const float r = m_turret->getRotation() + float(m_direction) * dt;
    m_turret->setRotation(r);
    m_framesToShot -= dt * kFramesPerSecond;
    // At 60 steps a second each step takes 1 off, so the first shot leaves in the 20th step.
    if (m_framesToShot <= kFrameEpsilon) {
        turretShot(getBulletId(1), getAttack(1));
        ++m_shotCount;
        m_framesToShot += kMovingShotFrames;
    }
    if (r > kMovingLimit || r < -kMovingLimit) m_direction = -m_direction;
    if (m_elapsed < kSweepSeconds) return;
    unschedule(kSweepKey);
    // The sway was not stopped for this attack, so only the tracking has to be restarted.
    startRotateWeapon();
    resetSkillData();
}
