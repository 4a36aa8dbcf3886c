#pragma once
// The battle: a layer that owns the car, the road, the drawing layers of every battle object,
// the lists of live objects and the pools of idle ones. Every battle object is given its battle
// layer when it is made (BattleObject) and goes through it to add or remove itself, to find the
// car or to drop loot. getInstance() is the battle of the running battle scene, for the shell,
// the bot and tests.
//
// Ownership: each pool (NodePool) holds one reference to every object it made, live or idle,
// until the battle ends. The live lists hold plain pointers, keep insertion order, and removal
// keeps the order of the rest. Pools are last in, first out, never shrink and are not filled
// ahead of need.
//
// What the battle layer calls on the objects it keeps (their classes live in hostiles/ and
// player/; they must offer at least this):
//   Bullet:   create(FightLayer*), getBulletType() (1 = player side), getBulletZorder()
//             (1 = lower layer), unused(), stopMove(), startMove()
//   Enemy:    create(FightLayer*), getEnemySkinId() (303 = missile, drawn above the others),
//             unused(), stopMove(), startMove(), hitEnable(), beHit(int) -> remaining hp
//   Item:     create(FightLayer*), initItem(int), unused(), setItemMoveDir(bool),
//             setMoneyMoveInfo(float), setIsDetected(bool), stopMove(), startMove()
//   Obstacle: create(FightLayer*), unused(), stopMove(), startMove()
//   Decorate: create(FightLayer*), stopMove(), startMove()
//   Frisbee:  create(FightLayer*), setRole(RoleCar*), unused()
//   Laser, Fire: create(FightLayer*), initLaser(int) / initFire(), unused()
//   LittleBoss, Boss: isDie(), move()
//   FightLogicLayer: setFightLayer(FightLayer*) and the checks named in update()
//   CreateEnemyCtr:  setFightLayer(FightLayer*), creatEnemy(), isCreateOver(), getTotalDis(),
//                    changeEndlessData()
// A new pooled kind derives from Pooled and BattleObject and gets a NodePool member here whose
// factory passes `this` to its create().
#include "common/NodePool.h"
#include "engine/Scene.h"
#include "engine/Types.h"
#include "gamedata/GameIds.h"

#include <memory>
#include <vector>

namespace eng {
class Touch;
class EventListenerTouchOneByOne;
}

class RoleCar;
class GameBgLayer;
class FightMenuLayer;
class FightLogicLayer;
class CreateEnemyCtr;
class Bullet;
class Enemy;
class Item;
class Obstacle;
class Decorate;
class Frisbee;
class Laser;
class Fire;
class LittleBoss;
class Boss;
class Wingman;
class ScoreLabel;
class BattleFx;

class FightLayer : public eng::Layer {
public:
    // Depths inside the child layers.
    static constexpr int kDecorateZ = 5000;
    static constexpr int kObstacleZ = 6000;
    static constexpr int kEnemyZ = 7000;
    static constexpr int kMissileEnemyZ = 7500;   ///< enemy skin 303
    static constexpr int kItemZ = 10000;
    static constexpr int kBossZ = 11000;
    static constexpr int kReallyDecorateZ = 12000;
    static constexpr int kScoreLabelZ = 10000;    ///< in the battle layer itself
    static constexpr int kMissileSkinId = EnemySkin::kMissile;
    static constexpr float kDragMinX = 70.f;
    static constexpr float kDragMaxX = 650.f;
    /// The car leans at most this many degrees, however fast the finger flicks.
    static constexpr float kMaxLean = 20.f;
    static constexpr float kRunTimeScale = 1.0f;
    static constexpr float kLiftedTimeScale = 0.01f;
    static constexpr float kRelifeTimeScale = 0.1f;

    // ---- lifecycle and wiring ----
    FightLayer();
    /// The battle layer, built (init) on first use; a fresh one after the last left the stage.
    /// For the shell, the bot and tests: battle objects use the battle they were made in.
    static FightLayer* getInstance();
    /// True while a battle layer exists (does not create one).
    static bool hasInstance();
    /// Ends the battle layer now (tests and tools; the battle scene lets it leave the stage).
    static void destroyInstance();
    bool init() override;
    void initData();
    void setMenuLayer(FightMenuLayer* layer);
    FightMenuLayer* getMenuLayer() const { return m_menuLayer; }
    /// Leaving the stage releases the pools, removes every child, destroys the spawner and
    /// forgets the singleton.
    void onExit() override;
    /// Runs the collision rules in their fixed order.
    void update(float dt) override;

