// Turning a boss's weapons: aiming at the car, going back to rest and the side sweep.
#include "hostiles/Boss.h"

#include "battle/FightLayer.h"
#include "engine/SkeletonAnimation.h"
#include "hostiles/BossEffects.h"

#include <cmath>

using namespace eng;

namespace {
// Each movement has its own key, so the main gun and the side guns turn independently. Aiming and
// returning to rest exclude each other: starting one unschedules the other, or both would pull at
// the same bone.
const std::string kAimMainKey = "aimMain";
const std::string kAimSidesKey = "aimSides";
const std::string kRestMainKey = "restMain";
const std::string kRestSidesKey = "restSides";
const std::string kSweepKey = "sweepSides";
constexpr float kAimShare = 0.05f;
constexpr float kSweepInterval = 0.2f;
constexpr float kSweepLimit = 25.f;
constexpr float kRadToDeg = 57.29578f;
} // namespace

// Weapons are numbered from 1 and the bones from 0. Turns are counterclockwise degrees from the
// setup pose, hence the changed sign. A bad number or a missing bone reads as 0.
float Boss::getWeaponTurn(int weapon) const {
    if (weapon < 1 || weapon > getWeaponCount()) return 0;
    const SkeletonBone* bone = m_weaponBones[size_t(weapon - 1)];
    return bone ? -bone->getRotationFromSetup() : 0.f;
}

void Boss::setWeaponTurn(int weapon, float ccwDegrees) {
    if (weapon < 1 || weapon > getWeaponCount()) return;
    if (SkeletonBone* bone = m_weaponBones[size_t(weapon - 1)]) bone->setRotationFromSetup(-ccwDegrees);
}

Vec2 Boss::getWeaponPos(int weapon) const {
    if (weapon < 1 || weapon > getWeaponCount() || !m_body) return {};
    return m_body->getBonePosition(m_weaponBones[size_t(weapon - 1)]);
}

Vec2 Boss::getCarPos() const { return getFightLayer() ? getFightLayer()->getRoleCarConvertPos() : Vec2(360, 200); }

float Boss::getDirectionToWeapon(int weapon) const {
    // Both ends in the boss layer's space, so the world's pan does not bend the aim.
    const Vec2 w = getPosition() + getWeaponPos(weapon);
    const Vec2 car = getCarPos();
    // The angle runs from the car to the weapon, so a gun straight above the car gives 90. That is
    // why callers subtract 90 to get a turn: a car 100 below and 100 to the right gives 135, a
    // turn of 45.
    return std::atan2(w.y - car.y, w.x - car.x) * kRadToDeg;
}

// Sets the turn in one step, without easing, which suits guns that track the car continuously.
void Boss::turnWeaponAtCar(int weapon) { setWeaponTurn(weapon, getDirectionToWeapon(weapon) - 90.f); }

void Boss::rotateMainWeaponDirectToRole() {
    unschedule(kRestMainKey);
    schedule([this](float) {
        const float e = getDirectionToWeapon(1);
        const float r = getWeaponTurn(1);
        if (std::fabs(e - (r + 90.f)) < kAimTolerance) {
            // Aiming stops before the shot, so one aim leads to one shootBullet() call.
            unschedule(kAimMainKey);
            shootBullet();
            return;
        }
        // Covers a fixed share of the remaining angle per frame, so the gun slows as it closes in:
        // from turn 0 with e = 110, the next turn is 1.
        setWeaponTurn(1, BossEffects::lerp(r + 90.f, e, BossEffects::frameShare(kAimShare)) - 90.f);
    }, 0, kAimMainKey);
}

void Boss::rotateSideWeaponDirectToRole() {
    unschedule(kRestSidesKey);
    schedule([this](float) {
        bool onTarget = false;
        bool anyLive = false;
        for (int w : {2, 3}) {
            if (!isWeaponLive(w)) continue;
            anyLive = true;
            const float e = getDirectionToWeapon(w);
            const float r = getWeaponTurn(w);
            // One side gun on target is enough to fire; the other need not have finished turning.
            if (std::fabs(e - (r + 90.f)) < kAimTolerance) onTarget = true;
            else setWeaponTurn(w, BossEffects::lerp(r + 90.f, e, BossEffects::frameShare(kAimShare)) - 90.f);
        }
        // Both side weapons broken while aiming: the attack goes on (from nothing) and ends,
        // rather than leaving the skill loop waiting for an aim that can never complete.
        if (!onTarget && anyLive) return;
        unschedule(kAimSidesKey);
        shootBullet();
    }, 0, kAimSidesKey);
}

void Boss::rotateMainWeaponToNormal() {
    unschedule(kAimMainKey);
    schedule([this](float) {
        float r = BossEffects::lerp(getWeaponTurn(1), 0.f, BossEffects::frameShare(kAimShare));
        // Easing alone would approach zero without reaching it, so the last degree is skipped and
        // the step ends.
        if (r > -1.f && r < 1.f) {
            r = 0;
            unschedule(kRestMainKey);
        }
        setWeaponTurn(1, r);
    }, 0, kRestMainKey);
}

void Boss::rotateSideWeaponToNormal() {
    unschedule(kAimSidesKey);
    schedule([this](float) {
        bool anyLive = false;
        bool reached = false;
        for (int w : {2, 3}) {
            if (!isWeaponLive(w)) continue;
            anyLive = true;
            float r = BossEffects::lerp(getWeaponTurn(w), 0.f, BossEffects::frameShare(kAimShare));
            if (r > -1.f && r < 1.f) {
                r = 0;
                reached = true;
            }
            setWeaponTurn(w, r);
        }
        // With both side guns broken there is nothing left to turn, so the step must end itself.
        if (reached || !anyLive) unschedule(kRestSidesKey);
    }, 0, kRestSidesKey);
}

// step is in degrees per tick, positive for counterclockwise; at one tick each 0.2 s, a step of 5
// makes 25 degrees a second. The sweep has no end of its own and runs until
// stopRotateSideWeaponSideBySide().
void Boss::rotateSideWeaponSideBySide(int step) {
    m_sweepStep = step;
    schedule([this](float) {
        for (int w : {2, 3}) {
            if (!isWeaponLive(w)) continue;
            const float r = getWeaponTurn(w);
            if (r <= -kSweepLimit || r >= kSweepLimit) m_sweepStep = -m_sweepStep;
            setWeaponTurn(w, getWeaponTurn(w) + float(m_sweepStep));
        }
    }, kSweepInterval, kSweepKey);
}

void Boss::stopRotateSideWeaponSideBySide() { unschedule(kSweepKey); }
