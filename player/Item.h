#pragma once
// A pickup on the road: coins (3001..3003), the diamond (3004), the power-ups (3005..3011) and
// the lucky coin (3012). Pooled by the battle layer; lives in its object layer and moves in
// object-layer points per frame. Coins and diamonds burst out, curve and then fall; power-ups
// drift diagonally and bounce off the road's edges. Once an item has a target (the magnet, or
// a boss drop that has fallen to mid-screen) it homes in on the car until the collision rules
// collect it. What picking one up does is the battle layer's (FightLayer::roleHitItem).
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "gamedata/GameIds.h"

namespace eng { class Sprite; }
class RoleCar;

class Item : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr int kFirstMoneyId = ItemId::kSmallCoin;
    static constexpr int kDiamondId = ItemId::kDiamond;   ///< the last id that bursts like a coin
    static constexpr int kFirstPowerUpId = ItemId::kMagnet;
    static constexpr float kWidth = 100.f, kHeight = 100.f;
    static constexpr float kRoadLeft = 0.f, kRoadRight = 720.f;
    /// Auto-collected items start homing once they are this low.
    static constexpr float kCollectY = 640.f;
    static constexpr float kSlowFactor = 0.05f;

    /// Where the item is in its flight (tests and the benchmark read it).
    enum class Phase { Idle, Burst, Curve, Fall, Drift, Home };

    static Item* create(FightLayer* battle) { return createInBattle<Item>(battle); }
    bool init() override;
    /// Re-arms the item as `id`: its picture, no target, auto-collect cleared.
    void initItem(int id);
    /// Starts the flight. `left`: dropped right of the screen's centre, so it drifts left.
    void setItemMoveDir(bool left);
    /// Starts a coin's or diamond's burst towards `angleDeg` degrees.
    void setMoneyMoveInfo(float angleDeg);

    /// The magnet found this item: it homes in on `car` from now on.
    void setTarget(RoleCar* car);
    bool beDetected() const { return m_target != nullptr; }
    /// Auto-collect: fly to the car once fallen to y 640 (everything a boss drops).
    void setIsDetected(bool on) { m_autoCollect = on; }
    bool isAutoCollect() const { return m_autoCollect; }

    eng::Rect getItemRect();
    eng::Size getItemSize() const { return m_size; }
    int getItemId() const { return m_itemId; }
    /// Pause and resume every action and step of the item (the car died / was revived).
    void stopMove();
    void startMove();
    /// Pool reset.
    void unused();

    void update(float dt) override;

    // ---- state, for tests and the benchmark ----
    Phase getPhase() const { return m_phase; }
    float getAngle() const { return m_angle; }
    float getAngleDrift() const { return m_angleDrift; }
    eng::Vec2 getVelocity() const { return m_velocity; }
    eng::Sprite* getSprite() const { return m_sprite; }

private:
    bool isMoney() const { return ItemId::isMoney(m_itemId); }
    void burstArrived();
    void burstStep(float dt);
    void spinStep(float dt);
    void curveStep(float k);
    void fallStep(float k);
    void driftStep(float k);
    void homeStep(bool slow);
    void startHoming();
    void ensureUpdate();
    void stopEverything();
    void leaveBattle();
    eng::Vec2 targetPosition() const;
    /// The car of this item's battle, if it has one.
    RoleCar* battleCar() const;

    int m_itemId = kFirstMoneyId;
    float m_angle = 0;
    float m_angleDrift = 0;
    bool m_autoCollect = false;
    RoleCar* m_target = nullptr;
    eng::Sprite* m_sprite = nullptr;
    eng::Size m_size{kWidth, kHeight};
    eng::Vec2 m_velocity;
    eng::Rect m_rect{0, 0, kWidth, kHeight};
    Phase m_phase = Phase::Idle;
    bool m_updateOn = false;
    float m_spinRate = 0;      ///< degrees per second of the coin's spin (negative: anticlockwise)
    eng::Vec2 m_burstFrom, m_burstTo;
    float m_burstTime = 0;
};