    // ---- pools: an idle object (not reset; the caller re-initialises it) or a new one ----
    Bullet* getBullet();
    Enemy* getEnemy();
    Item* getItem();
    Obstacle* getObstacle();
    Decorate* getDecorate();
    ScoreLabel* getScoreLabel();
    Frisbee* getFrisbee();
    /// A beam of `kind` (1..4), charged and hidden; null for another kind.
    Laser* getLaser(int kind);
    Fire* getFire();

    // ---- add and remove ----
    void addBullet(Bullet* bullet);
    void removeBullet(Bullet* bullet);
    void addEnemy(Enemy* enemy);
    void removeEnemy(Enemy* enemy);
    void addObstacle(Obstacle* o);
    void removeObstacle(Obstacle* o);
    void addDecorate(Decorate* d);
    void addReallyDecorate(Decorate* d);
    void removeDecorate(Decorate* d);
    void removeItem(Item* item);
    void addFrisbee(Frisbee* disc);
    void removeFrisbee(Frisbee* disc);
    /// Takes a boss's beam or flame back (detached, idle). Safe for one already taken back.
    void removeLaser(Laser* beam);
    void removeFire(Fire* flame);
    void addLittleBoss(LittleBoss* b);
    void addBoss(Boss* b);
    void littleBossDie();
    void bossDie();

    // ---- queries and small operations ----
    RoleCar* getRole() const { return m_role; }
    GameBgLayer* getBgLayer() const { return m_bgLayer; }
    eng::Vec2 getRolePos() const;
    eng::Vec2 getRoleCarConvertPos() const;
    eng::Vec2 getObjectWorldPos(const eng::Vec2& p) const;
    eng::Vec2 getObjectNodePos(const eng::Vec2& p) const;
    /// How far the road and everything on it is shifted sideways while the car is at `carX`
    /// (the view leans with the car, a sixth of its way from the middle).
    static float panOffset(float carX);
    int getFightPer() const;
    void updateRoleHp(int hp, float maxHp);
    void updateScore();
    void hideStartTip();
    void setDetectedEnable(bool on);

    // ---- battle flow ----
    void startCreateEnemy();
    void stopCreateEnemy();
    void createObject(float dt);
    void checkGameWin(float dt);
    void checkRoleIsDie(float dt);
    void stopMoveObject();
    void startMoveObject();
    void pauseGame();
    void resumeGame();
    void roleDie();
    void showRelifeLayer();
    void roleRelife();
    void gameOver();
    void roleHitItem(Item* item);
    void enemyDrop(int id, const eng::Vec2& point, bool attracted);
    void dropMoney(int id, int count, const eng::Vec2& point, bool attracted);
    void bossDrop(int moneyId, int moneyCount, int itemId, int itemCount, const eng::Vec2& point);
    /// Floats "+score" at `point` (object-layer space, where the enemy was).
    void showEnemyScore(int score, const eng::Vec2& point);
    void showBossGuide();
    void bossGuideOver();
    void tankerBoom(const eng::Vec2& point);
    void tankBulletBoom();
    void checkWingmanLaserHit(Wingman* wingman);

    // ---- touch control ----
    bool touchBegan(eng::Touch* touch);
    void touchMoved(eng::Touch* touch);
    void touchEnded(eng::Touch* touch);

    // ---- state, for the flow, the HUD, tests and the autoplayer ----
    bool isTouchHeld() const { return m_touchHeld; }
    bool isFirstTouchPending() const { return m_firstTouchPending; }
    bool isTouchControl() const { return m_touchControl; }
    void setTouchControl(bool on) { m_touchControl = on; }
    bool isItemDetection() const { return m_itemDetection; }
    bool isBattleWon() const { return m_battleWon; }
    /// Set once the battle has ended for good (win screen or result layer shown).
    bool isBattleOver() const { return m_battleOver; }

