#pragma once
// A spinning disc that boss 5004 throws along a curve down the road. It hurts the car on every
// frame it overlaps it and is not used up by a hit; the battle keeps it in its disc list
// (FightLayer::addFrisbee) until its 2 s flight ends and it asks to be taken away.
#include "engine/Node.h"
#include "engine/Types.h"

namespace eng { class Sprite; }
class FightLayer;
class RoleCar;

class Frisbee : public eng::Node {
public:
    static constexpr float kSize = 70.f;
    static constexpr float kFlightSeconds = 2.f;
    static constexpr float kSpinPerSecond = 1440.f;

    static Frisbee* create(FightLayer* fight) { return eng::createWithInit<Frisbee>(fight); }
    bool init(FightLayer* fight);

    void setFrisbeeAttack(int attack) { m_attack = attack; }
    int getFrisbeeAttack() const { return m_attack; }
    /// The target; starts the per-frame hit test.
    void setRole(RoleCar* role);
    /// 70 x 70 centred on the position, in the parent's space.
    eng::Rect getFrisbeeRect();
    /// Path 1 curves out to the left and ends at (420, -100) spinning counter-clockwise; path 2
    /// mirrors it to (300, -100) spinning clockwise. Other paths do nothing.
    void move(int path);

    void update(float dt) override;
    bool isTesting() const { return m_testing; }
    eng::Sprite* getSprite() const { return m_sprite; }

private:
    FightLayer* m_fight = nullptr; ///< not owned
    RoleCar* m_role = nullptr;     ///< not owned
    int m_attack = 0;
    bool m_testing = false;
    eng::Sprite* m_sprite = nullptr;
    eng::Rect m_rect;
};
