/*
 * Runs a beam drawn by one sprite scaled vertically and tested against the car as a rectangle.
 * initLaser dresses and resets it, shoot shows it and starts the stretch, and setRole turns on
 * update, which does nothing until there is both a target and a visible beam. A tested frame
 * either cuts the beam at the car or lets it run to full length. unused drops the target and the
 * actions before the pool takes the beam back.
 */
#include "hostiles/Laser.h"

#include "battle/FightLayer.h"
#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

using namespace eng;

namespace {
constexpr int kStretchTag = 1;
/// The hit effect's sideways shift per kind, so its flash sits on the beam's core.
constexpr float kHitShiftX[5] = {0, -2, -4, 7, -3};

// Frame names are built once: a beam is dressed every few seconds of a boss fight.
struct KindNames {
    std::string beam, hitFirst, hitFormat;
};
const KindNames& namesOf(int kind) {
    static const std::array<KindNames, 5> names = [] {
        std::array<KindNames, 5> n;
        char buf[80];
        for (int k = 1; k <= 4; ++k) {
            std::snprintf(buf, sizeof buf, "ui_and_fight_common/laser_%d.png", k);
            n[size_t(k)].beam = buf;
            // Kind 1 borrows kind 4's hit flash.
            const int h = k == 1 ? 4 : k;
            std::snprintf(buf, sizeof buf, "laser_effect/laser_%d_hit_0.png", h);
            n[size_t(k)].hitFirst = buf;
            // The doubled percent sign leaves a %d in the text, so kind 2 yields
            // laser_effect/laser_2_hit_%d.png, the pattern handed to getAnimation.
            std::snprintf(buf, sizeof buf, "laser_effect/laser_%d_hit_%%d.png", h);
            n[size_t(k)].hitFormat = buf;
        }
        return n;
    }();
    // Slot 0 stays empty. The clamp keeps the index inside slots 1 to 4: kind 0 reads slot 1, kind
    // 9 slot 4.
    return names[size_t(std::clamp(kind, 1, 4))];
}
} // namespace

bool Laser::init() {
    if (!Node::init()) return false;
    m_beam = Sprite::createWithSpriteFrameName(namesOf(1).beam);
    // Anchored at the top centre, so a growing vertical scale lengthens the beam downwards only.
    m_beam->setAnchorPoint(Vec2(0.5f, 1.0f));
    addChild(m_beam);
    m_hit = Sprite::createWithSpriteFrameName(namesOf(1).hitFirst);
    addChild(m_hit);
    return initLaser(1);
}

bool Laser::initLaser(int kind) {
    if (kind < 1 || kind > 4) return false;
    const KindNames& names = namesOf(kind);
    m_beam->stopAllActions();
    m_hit->stopAllActions();
    if (kind != m_kind) {
        m_beam->setSpriteFrame(names.beam);
        m_hit->setSpriteFrame(names.hitFirst);
    }
    m_kind = kind;
    m_beam->setScaleY(kChargedScale);
    m_beam->setVisible(false);
    // Read after the frame change, because the size belongs to the picture; the hit rectangle and
    // the cut are both computed from it.
    m_size = m_beam->getContentSize();
    m_rect = Rect(0, 0, m_size.width, m_size.height);
    m_hit->setVisible(false);
    m_hit->setPosition(kHitShiftX[kind], 0);
    m_hit->runAction(RepeatForever::create(GameUIHelp::getAnimation(names.hitFormat, 8)));
    m_attack = 0;
    m_role = nullptr;
    m_testing = false;
    setRotation(0);
    return true;
}

void Laser::shoot(float length) {
    static const std::string kSound = "sound/laser.mp3";
    GameSound::getInstance()->playEffect(kSound);
    m_beam->setVisible(true);
    m_beam->stopActionByTag(kStretchTag);
    Action* stretch = ScaleTo::create(kStretchSeconds, 1.0f, length);
    stretch->setTag(kStretchTag);
    m_beam->runAction(stretch);
}

bool Laser::isShot() const { return m_beam->isVisible(); }

void Laser::setRole(RoleCar* role) {
    m_role = role;
    m_testing = role != nullptr;
    // The flag prevents a second registration when a reused beam still has its step. A null role
    // only clears m_testing; update then returns early.
    if (m_testing && !m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
}

void Laser::unused() {
    stopAllActions();
    m_beam->stopAllActions();
    m_hit->stopAllActions();
    m_role = nullptr;
    m_testing = false;
}

void Laser::cleanup() {
    Node::cleanup();
    // Must follow Node::cleanup, which drops the registered step; with the flag left set, the next
    // setRole would not schedule it again.
    m_updateScheduled = false;
    m_testing = false;
}

void Laser::onExit() {
    Node::onExit();
    // The boss that carried it is leaving: the beam goes back to its battle's pool.
    if (!isPoolIdle() && getFightLayer()) {
        unused();
        getFightLayer()->removeLaser(this);
    }
}

Rect Laser::getLaserRect() {
    // A picture 100 high at scale 6 reaches 600 down from the position. A turning parent needs no
    // extra work, as update converts the car into the parent's space.
    const float height = m_size.height * m_beam->getScaleY();
    m_rect = Rect(getPositionX() - m_size.width / 2, getPositionY() - height, m_size.width, height);
    return m_rect;
}

void Laser::setLaserHitHead(const Vec2& worldPoint) {
    const Vec2 p = convertToNodeSpace(worldPoint);
    // The car can only be met below the beam's root; never let the beam turn upwards.
    const float py = std::min(p.y, 0.0f);
    // A stretch still running would overwrite the cut on its next step.
    m_beam->stopActionByTag(kStretchTag);
    // With a picture 100 high and the car 600 below the root, py is -600 and the scale 6; the hit
    // effect goes to -620.
    m_beam->setScaleY(m_size.height > 0 ? -py / m_size.height : 0);
    m_hit->setPositionY(py - 20);
    m_hit->setVisible(true);
}

void Laser::update(float) {
    if (!m_testing || !m_role || !m_beam->isVisible()) return;
    if (m_role->isDie()) {
        m_testing = false;
        return;
    }
    Node* parent = getParent();
    Node* carParent = m_role->getParent();
    if (!parent || !carParent) return;
    const Vec2 carWorld = carParent->convertToWorldSpace(m_role->getPosition());
    const Rect carRect = m_role->getRoleCarNodeRect(parent->convertToNodeSpace(carWorld));
    if (carRect.intersectsRect(getLaserRect())) {
        if (m_role->beHit(m_attack, true) > 0) {
            setLaserHitHead(carWorld);
            return;
        }
        if (FightLayer* battle = getFightLayer()) battle->roleDie();
    }
    // Reached when nothing cuts the beam. Once the stretch is over, the scale becomes kFullScale,
    // whatever length shoot was given.
    m_hit->setVisible(false);
    // While the shot is still stretching out it keeps growing on its own.
    if (!m_beam->getActionByTag(kStretchTag)) m_beam->setScaleY(kFullScale);
}
