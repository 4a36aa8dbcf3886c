#pragma once
// A long flame jet from a boss's nozzle: 50 points wide and 900 long below its origin, turning
// with the node's rotation, tested against the car's oriented box every frame. The car burns
// while it is inside. Bosses take one from the battle (FightLayer::getFire), place and turn
// it, and hand it back with FightLayer::removeFire; one whose owner leaves the battle goes
// back to the pool by itself.
#include "battle/BattleObject.h"
#include "battle/MyOBB.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <array>

namespace eng { class ParticleSystem; }
class RoleCar;

class Fire : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr float kHalfWidth = 25.f;
    static constexpr float kLength = 900.f;
    /// Where the flame particles leave, below the origin.
    static constexpr float kParticleY = -150.f;

    static Fire* create(FightLayer* battle) { return createInBattle<Fire>(battle); }
    bool init() override;
    /// A fresh flame: no attack, no target, unturned, particles restarted.
    void initFire();

    void setFireAttack(int attack) { m_attack = attack; }
    int getFireAttack() const { return m_attack; }
    /// The target; starts the per-frame hit test.
    void setRole(RoleCar* role);
    /// The flame's four corners in screen coordinates: (-25, -900), (25, -900), (25, 0),
    /// (-25, 0) of its own space.
    std::array<eng::Vec2, 4> getFireData();
    MyOBB& getFireObb() { return m_obb; }
    /// Back to the pool: the car stops burning, no target, no actions.
    void unused();

    /// The hit test (every frame while it has a target).
    void update(float dt) override;
    void cleanup() override;
    void onExit() override;
    bool isTesting() const { return m_testing; }

private:
    RoleCar* m_role = nullptr; ///< not owned
    int m_attack = 0;
    bool m_testing = false;
    bool m_updateScheduled = false;
    MyOBB m_obb;
    std::array<eng::ParticleSystem*, 3> m_particles{};
};
