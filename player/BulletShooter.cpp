/*
 * Fires the player's weapons: the main gun, side guns, missiles and tank shell from timers with a
 * key each, the gun shot by direct call. The data setters only store values, so a new interval
 * takes effect when the timers are next started, while attack and speed are read at each shot.
 * fire() takes a bullet from the battle, arms, places and adds it, then sets it flying; rotation,
 * flame or missile flag are added by the caller afterwards.
 */
#include "player/BulletShooter.h"

#include "common/GameSound.h"
#include "battle/FightLayer.h"
#include "gamedata/GameMath.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include <cmath>
#include <string>

using namespace eng;

namespace {
const std::string kMainKey = "main";
const std::string kSideKey = "side";
const std::string kMissileKey = "missile";
const std::string kTankKey = "tank";
const std::string kShootSound = "sound/role_shoot.mp3";
constexpr int kPlayerSide = 1;
constexpr int kUpperLayer = 2;
} // namespace

bool BulletShooter::init() { return Node::init(); }

void BulletShooter::setRoleMainWeaponData(int bulletId, int bulletCount, int attack, int speed, float interval) {
    m_mainBulletId = bulletId;
    m_mainBulletCount = bulletCount;
    m_mainAttack = attack;
    m_mainBulletSpeed = speed;
    m_mainInterval = interval;
    // New main weapon data also drops the extra bullets and extra attack, so these must be set
    // after this call.
    m_extraBulletCount = 0;
    m_extraMainAttack = 0;
}

void BulletShooter::setRoleSideWeaponData(int grade, int attack, float interval) {
    m_sideGrade = grade;
    m_sideAttack = attack;
    m_sideInterval = interval;
}

void BulletShooter::setRoleMissileData(int attack, int speed, float interval) {
    m_missileAttack = attack;
    m_missileSpeed = speed;
    m_missileInterval = interval;
}

void BulletShooter::startShootRoleBullet() {
    schedule([this](float dt) { shootRoleMainBullet(dt); }, m_mainInterval, kMainKey);
    // Side guns and missiles get a timer only if their grade or attack is above 0 now; data set
    // later adds none until this method runs again.
    if (m_sideGrade > 0) schedule([this](float dt) { shootRoleSideBullet(dt); }, m_sideInterval, kSideKey);
    if (m_missileAttack > 0)
        schedule([this](float dt) { shootRoleMissile(dt); }, m_missileInterval, kMissileKey);
}

void BulletShooter::stopShootRoleBullet() {
    unschedule(kMainKey);
    unschedule(kSideKey);
    unschedule(kMissileKey);
}

// The main gun answers for all three weapons, as its timer is the one started without a condition.
bool BulletShooter::isShootingRoleBullet() const { return isScheduled(kMainKey); }

void BulletShooter::startShootTankBullet() {
    schedule([this](float dt) { shootTankBullet(dt); }, 1.0f, kTankKey);
}

void BulletShooter::stopShootTankBullet() { unschedule(kTankKey); }

Vec2 BulletShooter::carPos() const {
    return getFightLayer() ? getFightLayer()->getRoleCarConvertPos() : Vec2();
}

Bullet* BulletShooter::fire(int id, int attack, const Vec2& pos, const Vec2& velocity) {
    // The battle is used without a test here, so each caller checks for it first.
    Bullet* b = getFightLayer()->getBullet();
    b->initBullet(id, attack, kPlayerSide, kUpperLayer);
    b->setPosition(pos);
    getFightLayer()->addBullet(b);
    b->setBulletMoveSpeed(velocity);
    return b;
}

