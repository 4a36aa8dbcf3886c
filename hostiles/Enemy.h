#pragma once
// Every regular hostile vehicle of a battle. One class covers them all: the enemy id (row key
// of the enemy table) and the skin id (picture number) pick the behaviour.
//
//   ids 3001..3010   twin-gun car: fixed pair of guns, spinning light, straight volleys
//   ids 3011..3020   turret car: turret tracks the player, bursts of two aimed shots
//   skin 309         heavy turret: as the turret car with its own mount and muzzle
//   id 2010          police car: swerves into the player's lane once near
//   skin 303         missile: announced by a warning, then dives; bullets pass through it
//   skin 306         tanker: its death blasts every enemy within 400 points
//   skins 304..307   lit vehicles: a looping light skeleton
//   skin 302         money car: with a drop id of 3003 or less it bursts coins
//
// Pooled by the battle layer: getEnemy(), initEnemyData(id), optional setDrop2Id, position,
// setEnemyMoveSpeed, setExtraHp, addEnemy, move(); the battle layer's removeEnemy() calls
// unused(). Positions are in the battle's object layer (720 x 1280, y up); the road scrolls
// down at g_GameInfo.moveSpeed points per second.
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "gamedata/GameIds.h"

namespace eng {
class Sprite;
namespace ui { class LoadingBar; }
} // namespace eng

class RoleCar;

class Enemy : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr int kPoliceCarId = EnemyId::kPoliceCar;
    static constexpr int kMoneyCarSkin = EnemySkin::kMoneyCar;
    static constexpr int kMissileSkin = EnemySkin::kMissile;
    static constexpr int kTankerSkin = EnemySkin::kTanker;
    static constexpr int kHeavyTurretSkin = EnemySkin::kHeavyTurret;
    /// Child tag of the missile flame or the light skeleton (skins 303..307).
    static constexpr int kSkinChildTag = 999;
    /// Child tag of the missile's warning skeleton while it plays.
    static constexpr int kWarningTag = 998;
    /// Damage the car's ramming and the area blasts deal.
    static constexpr float kRamDamage = 99999.f;

    static Enemy* create(FightLayer* battle) { return createInBattle<Enemy>(battle); }
    ~Enemy() override;
    /// Builds the children once per pooled object.
    bool init() override;

    /// Loads every value of enemy `id` (times the current difficulty) and dresses the node.
    void initEnemyData(int id);
    void setDrop2Id(int dropId) { m_dropId = dropId; }
    /// Own forward speed, points per second; the enemy closes in at road speed minus this.
    void setEnemyMoveSpeed(int speed) { m_moveSpeed = static_cast<float>(speed); }
    /// Adds to both the current and the maximum hit points.
    void setExtraHp(int extra);

    /// Starts the entry: the warning for a missile, moveIn() for everything else.
    void move();
    void moveIn();
    void moveOut();
    /// Starts the kind's shooting pattern; enemies without guns do nothing.
    void shootBullet();
    /// Stores the target car and starts turning the turret towards it every frame.
    void setRole(RoleCar* role);

    eng::Rect getEnemyRect();
    /// Applies damage (hit points are truncated to whole numbers after each hit) and returns
    /// the hit points left. At 0 or less the enemy dies: score and kill count, explosion, drop.
    /// A dead enemy ignores further hits.
    int beHit(float damage);
    bool isDie() const { return m_dead; }
    bool hitEnable() const { return m_hitEnabled; }
    int getEnemyAtk() const { return m_attack; }
    int getEnemySkinId() const { return m_skinId; }

    /// Battle pause: every scheduled step and action of the enemy and its parts.
    void stopMove();
    void startMove();
    /// Reset for the pool (the battle layer's removeEnemy calls it).
    void unused();

    void update(float dt) override;

    // ---- state, for the battle rules and tests ----
    int getEnemyId() const { return m_enemyId; }
    int getHp() const { return m_hp; }
    float getMaxHp() const { return m_maxHp; }
    int getScore() const { return m_score; }
    int getDropId() const { return m_dropId; }
    int getBulletId() const { return m_bulletId; }
    float getMoveSpeed() const { return m_moveSpeed; }
    float getShootCD() const { return m_shootCD; }
    float getShootInterval() const { return m_shootInterval; }
    float getBoomScale() const { return m_boomScale; }
    eng::Size getSize() const { return m_size; }
    eng::Sprite* getCarSprite() const { return m_carSprite; }
    eng::Sprite* getGunSprite() const { return m_gunSprite; }
    eng::Sprite* getGunFrameSprite() const { return m_gunFrameSprite; }
    eng::Sprite* getLightSprite() const { return m_lightSprite; }
    eng::Sprite* getHealthFrame() const { return m_healthFrame; }
    eng::ui::LoadingBar* getHealthBar() const { return m_healthBar; }
    RoleCar* getTargetRole() const { return m_role; }
    /// Police swerve: sideways speed (points per frame) and the x where the swerve ends.
    float getPoliceSideSpeed() const { return m_policeSideSpeed; }
    int getPoliceTargetX() const { return m_policeTargetX; }

    static bool isTwinGunId(int id) { return EnemyId::isTwinGun(id); }
    static bool isTurretId(int id) { return EnemyId::isTurret(id); }
    static bool isSkinChildSkin(int skin) { return EnemySkin::hasSkinChild(skin); }

