/*
 * Runs a timed helper beside the car that fires one of three weapons. initWingman loads the
 * figures for a kind, swaps the skeleton if needed and starts the weapon and a countdown; when the
 * time is used up, disActiveWingman hides it, stops the weapon and tells the car. startShoot and
 * stopShoot choose the weapon's timers by m_wingmanId, so that id must match what is running. The
 * chainsaw goes round waiting, flying and returning, each phase scheduling the next, while the
 * laser asks the battle layer every frame to check its beam.
 */
#include "player/Wingman.h"

#include "common/GameUIHelp.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "gamedata/TecDataManager.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <string>

using namespace eng;

namespace {

// Step keys stay short (no heap string per schedule).
const std::string kMissileKey = "wmMissile";
const std::string kSawWaitKey = "wmSawWait";
const std::string kSawFlyKey = "wmSawFly";
const std::string kSawBackKey = "wmSawBack";
const std::string kCountdownKey = "wmCountdown";
const std::string kBeamKey = "wmBeam";
const std::string kAnimation = "animation";

constexpr int kMissileBulletId = 4;
constexpr int kPlayerSide = 1;
constexpr int kLowerLayer = 1;
constexpr float kMissileSpeed = 20.f;
// Measured from the car: 33 beyond and 31 short of kSideOffset's 125, so the pair straddles the
// wingman.
constexpr float kMissileOffsets[2] = {158.f, 94.f};
constexpr float kMissileRise = 55.f;
constexpr float kSawVx = 17.320507f, kSawVy = 10.f;   ///< 20 points a frame, 30 degrees up
// Share of the old position kept on each return step; the other 8% comes from the target.
constexpr float kReturnKeep = 0.92f;
constexpr float kArrivedDist2 = 25.f;
/// A shoot interval from a damaged table must not fire every frame.
constexpr float kMinInterval = 0.05f;

constexpr float kBeamWidth = 100.f;
constexpr int kBeamSprites = 7;
const Color4F kWhite{1, 1, 1, 1};

bool inSlowMotion() { return Director::getInstance()->getTimeScale() != 1.0f; }

Action* loopFrames(const char* format, int count) {
    return RepeatForever::create(GameUIHelp::getAnimation(format, count));
}

} // namespace

bool Wingman::init() {
    if (!Node::init()) return false;
    m_wingmanId = kMissileKind;
    // With the missile skeleton built here, a first initWingman(kMissileKind) sees no change and
    // keeps it.
    setSkeleton(kMissileKind);
    m_active = false;
    m_followRole = true;
    m_size = Size(kWidth, kHeight);
    return true;
}

void Wingman::setSkeleton(int kind) {
    if (m_skeleton) m_skeleton->removeFromParent();
    m_skeleton = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getWingmanData(kind));
    addChild(m_skeleton);
    m_skeleton->setAnimation(0, kAnimation, true);
}

void Wingman::initWingman(int kind) {
    const bool changed = kind != m_wingmanId || !m_skeleton;
    if (changed) {
        // The old kind's weapon must not outlive its skeleton.
        if (m_active) stopShoot();
        setSkeleton(kind);
    }
    // Set only after stopShoot, which picks the timers to cancel by the old id.
    m_wingmanId = kind;
    m_followRole = true;
    TecDataManager* tec = TecDataManager::getInstance();
    m_attack = tec->getWingmanAttack(kind);
    m_shootInterval = std::max(kMinInterval, tec->getWingmanShootInterval(kind));
    m_timeLeft = float(tec->getWingmanDuration(kind));
    // hideWingman clears the tracks, so a kept skeleton needs its loop started again.
    m_skeleton->setAnimation(0, kAnimation, true);
    if (m_active) {
        // Already out: the time is refilled (and a new kind takes up its own weapon).
        if (changed) startShoot();
        return;
    }
    m_active = true;
    showWingman();
    startShoot();
    schedule([this](float dt) { countDurationTime(dt); }, 1.0f, kCountdownKey);
}

// Called about once a second, so the time drops in steps of that size. A refill just overwrites
// m_timeLeft while this timer keeps going.
void Wingman::countDurationTime(float dt) {
    m_timeLeft -= dt;
    if (m_timeLeft <= 0) disActiveWingman();
}

void Wingman::startShoot() {
    switch (m_wingmanId) {
    case kMissileKind: schedule([this](float dt) { shootMissile(dt); }, m_shootInterval, kMissileKey); break;
    case kChainsawKind: scheduleOnce([this](float dt) { shootChainsaw(dt); }, m_shootInterval, kSawWaitKey); break;
    case kLaserKind: shootLaser(); break;
    default: break;
    }
}

