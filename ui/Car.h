#pragma once
// A car as the prepare screen shows it: the body with the weapons the technologies give it.
// Owned cars wear their weapons and follow upgrades with short animations; a locked car is a
// bare body until it is bought.
#include "engine/Node.h"

namespace eng {
class Sprite;
}

class Car : public eng::Node {
public:
    static constexpr float kBodyY = -90;
    static Car* create(int carId) { return eng::createWithInit<Car>(carId); }
    virtual bool init(int carId);

    /// Weapons placed without animation, recording the levels shown.
    void initMainWeapon();
    void initSideWeapon();
    void initMissile();
    /// Weapons arriving with their animations.
    void showMainWeapon();
    void showSideWeapon();
    void showMissile();

    /// Bought: the weapons arrive and the car shakes.
    void unlockCar();
    /// The side-weapon technology was unlocked: the guns slide in.
    void unlockSideWeapon();
    /// Follow an upgrade, if the picture it gives is above the one shown.
    void upMainWeapon();
    void upSideWeapon();
    void shake();

    bool isLocked() const { return m_locked; }
    void setIsLocked(bool locked) { m_locked = locked; }

    int getCarId() const { return m_carId; }
    int getMainWeaponLevel() const { return m_mainWeaponLv; }
    int getSideWeaponLevel() const { return m_sideWeaponLv; }
    eng::Sprite* getBody() const { return m_body; }
    eng::Sprite* getMainWeapon() const { return m_mainWeapon; }
    eng::Sprite* getLeftSideWeapon() const { return m_leftSideWeapon; }
    eng::Sprite* getRightSideWeapon() const { return m_rightSideWeapon; }
    /// Missile launchers shown (0 or 2).
    int getMissileCount() const;

private:
    using eng::Node::init;
    eng::Sprite* ensureMainWeapon(int level);
    void ensureSideWeapons(int grade);
    void ensureMissiles();
    void shakeLater();

    int m_carId = 0;
    int m_mainWeaponLv = 0;
    int m_sideWeaponLv = 0;
    bool m_locked = false;
    eng::Sprite* m_body = nullptr;
    eng::Sprite* m_mainWeapon = nullptr;
    eng::Sprite* m_leftSideWeapon = nullptr;
    eng::Sprite* m_rightSideWeapon = nullptr;
    eng::Sprite* m_missiles[2] = {nullptr, nullptr};
};
