#pragma once
// Every projectile of a battle, the player's and the enemies' alike. Pooled by the battle
// layer: getBullet() hands one out, initBullet() and a movement set it flying, removeBullet()
// takes it back. Velocities are points per frame; bullets move by whole frames, so in slow
// motion (global time scale not 1) every step is scaled down instead of using dt.
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"

namespace eng { class Sprite; }

class Bullet : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr int kFlameTag = 999;
    static constexpr int kParticleHolderTag = 998;
    static constexpr int kTankShellId = 31;
    static constexpr float kTankBurstY = 960.f;
    static constexpr float kSlowFactor = 0.05f;

    static Bullet* create(FightLayer* battle) { return createInBattle<Bullet>(battle); }
    bool init() override;
    /// Re-arms a bullet for a new shot: picture, attack, side (1 player, 2 hostile) and layer
    /// (1 below the car, 2 above it). Clears the dead and missile flags.
    void initBullet(int id, int attack, int type, int zorder);
    /// Straight flight at `v` points per frame.
    void setBulletMoveSpeed(const eng::Vec2& v);
    void startMove();
    void stopMove();
    /// Flight along the bullet's nose, turning `turn` degrees per frame.
    void curveMove(int turn);
    /// Straight flight at 15 points per frame towards `target`, nose first.
    void preciseShoot(const eng::Vec2& target);
    void update(float dt) override;
    /// Leaving for good also ends the per-frame step.
    void cleanup() override;
    bool isMoving() const { return m_moving; }

    eng::Rect getBulletRect();
    void playBulletEffect(int id, int frameCount);
    void addMissileFlame(int picture, float anchorY, int rotation, const eng::Vec2& pos);
    /// A player bullet hit an enemy: explosion frames, then back to the pool.
    void playBoomEffect();
    /// The tank shell bursts.
    void tankBulletBoom();
    /// A player bullet hit a little boss: a particle burst, then back to the pool.
    void playBoomParticlesEffect();
    /// Reset on the way back into the pool.
    void unused();

    int getBulletAttack() const { return m_attack; }
    int getBulletType() const { return m_type; }
    int getBulletZorder() const { return m_zorder; }
    int getBulletId() const { return m_bulletId; }
    bool isMissile() const { return m_missile; }
    void setIsMissile(bool m) { m_missile = m; }
    bool isDie() const { return m_dead; }
    eng::Vec2 getMoveSpeed() const { return m_velocity; }
    eng::Sprite* getSprite() const { return m_sprite; }

    /// Outside these bounds a bullet leaves the battle (the limits themselves are inside).
    static bool isOutOfScreen(const eng::Vec2& p) {
        return p.x < -120.f || p.x > 900.f || p.y > 1280.f || p.y < -20.f;
    }

private:
    enum class Motion { Straight, Curve };
    void removeSelf();
    void stopOwnSteps();

    bool m_missile = false;
    bool m_dead = false;
    int m_attack = 0;
    int m_type = 1;
    int m_zorder = 2;
    int m_turnRate = 0;
    int m_bulletId = 1;
    eng::Sprite* m_sprite = nullptr;
    eng::Vec2 m_velocity;
    eng::Vec2 m_rectOffset;
    eng::Size m_size{15, 20};
    eng::Rect m_rect{0, 0, 15, 20};
    Motion m_motion = Motion::Straight;
    bool m_moving = false;           ///< the per-frame step moves the bullet
    bool m_updateScheduled = false;  ///< the per-frame step is registered with the scheduler
};
