/*
 * Drives a boss that mixes guns with disc launchers. Most skills fire and call resetSkillData()
 * within releaseSkill(). Skill 1 spans frames: the main gun is turned towards the car, and
 * shootBullet() then fires, sends the gun back to rest and ends the skill.
 */
#include "hostiles/Boss5004.h"

#include "battle/FightLayer.h"
#include "hostiles/Frisbee.h"
#include "player/Bullet.h"

using namespace eng;

const std::vector<Boss::WeaponLayout>& Boss5004::weaponLayout() const {
    static const std::vector<WeaponLayout> kLayout = {
        {Vec2(3, 100), 1.f, Rect(-40, 0, 84, 60)},
        {Vec2(-169, -40), 0.5f, Rect(-199, -128, 60, 70)},
        {Vec2(169, -40), 0.5f, Rect(139, -128, 60, 70)},
        {Vec2(-168, 140), 0.5f, Rect(-208, 40, 80, 80)},
        {Vec2(168, 140), 0.5f, Rect(128, 40, 80, 80)},
    };
    return kLayout;
}

Frisbee* Boss5004::throwDisc(int weapon, int path, int attackValue) {
    // Without a live launcher, a battle layer or a disc to take, nothing is thrown and the result
    // is null; the skills below ignore it and still end.
    if (!isWeaponLive(weapon) || !getFightLayer()) return nullptr;
    Frisbee* disc = getFightLayer()->getFrisbee();
    if (!disc) return nullptr;
    disc->setFrisbeeAttack(attackValue);
    // The weapon position is relative to the boss, so the boss's own position is added.
    disc->setPosition(getPosition() + getWeaponPos(weapon));
    getFightLayer()->addFrisbee(disc);
    disc->move(path);
    return disc;
}

void Boss5004::releaseSkill() {
    switch (getRunningSkill()) {
    case 1: rotateMainWeaponDirectToRole(); break;
    case 2:
        if (isWeaponLive(2)) straightShot(29, attack(1), -150, -120, 13);
        if (isWeaponLive(3)) straightShot(29, attack(1), 150, -120, 13);
        resetSkillData();
        break;
    case 3:
        // Towards the car's side; a broken launcher there throws nothing, the skill still ends.
        if (getPositionX() > getCarPos().x) throwDisc(4, 1, attack(2));
        else throwDisc(5, 2, attack(2));
        resetSkillData();
        break;
    case 4:
        throwDisc(4, 1, attack(3));
        throwDisc(5, 2, attack(3));
        resetSkillData();
        break;
    case 5: {
        // The car is read once, so both shots, starting 75 to either side of the boss, converge on
        // the same point.
        const Vec2 car = getCarPos();
        for (float dx : {-75.f, 75.f}) {
            if (Bullet* b = takeBullet(27, attack(4), 2)) {
                b->setPosition(getPositionX() + dx, getPositionY());
                b->preciseShoot(car);
            }
        }
        resetSkillData();
        break;
    }
    default: skipUnknownSkill(getRunningSkill()); break;
    }
}

void Boss5004::shootBullet() {
    // A call during another skill must not fire the main gun or end that skill early.
    if (getRunningSkill() != 1) return;
    weaponShot(28, attack(0), 1, -11, -120, 10);
    weaponShot(28, attack(0), 1, 6, -120, 10);
    rotateMainWeaponToNormal();
    resetSkillData();
}

// No group contains skill 5, so it survives the loss of the guns and launchers.
void Boss5004::removeSkillId(int group) {
    if (group == 1) removeSkills({1});
    else if (group == 2) removeSkills({2});
    else if (group == 3) removeSkills({3, 4});
}

void Boss5004::weaponBroken(int weapon) {
    if (weapon == 1) removeSkillId(1);
    else if ((weapon == 2 || weapon == 3) && !isWeaponLive(2) && !isWeaponLive(3)) removeSkillId(2);
    else if ((weapon == 4 || weapon == 5) && !isWeaponLive(4) && !isWeaponLive(5)) removeSkillId(3);
}
