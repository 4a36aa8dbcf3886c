#pragma once
// The picture of a weapon mounted on the car, with its recoil and muzzle flashes.
#include "engine/Node.h"

#include <vector>

namespace eng { class Sprite; }

class Weapon : public eng::Node {
public:
    static Weapon* create() { return eng::createWithInit<Weapon>(); }
    bool init() override;
    ~Weapon() override;
    /// Main weapon picture 1..4 with one muzzle flash per bullet of a volley.
    void initMainWeapon(int picture, int bulletsPerVolley);
    /// Side gun of grade 1..3 on side 1 (left) or 2 (right, mirrored).
    void initSideWeapon(int grade, int side);
    /// Recoil forever and flickering flashes.
    void playShootEffect();
    /// Back to rest: base y, flashes hidden.
    void stopShootEffect();

    float getBaseY() const { return m_baseY; }
    const std::vector<eng::Sprite*>& getShootEffects() const { return m_shootEffects; }
    bool isShooting() const { return m_shooting; }

private:
    eng::Sprite* addFlash(const eng::Vec2& pos);
    void toggleFlashes(float dt);

    float m_baseY = 0;
    std::vector<eng::Sprite*> m_shootEffects;  ///< retained
    bool m_shooting = false;
};