    eng::Layer* getObjectLayer() const { return m_objectLayer; }
    eng::Layer* getLowerBulletLayer() const { return m_lowerBulletLayer; }
    eng::Layer* getTopLayer() const { return m_topLayer; }
    eng::Layer* getBossLayer() const { return m_bossLayer; }
    FightLogicLayer* getLogic() const { return m_logic; }
    /// What the battle shows and plays beyond its rules (never null while the battle lives).
    BattleFx* getFx() const { return m_fx.get(); }
    CreateEnemyCtr* getSpawner() const { return m_spawner; }

    std::vector<Bullet*>& getRoleBullets() { return m_roleBullets; }
    std::vector<Bullet*>& getEnemyBullets() { return m_enemyBullets; }
    std::vector<Enemy*>& getEnemies() { return m_enemies; }
    std::vector<Item*>& getItems() { return m_items; }
    std::vector<Obstacle*>& getObstacles() { return m_obstacles; }
    std::vector<Decorate*>& getDecorates() { return m_decorates; }
    std::vector<Frisbee*>& getFrisbees() { return m_frisbees; }
    LittleBoss* getLittleBoss() const { return m_littleBoss; }
    Boss* getBoss() const { return m_boss; }

    /// Idle objects waiting in each pool.
    size_t getBulletPoolSize() const { return m_bulletPool.idleCount(); }
    size_t getEnemyPoolSize() const { return m_enemyPool.idleCount(); }
    size_t getItemPoolSize() const { return m_itemPool.idleCount(); }
    size_t getObstaclePoolSize() const { return m_obstaclePool.idleCount(); }
    size_t getDecoratePoolSize() const { return m_decoratePool.idleCount(); }
    size_t getScoreLabelPoolSize() const { return m_scoreLabelPool.idleCount(); }

    ~FightLayer() override;

private:
    // The collision rules, in the order update() runs them.
    void checkRoleBulletHitEnemy();
    void checkChainsawHitEnemy();
    void checkRoleHitEnemy();
    void checkRoleHitItem();
    void checkEnemyBulletHitRole();
    void checkRoleHitObstacle();
    void checkBossBeHit();
    void checkLittleBossBeHit();
    void checkDetectedItem();

    void panWorld(float carX);
    void releaseObjects();
    void releaseHostileObjects();
    void createLogicAndSpawner();
    void destroyLogicAndSpawner();
    bool isLittleBossDead() const;
    /// Pauses the bosses and shows the revive offer; false when no offer can be shown.
    bool openRelifeLayer();
    void clearRoadAfterRelife();
    void addItemAt(Item* item, int id, const eng::Vec2& point);
    void showWinLayer();

    RoleCar* m_role = nullptr;
    GameBgLayer* m_bgLayer = nullptr;
    eng::Layer* m_objectLayer = nullptr;
    eng::Layer* m_lowerBulletLayer = nullptr;
    eng::Layer* m_topLayer = nullptr;
    eng::Layer* m_bossLayer = nullptr;
    FightMenuLayer* m_menuLayer = nullptr;
    FightLogicLayer* m_logic = nullptr;
    CreateEnemyCtr* m_spawner = nullptr;
    std::unique_ptr<BattleFx> m_fx;

    NodePool<Bullet> m_bulletPool;
    NodePool<Enemy> m_enemyPool;
    NodePool<Item> m_itemPool;
    NodePool<Obstacle> m_obstaclePool;
    NodePool<Decorate> m_decoratePool;
    NodePool<ScoreLabel> m_scoreLabelPool;
    NodePool<Frisbee> m_frisbeePool;
    NodePool<Laser> m_laserPool;
    NodePool<Fire> m_firePool;
    std::vector<ScoreLabel*> m_flyingScoreLabels; ///< out of the pool, on screen

    std::vector<Bullet*> m_roleBullets;
    std::vector<Bullet*> m_enemyBullets;
    std::vector<Enemy*> m_enemies;
    std::vector<Item*> m_items;
    std::vector<Obstacle*> m_obstacles;
    std::vector<Decorate*> m_decorates;
    std::vector<Frisbee*> m_frisbees;
    LittleBoss* m_littleBoss = nullptr;
    Boss* m_boss = nullptr;

    bool m_touchHeld = false;
    bool m_firstTouchPending = true;
    bool m_touchControl = true;
    bool m_itemDetection = false;
    bool m_battleWon = false;
    bool m_battleOver = false;
    float m_winDelay = 0;
    int m_heldTouchId = -1;
};
