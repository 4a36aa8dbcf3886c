#include "player/Item.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "gamedata/GameMath.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
constexpr float kCurveSpeed = 10.f;       ///< points per frame while curving
constexpr float kCurveDrift = 0.02f;      ///< radians per frame
constexpr float kFallCos = 3.f;           ///< |cos| x 10 at which a curve turns into a fall
constexpr float kDriftSpeed = 10.f;       ///< power-ups
constexpr float kBurstDistance = 100.f;
constexpr float kBurstSpeed = 600.f;      ///< points per second
constexpr float kSpinPeriod = 0.7f;       ///< seconds per turn step of a coin
constexpr float kHomeKeep = 0.92f, kHomeKeepSlow = 0.999f;

// Names are built once per id: drops happen in bursts and must not allocate a name each.
const std::string& itemFrameName(int id) {
    static std::vector<std::string> names;
    static std::string fallback;
    if (id < 0 || id > 9999) {
        fallback = "ui_and_fight_common/item_" + std::to_string(id) + ".png";
        return fallback;
    }
    if (static_cast<size_t>(id) >= names.size()) names.resize(static_cast<size_t>(id) + 1);
    std::string& n = names[static_cast<size_t>(id)];
    if (n.empty()) n = "ui_and_fight_common/item_" + std::to_string(id) + ".png";
    return n;
}

bool inSlowMotion() { return Director::getInstance()->getTimeScale() != 1.0f; }

} // namespace

bool Item::init() {
    if (!Node::init()) return false;
    m_sprite = Sprite::createWithSpriteFrameName(itemFrameName(kFirstMoneyId));
    addChild(m_sprite);
    m_size = Size(kWidth, kHeight);
    m_rect = Rect(0, 0, kWidth, kHeight);
    return true;
}

void Item::initItem(int id) {
    m_itemId = id;
    m_sprite->setSpriteFrame(itemFrameName(id));
    m_target = nullptr;
    m_autoCollect = false;
}

void Item::setItemMoveDir(bool left) {
    if (isMoney()) {
        setMoneyMoveInfo(float(Random::randomInt(30, 150)));
        return;
    }
    const int deg = left ? Random::randomInt(230, 240) : Random::randomInt(320, 330);
    const float a = float(deg) * kDegToRad;
    m_velocity = Vec2(std::cos(a), std::sin(a)) * kDriftSpeed;
    m_phase = Phase::Drift;
    ensureUpdate();
}

void Item::setMoneyMoveInfo(float angleDeg) {
    // A turn of -r degrees every 0.7 s, forever. The spin and the burst are stepped by the
    // item's own update rather than actions: a boss drops dozens of coins in one frame, and
    // actions would be allocated for each of them.
    m_spinRate = -float(Random::randomInt(120, 360)) / kSpinPeriod;
    m_angle = angleDeg * kDegToRad;
    m_burstFrom = getPosition();
    m_burstTo = m_burstFrom + Vec2(std::cos(m_angle), std::sin(m_angle)) * kBurstDistance;
    m_burstTime = 0;
    m_phase = Phase::Burst;
    ensureUpdate();
}

void Item::burstStep(float dt) {
    // The move to the burst's end takes distance / 600 s of (scaled) battle time.
    m_burstTime += dt;
    const float t = std::min(1.f, m_burstTime / (kBurstDistance / kBurstSpeed));
    setPosition(m_burstFrom + (m_burstTo - m_burstFrom) * t);
    if (t >= 1.f) burstArrived();
}

void Item::spinStep(float dt) {
    m_sprite->setRotation(std::fmod(m_sprite->getRotation() + m_spinRate * dt, 360.f));
}

void Item::burstArrived() {
    // The burst went out; the curve comes back the other way (an upward burst turns down).
    const Vec2 d = GameMath::getReflectDir(Vec2(std::cos(m_angle), std::sin(m_angle)), Vec2(0, -1));
    m_angle = std::atan2(d.y, d.x);
    m_angleDrift = std::cos(m_angle) * kCurveSpeed > 0 ? -kCurveDrift : kCurveDrift;
    m_phase = Phase::Curve;
    ensureUpdate();
}

void Item::update(float dt) {
    const bool slow = inSlowMotion();
    const float k = slow ? kSlowFactor : 1.f;
    if (m_spinRate != 0) spinStep(dt);
    switch (m_phase) {
    case Phase::Curve: curveStep(k); break;
    case Phase::Fall: fallStep(k); break;
    case Phase::Drift:
        if (m_target) homeStep(slow);
        else driftStep(k);
        break;
    case Phase::Home: homeStep(slow); break;
    case Phase::Burst: burstStep(dt); break;
    case Phase::Idle: break;
    }
}