void BulletShooter::shootRoleMainBullet(float) {
    if (!getFightLayer()) return;
    const Vec2 p = carPos();
    const int count = m_mainBulletCount + m_extraBulletCount;
    // The row starts at -6, -11 or -23 for one, two or more main bullets and is spaced by 18.
    // Extra bullets move it 9 to the left: two bullets and one extra stand at -20, -2 and 16 from
    // the car.
    const float firstX = m_mainBulletCount <= 1 ? -6.f : (m_mainBulletCount == 2 ? -11.f : -23.f);
    const float shift = m_extraBulletCount != 0 ? -9.f : 0.f;
    for (int i = 0; i < count; ++i)
        fire(m_mainBulletId, m_mainAttack + m_extraMainAttack,
             Vec2(p.x + firstX + 18.f * float(i) + shift, p.y + 120.f), Vec2(0, float(m_mainBulletSpeed)));
    GameSound::getInstance()->playEffect(kShootSound);
}

void BulletShooter::shootRoleSideBullet(float) {
    if (!getFightLayer() || m_sideGrade <= 0) return;
    const Vec2 p = carPos();
    static const Vec2 kOffsets[3] = {Vec2(-70, 56), Vec2(-73, 51), Vec2(-82, 53)};
    // Grades above 3 reuse the third offset but still fire one pair per grade. The return above
    // for grades of 0 or less keeps the index from going below 0.
    const Vec2 off = kOffsets[std::min(m_sideGrade, 3) - 1];
    for (int i = 0; i < m_sideGrade; ++i) {
        const float fi = float(i);
        // The grade also serves as the bullet id. Each further pair starts 18 points closer to the
        // car and 4 higher: at grade 2 the left bullets start at (-73, 51) and (-55, 55).
        Bullet* left = fire(m_sideGrade, m_sideAttack, Vec2(p.x + off.x + 18.f * fi, p.y + off.y + 4.f * fi),
                            Vec2(-6, 13));
        // A velocity of (-6, 13) leans about 25 degrees from upright, so the picture points along
        // its flight.
        left->setRotation(-25.f);
        Bullet* right = fire(m_sideGrade, m_sideAttack, Vec2(p.x - off.x - 18.f * fi, p.y + off.y + 4.f * fi),
                             Vec2(6, 13));
        right->setRotation(25.f);
    }
}

void BulletShooter::shootRoleMissile(float) {
    if (!getFightLayer() || m_missileAttack <= 0) return;
    const Vec2 p = carPos();
    for (float dx : {-57.f, 61.f}) {
        Bullet* b = fire(4, m_missileAttack, Vec2(p.x + dx, p.y + 50.f), Vec2(0, float(m_missileSpeed)));
        b->addMissileFlame(1, 1.0f, 0, Vec2(0, -7));
    }
}

void BulletShooter::shootTankBullet(float) {
    if (!getFightLayer()) return;
    if (RoleCar* car = getFightLayer()->getRole()) car->playTankShootAnimation();
    const Vec2 p = carPos();
    // The shell takes its attack and speed from the main gun's data, 1.3 times as fast: 20 becomes
    // 26 points a frame.
    Bullet* b = fire(Bullet::kTankShellId, m_mainAttack, Vec2(p.x + 4.f, p.y + 200.f),
                     Vec2(0, float(m_mainBulletSpeed) * 1.3f));
    b->setIsMissile(true);
}

void BulletShooter::shootGunBullet(int angle) {
    if (!getFightLayer()) return;
    const Vec2 p = carPos();
    const Vec2 pivot(p.x, p.y + 20.f);
    const Vec2 muzzle = GameMath::getRotatePosition(Vec2(p.x, p.y + 80.f), pivot, float(-angle) * 0.017453292f);
    // Angle 0 fires straight up and 90 to the right. At 30 degrees and speed 20 the direction is
    // 60 degrees and the velocity about (10, 17.3).
    const float dir = (90.f - float(angle)) * 0.017453292f;
    const float s = float(m_mainBulletSpeed);
    Bullet* b = fire(5, m_mainAttack, muzzle, Vec2(std::cos(dir) * s, std::sin(dir) * s));
    b->setRotation(float(angle));
}