void Wingman::stopShoot() {
    switch (m_wingmanId) {
    case kMissileKind: unschedule(kMissileKey); break;
    // The saw may be waiting, flying or returning, so all three keys are cancelled.
    case kChainsawKind:
        // The saw stays wherever it is.
        unschedule(kSawWaitKey);
        unschedule(kSawFlyKey);
        unschedule(kSawBackKey);
        break;
    case kLaserKind: removeBeam(); break;
    default: break;
    }
}

// ---- missiles ----

void Wingman::shootMissile(float) {
    FightLayer* fl = getFightLayer();
    if (!fl) return;
    const Vec2 p = fl->getRoleCarConvertPos();
    const float side = m_slot == kRightSlot ? 1.f : -1.f;
    // The pair leaves either side of the wingman, wherever the screen's edge has stopped it.
    const float carX = fl->getRolePos().x;
    // How far the screen's edge has pushed the wingman from its usual place. With the car at x 100
    // and the left slot, 100 - 125 = -25 is held at 50, so both missiles shift 75 to the right;
    // away from the edges the shift is 0.
    const float shift = besideCar(carX, m_slot) - (carX + side * kSideOffset);
    for (float offset : kMissileOffsets) {
        Bullet* b = fl->getBullet();
        b->initBullet(kMissileBulletId, m_attack, kPlayerSide, kLowerLayer);
        b->setPosition(p.x + side * offset + shift, p.y + kMissileRise);
        fl->addBullet(b);
        b->setBulletMoveSpeed(Vec2(0, kMissileSpeed));
        b->addMissileFlame(1, 1.0f, 0, Vec2(0, -7));
    }
}

// ---- chainsaw ----

void Wingman::shootChainsaw(float) {
    // Towards the other side of the road.
    m_sawVelocity = Vec2(m_slot == kRightSlot ? -kSawVx : kSawVx, kSawVy);
    // Cleared for the flight and set again when moveWingmanToHero arrives.
    m_followRole = false;
    m_bounceCount = 0;
    schedule([this](float dt) { moveWingman(dt); }, 0, kSawFlyKey);
}

void Wingman::moveWingman(float) {
    // The step is per frame and ignores dt, so slow motion has to be applied by hand: 20 points
    // become 1.
    const float k = inSlowMotion() ? kSlowFactor : 1.f;
    Vec2 p = getPosition() + m_sawVelocity * k;
    if (p.x < kSawMinX) {
        // Put back on the edge before turning, so the next step leads inwards and one touch is not
        // counted twice.
        p.x = kSawMinX;
        m_sawVelocity.x = -m_sawVelocity.x;
        ++m_bounceCount;
    } else if (p.x > kSawMaxX) {
        p.x = kSawMaxX;
        m_sawVelocity.x = -m_sawVelocity.x;
        ++m_bounceCount;
    }
    setPosition(p);
    // The saw keeps climbing through the bounces; the third touch hands over to the return timer.
    if (m_bounceCount >= kSawBounces) {
        unschedule(kSawFlyKey);
        schedule([this](float dt) { moveWingmanToHero(dt); }, 0, kSawBackKey);
    }
}

// A car at 600 with the right slot gives 725, held at 670; a car at 360 with the left slot gives
// 235.
float Wingman::besideCar(float carX, int slot) {
    return std::clamp(carX + (slot == kRightSlot ? kSideOffset : -kSideOffset), kSawMinX, kSawMaxX);
}

Vec2 Wingman::slotTarget() const {
    FightLayer* fl = getFightLayer();
    const Vec2 car = fl ? fl->getRolePos() : getPosition();
    return Vec2(besideCar(car.x, m_slot), car.y);
}

void Wingman::moveWingmanToHero(float) {
    const Vec2 target = slotTarget();
    // Closing 8% of the gap each frame never quite arrives, which is why the rest is snapped once
    // within 5 points. From 100 points off a standing car that takes 36 frames (100 * 0.92^36 is
    // about 4.97).
    const Vec2 p = getPosition() * kReturnKeep + target * (1.f - kReturnKeep);
    const Vec2 d = target - p;
    if (d.x * d.x + d.y * d.y <= kArrivedDist2) {
        setPosition(target);
        m_followRole = true;
        unschedule(kSawBackKey);
        scheduleOnce([this](float dt) { shootChainsaw(dt); }, m_shootInterval, kSawWaitKey);
        return;
    }
    setPosition(p);
}

bool Wingman::isSawFlying() const { return isScheduled(kSawFlyKey); }
bool Wingman::isSawReturning() const { return isScheduled(kSawBackKey); }

// ---- laser ----

