/*
 * Carries out a pair of aimed missiles or one of two beam attacks for the base's skill clock. For
 * a beam the sway and the tracking stop, the turret turns back to 0, and beamOnTurret attaches a
 * pooled Laser, held in a member until it is returned. The fixed beam ends by a timed action, the
 * sweep at an angle limit, and both go through endBeamAttack.
 */
#include "hostiles/LittleBoss4002.h"

#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Laser.h"
#include "player/Bullet.h"

using namespace eng;

namespace {
const std::string kSweepKey = "beamSweep";
constexpr float kBeamSeconds = 2.f;
constexpr float kBeamLength = 1.5f;
constexpr int kGlowZ = 10;
} // namespace

void LittleBoss4002::shootBullet() {
    stopCountSkillTime();
    switch (getRunningSkill()) {
    case 1: {
        const Vec2 p = getPosition();
        for (float o : {-25.f, 22.f}) {
            const float x = p.x + 1 + o;
            // Each start point lies 75 above its pivot. At turret rotation 30 it moves to about
            // 37.5 right of the pivot and 65 above it.
            Bullet* m = aimedShot(getBulletId(0), getAttack(0), Vec2(x, p.y - 117), Vec2(x, p.y - 192), true);
            addMissileFlame(m);
        }
        resetSkillData();
        break;
    }
    case 2:
        stopSway();
        stopRotateWeapon();
        m_mode = 1;
        turnTurretBack([this] { fixedBeam(); });
        break;
    default:
        stopSway();
        stopRotateWeapon();
        m_mode = 2;
        turnTurretBack([this] { sweepingBeam(); });
        break;
    }
}

Laser* LittleBoss4002::beamOnTurret(int attack) {
    Laser* beam = getFightLayer() ? getFightLayer()->getLaser(1) : nullptr;
    if (!beam) return nullptr;
    beam->setLaserAttack(attack);
    beam->setPosition(45, 31);
    // As a child of the turret the beam turns with it, which is how the sweep moves the beam.
    m_turret->addChild(beam, -1);
    beam->shoot(kBeamLength);
    beam->setRole(getFightLayer()->getRole());
    return beam;
}

void LittleBoss4002::endBeamAttack() {
    resumeSway();
    resetSkillData();
    // resetSkillData has already moved the index, so this looks at the next skill. Tracking
    // returns only for the missiles; a beam would stop it again.
    if (getCurrentSkill() == 1 && !isDie()) startRotateWeapon();
}

void LittleBoss4002::fixedBeam() {
    stopSway();
    m_fixedBeam = beamOnTurret(getAttack(1));
    if (!m_fixedBeam) {
        endBeamAttack();
        return;
    }
    Sprite* glow = BossEffects::createLaserEffect(1);
    glow->setPosition(8, -100);
    addChild(glow, kGlowZ, kGlowTag);
    m_fixedBeam->runAction(Sequence::create({DelayTime::create(kBeamSeconds), CallFunc::create([this] {
        // The member is cleared before the beam goes back, so it does not keep pointing at a
        // pooled object.
        Laser* beam = m_fixedBeam;
        m_fixedBeam = nullptr;
        getFightLayer()->removeLaser(beam);
        endBeamAttack();
        removeChildByTag(kGlowTag);
    })}));
}

void LittleBoss4002::sweepingBeam() {
    m_sweepBeam = beamOnTurret(getAttack(2));
    // A boss to the right of the car turns clockwise, which swings the beam left towards it. The
    // direction is fixed here, even if the car crosses over later.
    m_direction = getPositionX() > getCarPos().x ? int(kSweepSpeed) : -int(kSweepSpeed);
    schedule([this](float dt) {
        float r = m_turret->getRotation() + float(m_direction) * dt;
        const bool done = m_direction > 0 ? r >= kSweepLimit : r <= -kSweepLimit;
        // The last step is held at the limit, so the sweep ends at the same angle whatever the
        // frame time.
        if (done) r = m_direction > 0 ? kSweepLimit : -kSweepLimit;
        m_turret->setRotation(r);
        if (!done) return;
        unschedule(kSweepKey);
        endBeamAttack();
        Laser* beam = m_sweepBeam;
        m_sweepBeam = nullptr;
        if (beam) getFightLayer()->removeLaser(beam);
    }, 0, kSweepKey);
}
