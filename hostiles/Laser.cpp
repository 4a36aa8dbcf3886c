#include "hostiles/Laser.h"

#include "battle/FightLayer.h"
#include "common/GameSound.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "common/GameUIHelp.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <cstdio>

using namespace eng;

namespace {
constexpr int kStretchTag = 1;
/// The hit effect's sideways shift per kind, so its flash sits on the beam's core.
constexpr float kHitShiftX[5] = {0, -2, -4, 7, -3};
} // namespace

Laser* Laser::create(int kind, FightLayer* fight) {
    if (kind < 1 || kind > 4) return nullptr;
    return createWithInit<Laser>(kind, fight);
}

bool Laser::init(int kind, FightLayer* fight) {
    if (!Node::init()) return false;
    m_kind = kind;
    m_fight = fight;
    char name[80];
    std::snprintf(name, sizeof name, "ui_and_fight_common/laser_%d.png", kind);
    m_beam = Sprite::createWithSpriteFrameName(name);
    m_beam->setAnchorPoint(Vec2(0.5f, 1.0f));
    m_beam->setScaleY(kChargedScale);
    m_beam->setVisible(false);
    addChild(m_beam);
    m_size = m_beam->getContentSize();
    m_rect = Rect(0, 0, m_size.width, m_size.height);

    // Kind 1 borrows kind 4's hit flash.
    const int h = kind == 1 ? 4 : kind;
    std::snprintf(name, sizeof name, "laser_effect/laser_%d_hit_0.png", h);
    m_hit = Sprite::createWithSpriteFrameName(name);
    m_hit->setVisible(false);
    m_hit->setPositionX(kHitShiftX[kind]);
    addChild(m_hit);
    std::snprintf(name, sizeof name, "laser_effect/laser_%d_hit_%%d.png", h);
    m_hit->runAction(RepeatForever::create(GameUIHelp::getAnimation(name, 8)));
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
    if (m_testing) scheduleUpdate();
}

Rect Laser::getLaserRect() {
    const float height = m_size.height * m_beam->getScaleY();
    m_rect = Rect(getPositionX() - m_size.width / 2, getPositionY() - height, m_size.width, height);
    return m_rect;
}

void Laser::setLaserHitHead(const Vec2& worldPoint) {
    const Vec2 p = convertToNodeSpace(worldPoint);
    // The car can only be met below the beam's root; never let the beam turn upwards.
    const float py = std::min(p.y, 0.0f);
    m_beam->stopActionByTag(kStretchTag);
    m_beam->setScaleY(m_size.height > 0 ? -py / m_size.height : 0);
    m_hit->setPositionY(py - 20);
    m_hit->setVisible(true);
}

void Laser::update(float) {
    if (!m_testing || !m_role || !m_beam->isVisible()) return;
    if (m_role->isDie()) {
        m_testing = false;
        unscheduleUpdate();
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
        if (m_fight) m_fight->roleDie();
    }
    m_hit->setVisible(false);
    // While the shot is still stretching out it keeps growing on its own.
    if (!m_beam->getActionByTag(kStretchTag)) m_beam->setScaleY(kFullScale);
}
