/*
 * Fires the paired shots or the heavy shot and resets the skill data in the same call; the beams
 * instead stay on as children of the boss. twinBeams() stops the sway, and one delayed callback
 * removes beams and glows, resumes the sway and ends the skill.
 */
#include "hostiles/LittleBoss4005.h"

#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Laser.h"

using namespace eng;

namespace {
constexpr float kBeamSeconds = 2.f;
constexpr float kBeamLength = 3.f;
constexpr int kBeamZ = -1;
constexpr int kGlowZ = 10;
const std::string kBeamEndKey = "twinBeamsEnd";
} // namespace

void LittleBoss4005::shootBullet() {
    stopCountSkillTime();
    const Vec2 p = getPosition();
    switch (getRunningSkill()) {
    case 1:
        for (float o : {-27.f, 38.f}) {
            const float x = p.x - 4 + o;
            aimedShot(getBulletId(0), getAttack(0), Vec2(x, p.y - 145), Vec2(x, p.y - 235), false);
        }
        resetSkillData();
        break;
    case 2:
        aimedShot(getBulletId(1), getAttack(1), Vec2(p.x + 2, p.y - 125), Vec2(p.x - 4, p.y - 55), true);
        resetSkillData();
        break;
    default: twinBeams(); break;
    }
}

void LittleBoss4005::twinBeams() {
    stopSway();
    const Vec2 beamAt[2] = {Vec2(-67, -135), Vec2(72, -135)};
    const Vec2 glowAt[2] = {Vec2(-65, -170), Vec2(75, -170)};
    // The glows are not kept in a field, so each needs its own tag for the end to find it.
    const int glowTag[2] = {kGlowTag, kSecondGlowTag};
    for (size_t i = 0; i < 2; ++i) {
        Laser* beam = getFightLayer() ? getFightLayer()->getLaser(2) : nullptr;
        // A missing laser skips only its own side. The timed end below still runs, so the skill
        // finishes even if neither beam was made.
        if (!beam) continue;
        beam->setLaserAttack(getAttack(2));
        beam->setPosition(beamAt[i]);
        addChild(beam, kBeamZ);
        beam->shoot(kBeamLength);
        beam->setRole(getFightLayer()->getRole());
        m_beams[i] = beam;
        Sprite* glow = BossEffects::createLaserEffect(1);
        glow->setPosition(glowAt[i]);
        addChild(glow, kGlowZ, glowTag[i]);
    }
    scheduleOnce([this](float) {
        // Taking the pointers by reference clears the slots themselves, so getBeam() no longer
        // returns a laser that went back to the battle.
        for (Laser*& beam : m_beams) {
            if (beam) getFightLayer()->removeLaser(beam);
            beam = nullptr;
        }
        removeChildByTag(kGlowTag);
        removeChildByTag(kSecondGlowTag);
        resumeSway();
        resetSkillData();
    }, kBeamSeconds, kBeamEndKey);
}