void Item::curveStep(float k) {
    Vec2 dir(std::cos(m_angle), std::sin(m_angle));
    setPosition(getPosition() + dir * (kCurveSpeed * k));
    const float x = getPositionX();
    Vec2 normal;
    // A wall turns the coin back only while it is heading into it: a coin still beyond the
    // edge after its bounce (a slowed frame moves it less than it overshot) must not be
    // turned back out again.
    if (x <= kRoadLeft && dir.x < 0) normal = Vec2(1, 0);
    else if (x >= kRoadRight && dir.x > 0) normal = Vec2(-1, 0);
    if (normal.x != 0) {
        m_angleDrift = -m_angleDrift;
        dir = GameMath::getReflectDir(dir, normal);
    }
    m_angle = std::atan2(dir.y, dir.x) + m_angleDrift;
    if (std::fabs(std::cos(m_angle) * kCurveSpeed) <= kFallCos) {
        m_velocity = Vec2(0, g_GameInfo.moveSpeed / 100.f + 5.f);
        m_phase = Phase::Fall;
    }
}

void Item::fallStep(float k) {
    setPosition(getPosition() - m_velocity * k);
    if (m_velocity.y - g_GameInfo.moveSpeed / 100.f < 10.f) m_velocity.y += 1.f;
    if (m_autoCollect && getPositionY() <= kCollectY) {
        m_target = battleCar();
        if (m_target) {
            m_phase = Phase::Home;
            return;
        }
    }
    if (getPositionY() <= 0) leaveBattle();
}

void Item::driftStep(float k) {
    setPosition(getPosition() + m_velocity * k);
    const float x = getPositionX();
    // Bounce only towards the road, so an item that is still past the edge after turning
    // (a slowed frame) keeps heading back instead of being turned out again.
    if ((x < kRoadLeft && m_velocity.x < 0) || (x >= kRoadRight && m_velocity.x > 0)) m_velocity.x = -m_velocity.x;
    if (m_autoCollect && getPositionY() <= kCollectY) m_target = battleCar();
    if (getPositionY() <= 0) leaveBattle();
}

RoleCar* Item::battleCar() const {
    FightLayer* fl = getFightLayer();
    return fl ? fl->getRole() : nullptr;
}

Vec2 Item::targetPosition() const {
    // The car is a child of the battle layer; items live in its panned object layer.
    if (FightLayer* fl = getFightLayer())
        if (fl->getRole() == m_target) return fl->getRoleCarConvertPos();
    return m_target->getPosition();
}

void Item::homeStep(bool slow) {
    if (!m_target) return;
    const float keep = slow ? kHomeKeepSlow : kHomeKeep;
    setPosition(getPosition() * keep + targetPosition() * (1.f - keep));
}

void Item::setTarget(RoleCar* car) {
    m_target = car;
    if (!car) return;
    if (isMoney()) startHoming();
    // Power-ups keep their running update, which homes from now on.
}

void Item::startHoming() {
    stopAllActions();
    m_sprite->stopAllActions();
    m_spinRate = 0;
    m_phase = Phase::Home;
    ensureUpdate();
}

void Item::ensureUpdate() {
    // Scheduling a step allocates: each phase change only switches what the one step does.
    if (m_updateOn) return;
    scheduleUpdate();
    m_updateOn = true;
}

Rect Item::getItemRect() {
    const Vec2 p = getPosition();
    m_rect = Rect(p.x - m_size.width / 2, p.y - m_size.height / 2, m_size.width, m_size.height);
    return m_rect;
}

void Item::stopMove() {
    pause();
    m_sprite->pause();
}

void Item::startMove() {
    resume();
    m_sprite->resume();
}

void Item::stopEverything() {
    stopAllActions();
    unscheduleUpdate();
    m_updateOn = false;
    m_sprite->stopAllActions();
}

void Item::unused() {
    stopEverything();
    // A paused item (the car died) must not come back from the pool paused.
    if (isPaused()) resume();
    if (m_sprite->isPaused()) m_sprite->resume();
    m_sprite->setRotation(0);
    m_spinRate = 0;
    m_target = nullptr;
    m_autoCollect = false;
    m_velocity = Vec2();
    m_phase = Phase::Idle;
}

void Item::leaveBattle() {
    // Stop first: the battle layer detaches the item without cleanup.
    stopEverything();
    m_phase = Phase::Idle;
    if (FightLayer* fl = getFightLayer()) fl->removeItem(this);
    else removeFromParent();
}
