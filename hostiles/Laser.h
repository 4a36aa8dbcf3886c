#pragma once
// A hostile beam: charges unseen, then hangs down from its position to the bottom of the
// screen, or to the car when it meets it, and hurts the car every frame it overlaps it.
// Bosses and little bosses make them, add them to themselves (or to a turret, which then
// turns the beam with it) and remove them when the attack ends; removal stops the hit test.
#include "engine/Node.h"
#include "engine/Types.h"

namespace eng { class Sprite; }
class FightLayer;
class RoleCar;

class Laser : public eng::Node {
public:
    /// Vertical scale of a charged beam (almost nothing) and of a beam at full length.
    static constexpr float kChargedScale = 0.05f;
    static constexpr float kFullScale = 10.f;
    static constexpr float kStretchSeconds = 0.2f;

    /// A beam of kind 1..4 in `fight`; null for another kind.
    static Laser* create(int kind, FightLayer* fight);
    bool init(int kind, FightLayer* fight);

    /// Fires: the sound, the beam shows and stretches to `length` (a vertical scale) in 0.2 s.
    void shoot(float length);
    void setLaserAttack(int attack) { m_attack = attack; }
    int getLaserAttack() const { return m_attack; }
    /// The target; starts the per-frame hit test.
    void setRole(RoleCar* role);
    /// The beam's hit rectangle in the parent's space: it hangs down from the position.
    eng::Rect getLaserRect();
    /// Cuts the beam at `worldPoint` and shows the hit effect there.
    void setLaserHitHead(const eng::Vec2& worldPoint);

    /// The hit test (runs every frame after setRole).
    void update(float dt) override;

    int getKind() const { return m_kind; }
    bool isShot() const;
    bool isTesting() const { return m_testing; }
    eng::Sprite* getBeamSprite() const { return m_beam; }
    eng::Sprite* getHitSprite() const { return m_hit; }
    eng::Size getBeamSize() const { return m_size; }

private:
    FightLayer* m_fight = nullptr; ///< not owned
    RoleCar* m_role = nullptr;     ///< not owned
    int m_kind = 1;
    int m_attack = 0;
    bool m_testing = false;
    eng::Sprite* m_beam = nullptr;
    eng::Sprite* m_hit = nullptr;
    eng::Size m_size;
    eng::Rect m_rect;
};
