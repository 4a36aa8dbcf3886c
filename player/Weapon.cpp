/*
 * Builds a weapon from a picture sprite and muzzle flash sprites and animates it while it fires.
 * An init method lays out the sprites and notes the node's y as the rest height, so the node has
 * to be placed before that call. playShootEffect starts the recoil and the flicker, and
 * stopShootEffect ends both and returns to the noted height.
 */
#include "player/Weapon.h"

#include "engine/Action.h"
#include "engine/Sprite.h"

#include <cstdio>

using namespace eng;

namespace {
const std::string kFlashFrame = "fight_layer/shoot_effect.png";
const std::string kToggleKey = "flash";
} // namespace

bool Weapon::init() { return Node::init(); }

Weapon::~Weapon() {
    for (Sprite* s : m_shootEffects) s->release();
}

Sprite* Weapon::addFlash(const Vec2& pos) {
    Sprite* flash = Sprite::createWithSpriteFrameName(kFlashFrame);
    flash->setVisible(false);
    flash->setPosition(pos);
    addChild(flash, -1);
    // The list holds its own reference, given back in the destructor, so its pointers stay valid
    // even if the children are removed first.
    flash->retain();
    m_shootEffects.push_back(flash);
    return flash;
}

void Weapon::initMainWeapon(int picture, int n) {
    char name[80];
    std::snprintf(name, sizeof name, "ui_and_fight_common/main_armament_%d.png", picture);
    addChild(Sprite::createWithSpriteFrameName(name));
    // Flashes stand 18 apart: one at -4, two at -12 and 6, three at -21, -3 and 15.
    const float firstX = n <= 1 ? -4.f : (n == 2 ? -12.f : -21.f);
    for (int i = 0; i < n; ++i) addFlash(Vec2(firstX + 18.f * float(i), 52.f));
    m_baseY = getPositionY();
}

void Weapon::initSideWeapon(int grade, int side) {
    char name[80];
    std::snprintf(name, sizeof name, "ui_and_fight_common/left_side_gun_%d.png", grade);
    Sprite* gun = Sprite::createWithSpriteFrameName(name);
    gun->setFlippedX(side == 2);
    addChild(gun);
    const float y = grade == 3 ? 49.f : 38.f;
    Sprite* flash;
    if (side == 2) {
        flash = addFlash(Vec2(grade == 3 ? 19.f : 17.f, y));
        flash->setRotation(25.f);
    } else {
        flash = addFlash(Vec2(grade == 3 ? -19.f : -20.f, y));
        flash->setRotation(-25.f);
    }
    if (grade != 3) flash->setScale(0.7f);
    m_baseY = getPositionY();
}

void Weapon::playShootEffect() {
    stopAllActions();
    runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.1f, Vec2(0, -10)),
                                                      MoveBy::create(0.1f, Vec2(0, 10))})));
    for (Sprite* s : m_shootEffects) s->setVisible(true);
    schedule([this](float dt) { toggleFlashes(dt); }, 0.05f, kToggleKey);
    m_shooting = true;
}

void Weapon::toggleFlashes(float) {
    for (Sprite* s : m_shootEffects) s->setVisible(!s->isVisible());
}

void Weapon::stopShootEffect() {
    stopAllActions();
    // Stopping mid-recoil can leave the weapon up to 10 points low, so its y is set back
    // explicitly.
    setPositionY(m_baseY);
    unschedule(kToggleKey);
    for (Sprite* s : m_shootEffects) s->setVisible(false);
    m_shooting = false;
}
