/*
 * Runs a boss whose attacks are a beam, timed volleys, curving missiles and a fan. initOwnParts()
 * builds the glow and flame once, and skill 1 then swaps them: flame off and glow on while the
 * beam lasts, the reverse in its end callback. The two volley skills share kVolleyKey and count
 * their progress in members that releaseSkill() resets first. Each skill ends through
 * resetSkillData().
 */
#include "hostiles/Boss5005.h"

#include "engine/ParticleSystem.h"
#include "hostiles/Laser.h"
#include "player/Bullet.h"

#include <cmath>
#include <cstdio>

using namespace eng;

namespace {
const std::string kVolleyKey = "volley";
constexpr float kSideInterval = 0.3f;
constexpr int kSideVolleys = 4;
constexpr float kRearInterval = 0.2f;
constexpr int kGlowZ = 10;
constexpr int kFlameZ = -1;
// Fifteen ticks of 0.2 s use up 3.0 s; a float rest smaller than this counts as zero, so no
// sixteenth volley follows.
constexpr float kTimerEpsilon = 1e-4f;
constexpr float kDegToRad = float(M_PI) / 180.f;
} // namespace

const std::vector<Boss::WeaponLayout>& Boss5005::weaponLayout() const {
    static const std::vector<WeaponLayout> kLayout = {
        {Vec2(-2, 110), 0.5f, Rect(-32, 39, 60, 60)},
        {Vec2(-146, 20), 0.5f, Rect(-176, -52, 60, 60)},
        {Vec2(148, 20), 0.5f, Rect(118, -52, 60, 60)},
        {Vec2(-72, -40), 0.5f, Rect(-92, -149, 40, 40)},
        {Vec2(75, -40), 0.5f, Rect(55, -149, 40, 40)},
    };
    return kLayout;
}

void Boss5005::initOwnParts() {
    // Skill 1 uses m_glow without a null test, so the node is made even if none of its particle
    // files load. It must hold nothing but particle systems, because skill 1 casts each child to
    // that type.
    m_glow = Node::create();
    char file[64];
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(file, sizeof file, "particles/boss_5005_laser_%d.plist", i);
        if (ParticleSystem* p = ParticleSystem::create(file)) {
            p->setPositionType(ParticlePositionType::Relative);
            // The systems stay idle until a beam restarts them with resetSystem().
            p->stopSystem();
            m_glow->addChild(p);
        }
    }
    m_glow->setPosition(0, -190);
    m_glow->setVisible(false);
    addChild(m_glow, kGlowZ, kGlowTag);
    if (ParticleSystem* flame = ParticleSystem::create("particles/boss_5005_flame.plist")) {
        // Its particles follow the boss as it sways.
        flame->setPositionType(ParticlePositionType::Relative);
        flame->setPosition(3, -260);
        addChild(flame, kFlameZ, kFlameTag);
    }
}

void Boss5005::startMove() {
    // The side guns keep facing the car, broken or not.
    startTracking([this] {
        turnWeaponAtCar(2);
        turnWeaponAtCar(3);
    });
}

void Boss5005::releaseSkill() {
    switch (getRunningSkill()) {
    case 1: {
        // The flame is looked up by tag and tested, since its particle file may have failed to
        // load.
        if (Node* flame = getChildByTag(kFlameTag)) flame->setVisible(false);
        startBeam(4, attack(0), Vec2(3, -190), [this] {
            resetSkillData();
            m_glow->setVisible(false);
            // Hiding the node does not stop its particles, so each system is stopped as well and
            // begins afresh with the next beam.
            for (Node* p : m_glow->getChildren()) static_cast<ParticleSystem*>(p)->stopSystem();
            if (Node* flame = getChildByTag(kFlameTag)) flame->setVisible(true);
        });
        m_glow->setVisible(true);
        for (Node* p : m_glow->getChildren()) static_cast<ParticleSystem*>(p)->resetSystem();
        break;
    }
    case 2:
        m_volleyCount = 0;
        schedule([this](float) {
            for (int w : {2, 3})
                if (isWeaponLive(w)) weaponShot(25, attack(1), w, 0, -85, 10);
            // Ticks count even when both side guns are broken, so the skill ends after the fourth
            // one in any case.
            if (++m_volleyCount < kSideVolleys) return;
            unschedule(kVolleyKey);
            resetSkillData();
        }, kSideInterval, kVolleyKey);
        break;
    case 3: {
        const float x = getPositionX(), y = getPositionY();
        // The two rows mirror each other: the left missile starts rotated by 45 and turns by -2,
        // the right one by -45 and 2.
        const struct { float dx, rotation; int turn; } missiles[2] = {{-105, 45, -2}, {95, -45, 2}};
        for (const auto& m : missiles) {
            Bullet* b = takeBullet(27, attack(2), 1); // drawn below the car
            if (!b) continue;
            b->playBulletEffect(27, 5);
            b->setPosition(x + m.dx, y - 120);
            b->setRotation(m.rotation);
            b->curveMove(m.turn);
            b->setIsMissile(true);
        }
        resetSkillData();
        break;
    }
    case 4:
        m_shotTimer = 3.0f;
        schedule([this](float dt) {
            if (isWeaponLive(4)) straightShot(23, attack(3), -75, -170, 10);
            if (isWeaponLive(5)) straightShot(23, attack(3), 75, -170, 10);
            // The timer is lowered after the shots, so the tick that runs it out has already
            // fired.
            m_shotTimer -= dt;
            if (m_shotTimer > kTimerEpsilon) return;
            unschedule(kVolleyKey);
            resetSkillData();
        }, kRearInterval, kVolleyKey);
        break;
    default: {
        // A fan from the top gun: 40 degrees either side and straight down.
        const Vec2 pivot = getPosition() + getWeaponPos(1);
        for (float n : {40.f, 0.f, -40.f}) {
            Bullet* b = takeBullet(26, attack(4), 2);
            if (!b) continue;
            const float a = n * kDegToRad;
            const Vec2 d(0, -120); // turned clockwise by n about the gun
            b->setRotation(n);
            // With n = 40 the offset is about (-77, -92), down and to the left; with n = 0 it is
            // (0, -120).
            b->setPosition(pivot + Vec2(d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)));
            // The velocity points the same way as the offset, at length 10: n = 40 gives v = -50
            // degrees and about (-6.4, -7.7), n = 0 gives (0, -10). Change both formulas together,
            // or bullets fly off sideways.
            const float v = (n - 90.f) * kDegToRad;
            b->setBulletMoveSpeed(Vec2(-10.f * std::cos(v), 10.f * std::sin(v)));
        }
        resetSkillData();
        break;
    }
    }
}

// Skills 1 and 3 belong to no group, so broken guns never take them away.
void Boss5005::removeSkillId(int group) {
    if (group == 1) removeSkills({5});
    else if (group == 2) removeSkills({2});
    else if (group == 3) removeSkills({4});
}

void Boss5005::weaponBroken(int weapon) {
    if (weapon == 1) removeSkillId(1);
    else if ((weapon == 2 || weapon == 3) && !isWeaponLive(2) && !isWeaponLive(3)) removeSkillId(2);
    else if ((weapon == 4 || weapon == 5) && !isWeaponLive(4) && !isWeaponLive(5)) removeSkillId(3);
}
