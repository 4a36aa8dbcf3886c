/*
 * Flies a spinning disc along a Bezier curve and hits the car while their rectangles overlap.
 * setRole() starts the per-frame test and move() starts the flight, each independent of the other.
 * The flight's last step hands the disc back to the battle, or detaches it when there is none.
 */
#include "hostiles/Frisbee.h"

#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "player/RoleCar.h"

using namespace eng;

bool Frisbee::init() {
    if (!Node::init()) return false;
    m_sprite = Sprite::createWithSpriteFrameName("ui_and_fight_common/frisbee.png");
    addChild(m_sprite);
    m_rect = Rect(0, 0, kSize, kSize);
    return true;
}

void Frisbee::setRole(RoleCar* role) {
    m_role = role;
    m_testing = role != nullptr;
    if (m_testing && !m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
}

Rect Frisbee::getFrisbeeRect() {
    m_rect = Rect(getPositionX() - kSize / 2, getPositionY() - kSize / 2, kSize, kSize);
    return m_rect;
}

void Frisbee::move(int path) {
    if (path != 1 && path != 2) return;
    const Vec2 p = getPosition();
    const float side = path == 1 ? -1.f : 1.f;
    BezierConfig curve;
    // Control points are relative to the start but the end is absolute: path 1 from (360, 1000)
    // bends through (160, 700) and (260, 400) towards (420, -100).
    curve.controlPoint1 = Vec2(p.x + side * 200, p.y - 300);
    curve.controlPoint2 = Vec2(p.x + side * 100, p.y - 600);
    curve.endPosition = path == 1 ? Vec2(420, -100) : Vec2(300, -100);
    // Node rotations are clockwise: path 1 (side -1) spins counter-clockwise.
    m_sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, side * kSpinPerSecond)));
    const uint32_t use = getPoolUse();
    runAction(Sequence::create({BezierTo::create(kFlightSeconds, curve), CallFunc::create([this, use] {
        if (!isPoolUse(use)) return; // a flight of an earlier throw
        if (FightLayer* battle = getFightLayer()) battle->removeFrisbee(this);
        else removeFromParent();
    })}));
}

void Frisbee::unused() {
    stopAllActions();
    // The spin runs on the sprite, so stopping only the node's own actions would leave it turning.
    m_sprite->stopAllActions();
    m_sprite->setRotation(0);
    m_role = nullptr;
    m_testing = false;
}

void Frisbee::cleanup() {
    Node::cleanup();
    m_updateScheduled = false;
    m_testing = false;
}

void Frisbee::update(float) {
    if (!m_testing || !m_role) return;
    if (m_role->isDie()) {
        // The test stays off until setRole() is called again, while the flight carries on to its
        // end.
        m_testing = false;
        return;
    }
    if (!getFrisbeeRect().intersectsRect(m_role->getRoleCarRect())) return;
    if (m_role->beHit(m_attack, true) < 1) {
        if (FightLayer* battle = getFightLayer()) battle->roleDie();
    }
}
