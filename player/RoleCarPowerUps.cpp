// The car's timed states from pickups: magnet, bullet-up, shield, repair, sprint, grace and
// tank. Countdowns that run every second subtract the interval, so a state of t seconds ends at
// tick ceil(t); repeated pickups refill a running state instead of stacking its effects.
#include "player/RoleCar.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "gamedata/TecDataManager.h"
#include "player/BulletShooter.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace eng;

namespace {
// Each key names one countdown. For the magnet, bullet-up, sprint and tank states, isScheduled on
// the key is also the test for whether the state is already running, so a schedule must be removed
// when its state ends or the next pickup would only refill the time.
const std::string kMagnetKey = "magnetTime";
const std::string kBulletUpKey = "bulletUpTime";
const std::string kSprintKey = "sprintTime";
const std::string kGraceKey = "graceTime";
const std::string kTankKey = "tankTime";
const std::string kAddHpKey = "addHpDone";
// Seconds of protection left after a sprint or the tank ends.
constexpr float kGraceTime = 0.5f;


/// A holder of particle systems that each remove themselves when finished.
Node* particleHolder(std::initializer_list<const char*> files, int z) {
    Node* holder = Node::create();
    for (const char* f : files) {
        // A file that yields no particle system is skipped, so the holder may come back with fewer
        // children or none. The systems remove themselves, but the holder does not; callers take
        // it away by tag.
        if (ParticleSystem* p = ParticleSystem::create(f)) {
            p->setAutoRemoveOnFinish(true);
            holder->addChild(p, z);
        }
    }
    return holder;
}
} // namespace

void RoleCar::getMagnet() {
    m_magnetTimeLeft = TecDataManager::getInstance()->getMagnetTime();
    // The refilled time above is enough for a running magnet, since the scheduled tick reads the
    // same field.
    if (isScheduled(kMagnetKey)) return;
    if (FightLayer* fl = getFightLayer()) fl->setDetectedEnable(true);
    schedule([this](float dt) { countMagnetTime(dt); }, 1.0f, kMagnetKey);
    m_backHolder->removeChildByTag(kMagnetTag);
    Sprite* magnet = Sprite::createWithSpriteFrameName("ui_and_fight_common/magnet_effect.png");
    m_backHolder->addChild(magnet, 0, kMagnetTag);
    // Growing and shrinking take 0.4 s each, together the 0.8 s of one turn, so both motions
    // restart in step.
    magnet->runAction(RepeatForever::create(Spawn::create(
        {RotateBy::create(0.8f, 360), Sequence::create({ScaleTo::create(0.4f, 1.3f), ScaleTo::create(0.4f, 1.0f)})})));
}

void RoleCar::countMagnetTime(float dt) {
    m_magnetTimeLeft -= dt;
    if (m_magnetTimeLeft > 0) return;
    if (FightLayer* fl = getFightLayer()) fl->setDetectedEnable(false);
    unschedule(kMagnetKey);
    m_backHolder->removeChildByTag(kMagnetTag);
}

void RoleCar::getBulletUpItem() {
    TecDataManager* tec = TecDataManager::getInstance();
    m_bulletUpTimeLeft = tec->getTecUpTime();
    // A pickup during a running bullet-up passes extra attack to the shooter instead of raising
    // the bullet number again. That keeps one addRoleMainBulletNum per run, matched by the single
    // subRoleMainBulletNum when the countdown ends.
    if (isScheduled(kBulletUpKey)) {
        if (m_shooter) m_shooter->addExtraMainAttack(tec->getExtraAtk());
        return;
    }
    schedule([this](float dt) { countBulletUpTime(dt); }, 1.0f, kBulletUpKey);
    if (m_shooter) m_shooter->addRoleMainBulletNum();
    m_backHolder->removeChildByTag(kBulletUpTag);
    m_backHolder->addChild(particleHolder({"particles/bullet_up_effect_1.plist", "particles/bullet_up_effect_2.plist"}, 1),
                           0, kBulletUpTag);
}

void RoleCar::countBulletUpTime(float dt) {
    m_bulletUpTimeLeft -= dt;
    if (m_bulletUpTimeLeft > 0) return;
    unschedule(kBulletUpKey);
    if (m_shooter) {
        m_shooter->subRoleMainBulletNum();
        m_shooter->setExtraMainAttack(0);
    }
    m_backHolder->removeChildByTag(kBulletUpTag);
}

// The shield has no countdown here. A pickup while it is active renews the points and ratio but
// does not restart the particle effect.
void RoleCar::getShield() {
    TecDataManager* tec = TecDataManager::getInstance();
    m_shieldPoints = tec->getShieldDefenseNum();
    m_shieldRatio = tec->getShieldDefenseRatio();
    if (m_shieldActive) return;
    m_shieldActive = true;
    m_frontHolder->removeChildByTag(kShieldTag);
    if (ParticleSystem* p = ParticleSystem::create("particles/shield_effect.plist")) {
        p->setAutoRemoveOnFinish(true);
        m_frontHolder->addChild(p, 0, kShieldTag);
    }
}