private:
    void setEnemyImage();
    void initGunPos();
    void initLight();

    void moveInStep(float dt);
    void moveOutStep(float dt);
    void setPoliceCarMoveInfo();
    void movePoliceCar(float dt);
    void movePoliceCarOut(float dt);
    /// Exit for an enemy that reached the bottom line: every step stops, it drives off.
    void startExit();

    void playWarning();
    void startMissileDive();
    void moveMissile(float dt);

    void shootNorBullet();
    void shootDirectBullet();
    void countShootCD(float dt);
    void rotateGunDirectToRole(float dt);
    void stopShooting();
    bool isTurretShooter() const;

    void playDieAnimation();
    void checkIsTanker();
    /// Hands the enemy back to the battle once, whichever of explosion or exit comes first.
    void leaveBattle();
    /// The car's position in this enemy's parent space (the object layer).
    eng::Vec2 getRolePosition() const;
    /// The car of this enemy's battle, if it has one.
    RoleCar* battleCar() const;
    void setSubtreePaused(eng::Node* node, bool paused);

    int m_enemyId = 0;
    int m_hp = 0;
    int m_score = 0;
    int m_skinId = 101;
    int m_dropId = 0;
    int m_attack = 0;
    int m_bulletId = 1;
    int m_shotCount = 0;   ///< shots fired in the current aimed burst
    bool m_dead = false;
    bool m_hitEnabled = true;
    bool m_leaving = false; ///< already handed back to the battle (pool guard)
    float m_maxHp = 1;
    float m_shootCD = 0;
    float m_cdElapsed = 0;  ///< seconds since the last aimed burst ended
    float m_shootInterval = 0;
    float m_boomScale = 1;
    int m_policeTargetX = 0;
    float m_policeSwerveLength = 0;
    float m_policeTravelled = 0;
    float m_policeTurnStep = 0;  ///< per-frame change of the sideways speed
    bool m_policeTurned = false;

    eng::Sprite* m_carSprite = nullptr;
    eng::Sprite* m_healthFrame = nullptr;
    eng::Sprite* m_lightSprite = nullptr;
    eng::Sprite* m_gunSprite = nullptr;
    eng::Sprite* m_gunFrameSprite = nullptr;
    eng::ui::LoadingBar* m_healthBar = nullptr;
    RoleCar* m_role = nullptr; ///< not owned
    eng::Rect m_rect{0, 0, 100, 100};
    eng::Size m_size{100, 100};
    eng::Vec2 m_rectOffset;
    float m_policeSideSpeed = 0; ///< points per frame while swerving
    /// Points per second of its own while driving; points per frame during the police swerve.
    float m_moveSpeed = 0;
};
