#pragma once
// Who hits whom in a battle. The battle layer runs the checks every frame in a fixed order;
// each compares the rectangles the objects supply and calls the objects' damage entries, and
// the objects decide what a hit does to them.
//
// Every list is walked from its last element to its first and the index is checked against
// the list's current size before each use: a hit may remove its object (or, through a blast,
// several others) from the very list being walked, and nothing may be skipped or read twice.
#include "engine/Types.h"
#include "gamedata/GameIds.h"

namespace eng { class Node; }

#include <vector>

class FightLayer;
class RoleCar;
class Bullet;
class Enemy;
class Item;
class Obstacle;
class Boss;
class LittleBoss;
class Wingman;
class BattleFx;

class FightLogicLayer {
public:
    /// Damage that destroys outright: ramming, chainsaw, blasts, an obstacle against the car.
    static constexpr int kKillDamage = 99999;
    static constexpr int kTankShellId = 31;
    static constexpr int kChainsawWingmanId = WingmanId::kChainsaw;
    /// Squared radius of the tanker's blast (400 points).
    static constexpr float kTankerBlastRadius2 = 160000.f;
    static constexpr float kBeamWidth = 30.f;
    static constexpr float kBeamHeight = 1280.f;
    /// Where the beam ends when it hits nothing (battle-layer space).
    static constexpr float kBeamEndX = 0.f, kBeamEndY = 1380.f;

    void setFightLayer(FightLayer* layer) { m_fightLayer = layer; }
    FightLayer* getFightLayer() const { return m_fightLayer; }

    void checkRoleBulletHitEnemy(std::vector<Bullet*>& roleBullets, std::vector<Enemy*>& enemies);
    void checkChainsawHitEnemy(RoleCar* car, std::vector<Enemy*>& enemies);
    /// `rect` is in the battle layer's space, where the wingmen fly; the enemies are compared in
    /// their own (panned) object layer.
    void chainsawHitEnemy(const eng::Rect& rect, std::vector<Enemy*>& enemies);
    /// The enemy bullets are not consulted (the car rams enemies only).
    void checkRoleHitEnemy(RoleCar* car, std::vector<Enemy*>& enemies, std::vector<Bullet*>& enemyBullets);
    void checkRoleHitItem(RoleCar* car, std::vector<Item*>& items);
    void checkEnemyBulletHitRole(RoleCar* car, std::vector<Bullet*>& enemyBullets);
    void checkRoleHitObstacle(RoleCar* car, std::vector<Obstacle*>& obstacles);
    void checkBossBeHit(Boss* boss, std::vector<Bullet*>& roleBullets);
    void checkLittleBossBeHit(LittleBoss* littleBoss, std::vector<Bullet*>& roleBullets);
    void checkDetectedItem(RoleCar* car, std::vector<Item*>& items);

    // ---- area effects ----
    /// A dying tanker at `point` (object-layer space) destroys every hit-enabled enemy within
    /// 400 points, itself excluded by being dead already.
    void tankerBoom(const eng::Vec2& point, std::vector<Enemy*>& enemies);
    /// The tank shell bursts: every hit-enabled enemy is destroyed, every obstacle smashed.
    void tankBulletBoom(std::vector<Enemy*>& enemies, std::vector<Obstacle*>& obstacles);
    /// The beam rectangle of a laser wingman whose position is `p` (battle-layer space).
    static eng::Rect beamRect(const eng::Vec2& p);
    /// One frame of a beam: the lowest hit-enabled enemy in it is hit, else the little boss,
    /// then the boss. Returns where the beam ends (battle-layer space for a hostile hit,
    /// (0, 1380) when nothing stops it).
    eng::Vec2 laserHit(const eng::Rect& beam, int attack, std::vector<Enemy*>& enemies, LittleBoss* littleBoss,
                       Boss* boss);
    /// The wingman's beam against the battle layer's hostiles; cuts the beam where it hits.
    void checkWingmanLaserHit(Wingman* wingman);

private:
    /// The battle's effects, if there is a battle.
    BattleFx* fx() const;
    /// Shows the weapons a hit broke off `boss` and its end, from its state before the hit.
    void showBossDamage(Boss* boss, int liveBefore, bool deadBefore);
    /// A battle-layer rectangle in the space of `layer` (a child layer of the battle; only
    /// panned, never scaled against it). Unchanged without a battle or a layer.
    eng::Rect intoLayer(const eng::Rect& r, eng::Node* layer) const;
    /// A point of `layer` in the battle layer's space.
    eng::Vec2 outOfLayer(eng::Node* layer, const eng::Vec2& p) const;

    FightLayer* m_fightLayer = nullptr;
};
