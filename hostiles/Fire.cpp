#include "hostiles/Fire.h"

#include "battle/FightLayer.h"
#include "engine/ParticleSystem.h"
#include "player/RoleCar.h"

using namespace eng;

bool Fire::init(FightLayer* fight) {
    if (!Node::init()) return false;
    m_fight = fight;
    for (const char* file : {"particles/boss_fire_down.plist", "particles/boss_fire_middle.plist",
                             "particles/boss_fire_up.plist"}) {
        if (ParticleSystem* p = ParticleSystem::create(file)) {
            p->setPosition(0, kParticleY);
            addChild(p);
        }
    }
    return true;
}

void Fire::setRole(RoleCar* role) {
    m_role = role;
    m_testing = role != nullptr;
    if (m_testing) scheduleUpdate();
}

std::array<Vec2, 4> Fire::getFireData() {
    static const Vec2 kCorners[4] = {Vec2(-kHalfWidth, -kLength), Vec2(kHalfWidth, -kLength), Vec2(kHalfWidth, 0),
                                     Vec2(-kHalfWidth, 0)};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[size_t(i)] = convertToWorldSpace(kCorners[i]);
    return out;
}

void Fire::update(float) {
    if (!m_testing || !m_role) return;
    // A car that died some other way is not burnt again (nor declared dead twice).
    if (m_role->isDie()) {
        m_testing = false;
        unscheduleUpdate();
        return;
    }
    const std::array<Vec2, 4> car = m_role->getRoleObbData();
    const std::array<Vec2, 4> flame = getFireData();
    MyOBB& carBox = m_role->getRoleObb();
    for (int i = 0; i < 4; ++i) {
        carBox.setVertex(i, car[size_t(i)]);
        m_obb.setVertex(i, flame[size_t(i)]);
    }
    if (!m_obb.isCollidWithOBB(carBox)) {
        m_role->stopBurning();
        return;
    }
    if (m_role->beHit(m_attack, true) < 1) {
        if (m_fight) m_fight->roleDie();
        m_testing = false;
        unscheduleUpdate();
        return;
    }
    m_role->carBurning();
}

void Fire::onExit() {
    Node::onExit();
    if (m_testing && m_role && !m_role->isDie()) m_role->stopBurning();
}
