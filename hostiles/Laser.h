#pragma once
// A hostile beam: charges unseen, then hangs down from its position to the bottom of the
// screen, or to the car when it meets it, and hurts the car every frame it overlaps it.
// Bosses and little bosses take one from the battle (FightLayer::getLaser), add it to
// themselves (or to a turret, which then turns the beam with it) and hand it back with
// FightLayer::removeLaser when the attack ends. A beam whose owner leaves the battle goes back
// to the pool by itself.
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace eng { class Sprite; }
class RoleCar;

class Laser : public eng::Node, public Pooled, public BattleObject {
public:
    /// Vertical scale of a charged beam (almost nothing) and of a beam at full length.
    static constexpr float kChargedScale = 0.05f;
    static constexpr float kFullScale = 10.f;
    static constexpr float kStretchSeconds = 0.2f;

    static Laser* create(FightLayer* battle) { return createInBattle<Laser>(battle); }
    /// Builds the sprites (as kind 1).
    bool init() override;
    /// Dresses the beam as kind 1..4, charged and hidden; false for another kind.
    bool initLaser(int kind);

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
    /// Back to the pool: no target, no actions.
    void unused();

    /// The hit test (every frame while it has a target).
    void update(float dt) override;
    void cleanup() override;
    void onExit() override;

    int getKind() const { return m_kind; }
    bool isShot() const;
    bool isTesting() const { return m_testing; }
    eng::Sprite* getBeamSprite() const { return m_beam; }
    eng::Sprite* getHitSprite() const { return m_hit; }
    eng::Size getBeamSize() const { return m_size; }

private:
    RoleCar* m_role = nullptr; ///< not owned
    int m_kind = 0;
    int m_attack = 0;
    bool m_testing = false;
    bool m_updateScheduled = false; ///< the per-frame step stays registered between uses
    eng::Sprite* m_beam = nullptr;
    eng::Sprite* m_hit = nullptr;
    eng::Size m_size;
    eng::Rect m_rect;
};
