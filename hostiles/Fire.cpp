/*
 * Runs a flame jet that burns the player's car while their oriented boxes overlap. initFire()
 * clears the target, so setRole() has to come after it to start the test. From then on update()
 * compares both boxes each frame and burns the car, stops its burning or reports its death to the
 * battle. unused() and cleanup() both end the test.
 */
#include "hostiles/Fire.h"

#include "battle/FightLayer.h"
#include "engine/ParticleSystem.h"
#include "player/RoleCar.h"

using namespace eng;

bool Fire::init() {
    if (!Node::init()) return false;
    const char* files[3] = {"particles/boss_fire_down.plist", "particles/boss_fire_middle.plist",
                            "particles/boss_fire_up.plist"};
    for (size_t i = 0; i < 3; ++i) {
        if (ParticleSystem* p = ParticleSystem::create(files[i])) {
            // The jet moves and turns with its nozzle, as its hit band does.
            p->setPositionType(ParticlePositionType::Relative);
            p->setPosition(0, kParticleY);
            addChild(p);
            m_particles[i] = p;
        }
    }
    return true;
}

void Fire::initFire() {
    m_attack = 0;
    m_role = nullptr;
    m_testing = false;
    setRotation(0);
    for (ParticleSystem* p : m_particles)
        if (p) p->resetSystem();
}

void Fire::setRole(RoleCar* role) {
    m_role = role;
    m_testing = role != nullptr;
    // unused() leaves update scheduled, so a reused flame must not schedule it a second time; only
    // cleanup() clears this flag.
    if (m_testing && !m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
}

std::array<Vec2, 4> Fire::getFireData() {
    static const Vec2 kCorners[4] = {Vec2(-kHalfWidth, -kLength), Vec2(kHalfWidth, -kLength), Vec2(kHalfWidth, 0),
                                     Vec2(-kHalfWidth, 0)};
    std::array<Vec2, 4> out;
    // An unrotated, unscaled flame with its origin at world (300, 800) gives (275, -100), (325,
    // -100), (325, 800) and (275, 800).
    for (int i = 0; i < 4; ++i) out[size_t(i)] = convertToWorldSpace(kCorners[i]);
    return out;
}

void Fire::unused() {
    // A flame taken away lets the car stop burning.
    if (m_testing && m_role && !m_role->isDie()) m_role->stopBurning();
    stopAllActions();
    // Cleared after the burning check above, which reads both fields.
    m_role = nullptr;
    m_testing = false;
}

void Fire::cleanup() {
    Node::cleanup();
    m_updateScheduled = false;
    m_testing = false;
}

void Fire::onExit() {
    Node::onExit();
    if (!isPoolIdle() && getFightLayer()) {
        unused();
        getFightLayer()->removeFire(this);
    }
}

void Fire::update(float) {
    if (!m_testing || !m_role) return;
    // A car that died some other way is not burnt again (nor declared dead twice).
    if (m_role->isDie()) {
        m_testing = false;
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
    // A result below 1 is taken as the car's death; ending the test here keeps the next frame from
    // calling roleDie() again.
    if (m_role->beHit(m_attack, true) < 1) {
        if (FightLayer* battle = getFightLayer()) battle->roleDie();
        m_testing = false;
        return;
    }
    m_role->carBurning();
}
