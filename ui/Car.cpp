/*
 * Draws a car as a body sprite with weapon sprites attached to it, following the levels in
 * TecDataManager. The ensure methods create a sprite on first use and reuse it later; the init
 * methods place weapons at rest, while the show methods add an arrival animation on top. Both
 * record the main and side levels shown, and the up methods compare against those to decide
 * whether anything has to change. The locked flag is only stored here, so the caller chooses which
 * methods to call for a locked car.
 */
#include "ui/Car.h"

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "gamedata/TecDataManager.h"

#include <cstdio>
#include <string>

using namespace eng;

namespace {
constexpr int kMissileTec = 2006;
const Vec2 kMainWeaponPos(60, 170);
const Vec2 kLeftSidePos(13, 110);
const Vec2 kRightSidePos(111, 110);
// The side guns slide in from this far outside their mounts.
constexpr float kSideSlide = 100;
const Vec2 kMissilePos[2] = {Vec2(5, 72), Vec2(119, 72)};

// Puts one number into a picture name; a result longer than 95 characters would be cut to fit the
// buffer.
std::string frameName(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Arrives big and settles to `to` in 0.1 s.
void popIn(Sprite* s, float to) {
    s->setScale(2);
    s->runAction(ScaleTo::create(0.1f, to));
}
} // namespace

bool Car::init(int carId) {
    if (!Node::init()) return false;
    m_carId = carId;
    m_body = Sprite::createWithSpriteFrameName(frameName("ui_and_fight_common/car_%d.png", carId));
    // Anchored at the middle of its bottom edge, so the body stands on kBodyY whatever its
    // picture's height.
    m_body->setAnchorPoint(Vec2(0.5f, 0));
    m_body->setPosition(0, kBodyY);
    addChild(m_body);
    return true;
}

// Creates the weapon once and afterwards only swaps its picture. Scale and running actions are
// left alone, so each caller sets the scale it needs.
Sprite* Car::ensureMainWeapon(int level) {
    const std::string name = frameName("ui_and_fight_common/main_armament_%d.png", level);
    if (!m_mainWeapon) {
        m_mainWeapon = Sprite::createWithSpriteFrameName(name);
        m_body->addChild(m_mainWeapon);
    } else {
        m_mainWeapon->setSpriteFrame(name);
    }
    m_mainWeapon->setPosition(kMainWeaponPos);
    m_mainWeapon->setVisible(true);
    return m_mainWeapon;
}

void Car::ensureSideWeapons(int grade) {
    const std::string left = frameName("ui_and_fight_common/left_side_gun_%d.png", grade);
    const std::string right = frameName("ui_and_fight_common/right_side_gun_%d.png", grade);
    // The two guns are created together, so testing the left one answers for both.
    if (!m_leftSideWeapon) {
        m_leftSideWeapon = Sprite::createWithSpriteFrameName(left);
        m_rightSideWeapon = Sprite::createWithSpriteFrameName(right);
        m_body->addChild(m_leftSideWeapon);
        m_body->addChild(m_rightSideWeapon);
    } else {
        m_leftSideWeapon->setSpriteFrame(left);
        m_rightSideWeapon->setSpriteFrame(right);
    }
    m_leftSideWeapon->setPosition(kLeftSidePos);
    m_rightSideWeapon->setPosition(kRightSidePos);
    m_leftSideWeapon->setVisible(true);
    m_rightSideWeapon->setVisible(true);
}

void Car::ensureMissiles() {
    for (int i = 0; i < 2; ++i) {
        // A launcher that exists is kept as it is, which makes repeated calls harmless.
        if (m_missiles[i]) continue;
        m_missiles[i] = Sprite::createWithSpriteFrameName("ui_and_fight_common/mission_shooter.png");
        m_missiles[i]->setPosition(kMissilePos[i]);
        m_missiles[i]->setFlippedX(i == 1);
        m_body->addChild(m_missiles[i]);
    }
}

int Car::getMissileCount() const { return (m_missiles[0] ? 1 : 0) + (m_missiles[1] ? 1 : 0); }

void Car::initMainWeapon() {
    m_mainWeaponLv = TecDataManager::getInstance()->getMainWeaponLv();
    ensureMainWeapon(m_mainWeaponLv)->setScale(1);
}

void Car::initSideWeapon() {
    m_sideWeaponLv = TecDataManager::getInstance()->getSideWeaponLv();
    // Level 0 means no side guns, yet it has been recorded, so the first real level counts as a
    // rise in upSideWeapon.
    if (m_sideWeaponLv <= 0) return;
    ensureSideWeapons(m_sideWeaponLv);
}

void Car::initMissile() {
    // Here only a negative level means no missiles; level 0 already shows them, unlike the side
    // guns.
    if (TecDataManager::getInstance()->getTecLv(kMissileTec) < 0) return;
    ensureMissiles();
    for (Sprite* m : m_missiles) m->setScale(0.8f);
}

void Car::showMainWeapon() {
    m_mainWeaponLv = TecDataManager::getInstance()->getMainWeaponLv();
    popIn(ensureMainWeapon(m_mainWeaponLv), 1);
}

void Car::showSideWeapon() {
    m_sideWeaponLv = TecDataManager::getInstance()->getSideWeaponLv();
    if (m_sideWeaponLv <= 0) return;
    ensureSideWeapons(m_sideWeaponLv);
    // A slide still running would add its remaining movement to the new one and carry the guns
    // past their mounts.
    m_leftSideWeapon->stopAllActions();
    m_rightSideWeapon->stopAllActions();
    // The left gun starts at x 13 - 100 = -87 and the right one at 111 + 100 = 211; the moves
    // below bring them back to 13 and 111.
    m_leftSideWeapon->setPosition(kLeftSidePos - Vec2(kSideSlide, 0));
    m_rightSideWeapon->setPosition(kRightSidePos + Vec2(kSideSlide, 0));
    m_leftSideWeapon->runAction(MoveBy::create(0.1f, Vec2(kSideSlide, 0)));
    m_rightSideWeapon->runAction(MoveBy::create(0.1f, Vec2(-kSideSlide, 0)));
}

void Car::showMissile() {
    if (TecDataManager::getInstance()->getTecLv(kMissileTec) < 0) return;
    ensureMissiles();
    for (Sprite* m : m_missiles) popIn(m, 1);
}

// The wait matches the 0.1 s that weapons take to pop or slide in, so the car shakes as they land.
void Car::shakeLater() {
    runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] { shake(); })}));
}