void Wingman::drawStencil(float height) {
    m_beamLength = height;
    m_beamStencil->clear();
    const Vec2 v[4] = {Vec2(-kBeamWidth / 2, 0), Vec2(kBeamWidth / 2, 0), Vec2(kBeamWidth / 2, height),
                       Vec2(-kBeamWidth / 2, height)};
    m_beamStencil->drawSolidPoly(v, 4, kWhite);
    // An upright rectangle: the beam's sprites are cut to it rather than clipped by a stencil,
    // which would break the battle's batches (and send the frame off a screen without one).
    m_beamClip->setStencilRect(Rect(-kBeamWidth / 2, 0, kBeamWidth, height));
}

void Wingman::shootLaser() {
    removeBeam();
    m_beamStencil = DrawNode::create();
    m_beamClip = ClippingNode::create(m_beamStencil);
    drawStencil(kBeamFullHeight);
    m_beamClip->setContentSize(Size(kBeamWidth, kBeamFullHeight));
    m_beamClip->setAnchorPoint(Vec2(0.5f, 0));
    // The anchor sits at half the 100 width, so x 50 puts the clip's own x 0 on the wingman's
    // centre line, level with the head at x 0.
    m_beamClip->setPosition(kBeamBase, kBeamBase);
    addChild(m_beamClip, -1);
    for (int k = 0; k < kBeamSprites; ++k) {
        Sprite* s = Sprite::createWithSpriteFrameName("obstacle/laser_0.png");
        s->setPosition(0, 75.f + 150.f * float(k));
        m_beamClip->addChild(s);
        s->runAction(loopFrames("obstacle/laser_%d.png", 6));
    }
    m_beamHead = Node::create();
    m_beamHead->setPosition(0, kBeamBase);
    addChild(m_beamHead);
    Sprite* muzzle = Sprite::createWithSpriteFrameName("obstacle/laser_shoot_head_0.png");
    m_beamHead->addChild(muzzle);
    muzzle->runAction(loopFrames("obstacle/laser_shoot_head_%d.png", 6));
    m_beamHit = Sprite::createWithSpriteFrameName("obstacle/laser_hit_0.png");
    m_beamHit->setPosition(0, kBeamFullHeight);
    // Hung on the head, not the clip, so cutting the beam does not cut the hit sprite.
    m_beamHead->addChild(m_beamHit);
    m_beamHit->runAction(loopFrames("obstacle/laser_hit_%d.png", 8));
    schedule([this](float dt) { checkHitEnemy(dt); }, 0, kBeamKey);
}

void Wingman::checkHitEnemy(float) {
    if (FightLayer* fl = getFightLayer()) fl->checkWingmanLaserHit(this);
}

// The beam and the hit sprite both measure from kBeamBase: a point 400 above the wingman's centre
// gives 400 - 50 = 350. Ignored while no beam is on.
void Wingman::setLaserLength(const Vec2& worldPoint) {
    if (!m_beamStencil) return;
    // A target at or below the muzzle gives no beam rather than one drawn downwards.
    const float h = std::max(0.f, convertToNodeSpace(worldPoint).y - kBeamBase);
    drawStencil(h);
    if (m_beamHit) m_beamHit->setPositionY(h);
}

// Also runs when no beam is on, hence the null checks. The pointers are cleared because removal
// may free the nodes, and setLaserLength and isBeamOn go by them.
void Wingman::removeBeam() {
    unschedule(kBeamKey);
    if (m_beamHit) m_beamHit->removeFromParent();
    if (m_beamClip) m_beamClip->setStencil(nullptr);
    if (m_beamClip) m_beamClip->removeFromParent();
    if (m_beamHead) m_beamHead->removeFromParent();
    m_beamHit = nullptr;
    m_beamStencil = nullptr;
    m_beamClip = nullptr;
    m_beamHead = nullptr;
    m_beamLength = 0;
}

// ---- life ----

Rect Wingman::getWingmanRect() {
    const Vec2 p = getPosition();
    m_rect = Rect(p.x - kWidth / 2, p.y - kHeight / 2, kWidth, kHeight);
    return m_rect;
}

void Wingman::showWingman() { setVisible(true); }

void Wingman::hideWingman() {
    if (m_skeleton) {
        m_skeleton->clearTracks();
        m_skeleton->setToSetupPose();
    }
    setVisible(false);
}

void Wingman::disActiveWingman() {
    if (!m_active) return;
    // Cleared first, so a repeated call returns at once and the car is told just once per
    // activation.
    m_active = false;
    hideWingman();
    stopShoot();
    unschedule(kCountdownKey);
    // Paused by the boss tutorial and ended meanwhile (the car died): nothing else would
    // resume it, and a paused node would start its next activation frozen.
    if (isPaused()) resume();
    if (FightLayer* fl = getFightLayer())
        if (RoleCar* car = fl->getRole()) car->wingmanOver();
}

void Wingman::stopWingman() {
    hideWingman();
    stopShoot();
    unschedule(kCountdownKey);
}
