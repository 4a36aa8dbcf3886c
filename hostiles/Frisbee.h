#pragma once
// A spinning disc that boss 5004 throws along a curve down the road. It hurts the car on every
// frame it overlaps it and is not used up by a hit. The battle hands discs out
// (FightLayer::getFrisbee), keeps them in its disc list while they fly (addFrisbee) and takes
// each back at the end of its 2 s flight (removeFrisbee).
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace eng { class Sprite; }
class RoleCar;

class Frisbee : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr float kSize = 70.f;
    static constexpr float kFlightSeconds = 2.f;
    static constexpr float kSpinPerSecond = 1440.f;

    static Frisbee* create(FightLayer* battle) { return createInBattle<Frisbee>(battle); }
    bool init() override;

    void setFrisbeeAttack(int attack) { m_attack = attack; }
    int getFrisbeeAttack() const { return m_attack; }
    /// The target; starts the per-frame hit test.
    void setRole(RoleCar* role);
    /// 70 x 70 centred on the position, in the parent's space.
    eng::Rect getFrisbeeRect();
    /// Path 1 curves out to the left and ends at (420, -100) spinning counter-clockwise; path 2
    /// mirrors it to (300, -100) spinning clockwise. Other paths do nothing.
    void move(int path);
    /// Back to the pool: no target, no flight, no spin.
    void unused();

    void update(float dt) override;
    void cleanup() override;
    bool isTesting() const { return m_testing; }
    eng::Sprite* getSprite() const { return m_sprite; }

private:
    RoleCar* m_role = nullptr; ///< not owned
    int m_attack = 0;
    bool m_testing = false;
    bool m_updateScheduled = false;
    eng::Sprite* m_sprite = nullptr;
    eng::Rect m_rect;
};