void Car::unlockCar() {
    m_locked = false;
    showMainWeapon();
    showSideWeapon();
    showMissile();
    shakeLater();
}

void Car::unlockSideWeapon() {
    showSideWeapon();
    shakeLater();
}

void Car::upMainWeapon() {
    const int level = TecDataManager::getInstance()->getMainWeaponLv();
    if (level <= m_mainWeaponLv) return;
    // Recorded before the animation starts, so a repeated call at the same level does not restart
    // it.
    m_mainWeaponLv = level;
    if (!m_mainWeapon) {
        popIn(ensureMainWeapon(level), 1);
        shakeLater();
        return;
    }
    // The old weapon flies off the top, the new one drops onto the mount.
    Sprite* weapon = m_mainWeapon;
    // An upgrade may arrive while the previous one is still flying. The relative move below needs
    // a weapon that is back on its mount at normal size.
    weapon->stopAllActions();
    weapon->setPosition(kMainWeaponPos);
    weapon->setScale(1);
    weapon->runAction(Sequence::create({
        MoveBy::create(0.2f, Vec2(0, 200)),
        CallFunc::create([weapon, level] {
            // The same sprite plays both weapons: after 0.2 s, at the top of its flight, it takes
            // the new picture, returns to the mount at double size and shrinks to fit.
            weapon->setSpriteFrame(frameName("ui_and_fight_common/main_armament_%d.png", level));
            weapon->setPosition(kMainWeaponPos);
            weapon->setScale(2);
        }),
        ScaleTo::create(0.1f, 1),
        CallFunc::create([this] { shake(); }),
    }));
}

void Car::upSideWeapon() {
    const int level = TecDataManager::getInstance()->getSideWeaponLv();
    if (level <= m_sideWeaponLv) return;
    showSideWeapon();
    shakeLater();
}

// The two moves cancel out, so after two rounds, 0.2 s in all, the car is back where it began.
void Car::shake() {
    auto* down = MoveBy::create(0.05f, Vec2(10, -20));
    auto* back = MoveBy::create(0.05f, Vec2(-10, 20));
    runAction(Repeat::create(Sequence::create({down, back}), 2));
}