// The repair comes first, so the returned percentage includes it: with 150 of 200 hp and a
// fraction of 0.1, hp becomes 170 and the result is 85.
float RoleCar::getAddHpItem() {
    addHp(TecDataManager::getInstance()->getHpNum());
    removeChildByTag(kAddHpTag);
    if (ParticleSystem* p = ParticleSystem::create("particles/get_hp_item.plist")) {
        p->setAutoRemoveOnFinish(true);
        addChild(p, 2, kAddHpTag);
        // A negative duration counts as 0, so the effect gets at least one second before removal;
        // a duration of 0.5 gives 1.5 seconds.
        scheduleOnce([this](float) { removeChildByTag(kAddHpTag); }, std::max(0.f, p->getDuration()) + 1.0f, kAddHpKey);
    }
    return m_maxHp > 0 ? m_hp / m_maxHp * 100.f : 0.f;
}

void RoleCar::getSprintItem(float seconds) {
    m_sprintTimeLeft = seconds;
    m_invulnerable = true;
    // A repeated pickup must not replay the effect or the zoom; it only renews the time and the
    // flags.
    if (isScheduled(kSprintKey)) {
        g_GameInfo.isSprint = true;
        return;
    }
    g_GameInfo.startSprint();
    playSprintEffect();
    if (FightLayer* fl = getFightLayer()) fl->runAction(ScaleTo::create(0.2f, 0.8f));
    schedule([this](float dt) { countSprintTime(dt); }, 1.0f, kSprintKey);
    // A grace period still running from an earlier state would otherwise expire during the sprint
    // and call protectionEnded. The sprint starts its own grace when it finishes.
    unschedule(kGraceKey);
    m_graceTimeLeft = 0;
}

void RoleCar::playSprintEffect() {
    removeChildByTag(kSprintTag);
    Node* holder = particleHolder(
        {"particles/sprint_effect_1.plist", "particles/sprint_effect_2.plist", "particles/sprint_effect_3.plist"}, 1);
    holder->setPosition(0, 33);
    addChild(holder, 1, kSprintTag);
}

void RoleCar::countSprintTime(float dt) {
    m_sprintTimeLeft -= dt;
    if (m_sprintTimeLeft > 0) return;
    m_sprintTimeLeft = 0;
    removeChildByTag(kSprintTag);
    g_GameInfo.endSprint();
    unschedule(kSprintKey);
    if (FightLayer* fl = getFightLayer()) fl->runAction(ScaleTo::create(0.2f, 1.0f));
    // Invulnerability is carried straight from the sprint into the grace period, with no gap
    // between them.
    startGrace();
}

void RoleCar::startGrace() {
    m_graceTimeLeft = kGraceTime;
    m_invulnerable = true;
    // Interval 0 ticks every frame; a one-second tick would stretch the half second of grace to a
    // full one.
    schedule([this](float dt) { countGodOverTime(dt); }, 0, kGraceKey);
}

void RoleCar::countGodOverTime(float dt) {
    m_graceTimeLeft -= dt;
    if (m_graceTimeLeft > 0) return;
    m_graceTimeLeft = 0;
    unschedule(kGraceKey);
    // The flag is not cleared here directly, because another source of protection may still be
    // running.
    protectionEnded();
}

void RoleCar::getChangeItem(int seconds) {
    m_tankTimeLeft = float(seconds);
    // While the tank is active only its time is renewed, so the transformation is not played
    // again.
    if (isScheduled(kTankKey)) return;
    changeToTank();
    schedule([this](float dt) { countChangeTime(dt); }, 1.0f, kTankKey);
    unschedule(kGraceKey);
    m_graceTimeLeft = 0;
}

void RoleCar::changeToTank() {
    m_tankMode = true;
    m_tankGunReady = false;  // the guns fire on through the transformation
    m_body->setVisible(false);
    removeChildByTag(kTankTag);
    SkeletonAnimation* tank = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getTankData());
    addChild(tank, 1, kTankTag);
    SkeletonTrackEntry* change = tank->setAnimation(0, "change", false);
    if (change) {
        // The shell waits for the end of the "change" animation; until then the tank gun is not
        // marked ready.
        SkeletonAnimation::setTrackCompleteListener(change, [this](SkeletonTrackEntry*) { shootTankBullet(); });
    } else {
        shootTankBullet();  // no transformation to watch: the gun is ready at once
    }
}

void RoleCar::shootTankBullet() {
    // The tank state may already be over when this is called, in which case the shell must not
    // start.
    if (!m_tankMode || !m_shooter) return;
    // Set before the finger check, so the gun counts as ready even if nobody is shooting when the
    // transformation ends.
    m_tankGunReady = true;
    // Like the guns it replaces, the shell fires only while the finger is down.
    if (!m_shooting) return;
    m_shooter->stopShootRoleBullet();
    m_shooter->startShootTankBullet();
}

void RoleCar::countChangeTime(float dt) {
    m_tankTimeLeft -= dt;
    if (m_tankTimeLeft > 0) return;
    startGrace();
    // Tank mode is cleared before stopTank hands firing back to the normal guns.
    changeToNormal();
    stopTank();
    unschedule(kTankKey);
}

void RoleCar::changeToNormal() {
    m_tankMode = false;
    removeChildByTag(kTankTag);
    // A car that died as a tank keeps its body hidden.
    m_body->setVisible(!m_dead);
}

void RoleCar::stopTank() {
    m_tankGunReady = false;
    if (!m_shooter) return;
    m_shooter->stopShootTankBullet();
    // The normal guns resume only if shooting is still on; otherwise they stay silent until the
    // next startShoot.
    if (m_shooting) m_shooter->startShootRoleBullet();
}
