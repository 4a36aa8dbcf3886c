/*
 * Fires the missiles or the heavy shot and resets the skill data in the same call, while the flame
 * attack runs on through callbacks. That attack stops the sway and the tracking, passes
 * startFlame() to turnTurretBack(), and ends from the action sequence that runs on the flame
 * itself.
 */
#include "hostiles/LittleBoss4004.h"

#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "hostiles/Fire.h"
#include "player/Bullet.h"

using namespace eng;

namespace {
constexpr float kFlameSeconds = 2.f;
constexpr int kFlameZ = -1;
} // namespace

void LittleBoss4004::shootBullet() {
    stopCountSkillTime();
    const Vec2 p = getPosition();
    switch (getRunningSkill()) {
    case 1:
        for (float o : {-27.f, 38.f}) {
            // Both points of a missile share one x: with p.x at 300 the two missiles get 269 and
            // 334.
            const float x = p.x - 4 + o;
            addMissileFlame(aimedShot(getBulletId(0), getAttack(0), Vec2(x, p.y - 145), Vec2(x, p.y - 235), false));
        }
        resetSkillData();
        break;
    case 2:
        if (Bullet* b = aimedShot(getBulletId(1), getAttack(1), Vec2(p.x + 9, p.y - 151), Vec2(p.x - 4, p.y - 55), true))
            b->playBulletEffect(getBulletId(1), 4);
        resetSkillData();
        break;
    default:
        stopSway();
        stopRotateWeapon();
        turnTurretBack([this] { startFlame(); });
        break;
    }
}

void LittleBoss4004::startFlame() {
    m_flame = getFightLayer() ? getFightLayer()->getFire() : nullptr;
    if (!m_flame) {
        resumeSway();
        resetSkillData();
        return;
    }
    m_flame->setFireAttack(getAttack(2));
    m_flame->setPosition(0, 50);
    addChild(m_flame, kFlameZ);
    m_flame->setRole(getFightLayer()->getRole());
    m_flame->runAction(Sequence::create({DelayTime::create(kFlameSeconds), CallFunc::create([this] {
        Fire* flame = m_flame;
        // Clearing the field first means getFlame() is already null while the battle takes the
        // flame back.
        m_flame = nullptr;
        getFightLayer()->removeFire(flame);
        resumeSway();
        resetSkillData();
        if (!isDie()) startRotateWeapon();
    })}));
}
