#pragma once
// A long flame jet from a boss's nozzle: 50 points wide and 900 long below its origin, turning
// with the node's rotation, tested against the car's oriented box every frame. The car burns
// while it is inside. Its creator places it, turns it and removes it.
#include "battle/MyOBB.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <array>

class FightLayer;
class RoleCar;

class Fire : public eng::Node {
public:
    static constexpr float kHalfWidth = 25.f;
    static constexpr float kLength = 900.f;
    /// Where the flame particles leave, below the origin.
    static constexpr float kParticleY = -150.f;

    static Fire* create(FightLayer* fight) { return eng::createWithInit<Fire>(fight); }
    bool init(FightLayer* fight);

    void setFireAttack(int attack) { m_attack = attack; }
    int getFireAttack() const { return m_attack; }
    /// The target; starts the per-frame hit test.
    void setRole(RoleCar* role);
    /// The flame's four corners in screen coordinates: (-25, -900), (25, -900), (25, 0),
    /// (-25, 0) of its own space.
    std::array<eng::Vec2, 4> getFireData();
    MyOBB& getFireObb() { return m_obb; }

    /// The hit test (runs every frame after setRole).
    void update(float dt) override;
    /// A flame taken away lets the car stop burning.
    void onExit() override;
    bool isTesting() const { return m_testing; }

private:
    FightLayer* m_fight = nullptr; ///< not owned
    RoleCar* m_role = nullptr;     ///< not owned
    int m_attack = 0;
    bool m_testing = false;
    MyOBB m_obb;
};
