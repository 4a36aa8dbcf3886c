// The battle layer's dealings with the hostiles, pickups, collision rules, level script, the
// boss tutorial and the result screens.
#include "battle/FightLayer.h"

#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/Notifications.h"
#include "battle/BattleFx.h"
#include "battle/FightMenuLayer.h"
#include "battle/GameBgLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "gamedata/GameIds.h"
#include "gamedata/UserDataManager.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <string>

#include "hostiles/Enemy.h"
#include "player/Item.h"
#include "hostiles/Obstacle.h"
#include "hostiles/Decorate.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"
#include "hostiles/LittleBoss.h"
#include "hostiles/Boss.h"
#include "battle/FightLogicLayer.h"
#include "battle/CreateEnemyCtr.h"
#include "ui/RelifeLayer.h"
#include "ui/GuideLayer.h"
#include "player/Wingman.h"
#include "ui/GameWinLayer.h"
#include "ui/ChallengeResultLayer.h"
#include "ui/GameLoseLayer.h"

using namespace eng;

namespace {
// Erases at most one entry and keeps the order of the rest. An object missing from the list is
// ignored, so the remove methods can still recycle and detach it.
template <class T> void eraseFirst(std::vector<T*>& list, T* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}
const std::string kCheckGameWinKey = "checkGameWin";
} // namespace

// Empties the live lists before the pools, so no list keeps an object whose pool has been cleared.
// The bosses have no pool: their pointers are only dropped here, with nothing deleted or detached.
void FightLayer::releaseHostileObjects() {
    m_enemies.clear();
    m_items.clear();
    m_obstacles.clear();
    m_decorates.clear();
    m_enemyPool.clear();
    m_itemPool.clear();
    m_obstaclePool.clear();
    m_decoratePool.clear();
    m_frisbees.clear();
    m_frisbeePool.clear();
    m_laserPool.clear();
    m_firePool.clear();
    m_littleBoss = nullptr;
    m_boss = nullptr;
}

// This layer owns both objects as plain heap allocations. The collision wrappers and
// createObject() use them without a null check, so this must run before either does, and each call
// needs a matching destroyLogicAndSpawner().
void FightLayer::createLogicAndSpawner() {
    m_logic = new FightLogicLayer();
    m_logic->setFightLayer(this);
    m_spawner = new CreateEnemyCtr();
    m_spawner->setFightLayer(this);
}

// Resetting the pointers lets a second call do nothing, since deleting null has no effect.
void FightLayer::destroyLogicAndSpawner() {
    delete m_logic;
    delete m_spawner;
    m_logic = nullptr;
    m_spawner = nullptr;
}

// ---- the collision rules, in the order update() runs them ----

void FightLayer::checkRoleBulletHitEnemy() {
    // The lists go in by reference, not as copies, so an object removed during a check leaves the
    // walk at once.
    m_logic->checkRoleBulletHitEnemy(m_roleBullets, m_enemies);
}
void FightLayer::checkChainsawHitEnemy() {
    m_logic->checkChainsawHitEnemy(m_role, m_enemies);
}
void FightLayer::checkRoleHitEnemy() {
    m_logic->checkRoleHitEnemy(m_role, m_enemies, m_enemyBullets);
}
void FightLayer::checkRoleHitItem() {
    m_logic->checkRoleHitItem(m_role, m_items);
}
void FightLayer::checkEnemyBulletHitRole() {
    m_logic->checkEnemyBulletHitRole(m_role, m_enemyBullets);
}
void FightLayer::checkRoleHitObstacle() {
    m_logic->checkRoleHitObstacle(m_role, m_obstacles);
}
void FightLayer::checkBossBeHit() {
    m_logic->checkBossBeHit(m_boss, m_roleBullets);
}
void FightLayer::checkLittleBossBeHit() {
    m_logic->checkLittleBossBeHit(m_littleBoss, m_roleBullets);
}
void FightLayer::checkDetectedItem() {
    m_logic->checkDetectedItem(m_role, m_items);
}

bool FightLayer::isLittleBossDead() const { return m_littleBoss && m_littleBoss->isDie(); }

// ---- enemies ----
Enemy* FightLayer::getEnemy() { return m_enemyPool.acquire(); }

void FightLayer::addEnemy(Enemy* enemy) {
    m_objectLayer->addChild(enemy, enemy->getEnemySkinId() == kMissileSkinId ? kMissileEnemyZ : kEnemyZ);
    m_enemies.push_back(enemy);
}

// The live list drops the enemy before it is detached. Passing false detaches it without clean-up,
// because the same node is added again after a later acquire.
void FightLayer::removeEnemy(Enemy* enemy) {
    enemy->unused();
    eraseFirst(m_enemies, enemy);
    m_enemyPool.recycle(enemy);
    enemy->removeFromParent(false);
}

void FightLayer::tankerBoom(const Vec2& point) {
    m_logic->tankerBoom(point, m_enemies);
}

void FightLayer::tankBulletBoom() {
    m_logic->tankBulletBoom(m_enemies, m_obstacles);
}

// ---- obstacles, decorations, discs, bosses ----
Obstacle* FightLayer::getObstacle() { return m_obstaclePool.acquire(); }
void FightLayer::addObstacle(Obstacle* o) {
    m_objectLayer->addChild(o, kObstacleZ);
    m_obstacles.push_back(o);
}
void FightLayer::removeObstacle(Obstacle* o) {
    eraseFirst(m_obstacles, o);
    m_obstaclePool.recycle(o);
    o->unused();
    o->removeFromParent(false);
}

Decorate* FightLayer::getDecorate() { return m_decoratePool.acquire(); }

void FightLayer::addDecorate(Decorate* d) {
    m_objectLayer->addChild(d, kDecorateZ);
    m_decorates.push_back(d);
}
// Shares its list with addDecorate() but uses another parent. removeDecorate() serves both, as it
// detaches from whichever parent the decoration has.
void FightLayer::addReallyDecorate(Decorate* d) {
    m_topLayer->addChild(d, kReallyDecorateZ);
    m_decorates.push_back(d);
}
void FightLayer::removeDecorate(Decorate* d) {
    eraseFirst(m_decorates, d);
    m_decoratePool.recycle(d);
    d->removeFromParent(false);
}

Frisbee* FightLayer::getFrisbee() { return m_frisbeePool.acquire(); }

void FightLayer::addFrisbee(Frisbee* disc) {
    disc->setRole(m_role);
    m_frisbees.push_back(disc);
    m_topLayer->addChild(disc);
}

void FightLayer::removeFrisbee(Frisbee* disc) {
    eraseFirst(m_frisbees, disc);
    disc->unused();
    m_frisbeePool.recycle(disc);
    // Detach without clean-up: the disc keeps its scheduler slot for its next throw.
    disc->removeFromParent(false);
}

// Kinds outside 1 to 4 give null without taking a beam from the pool. A null from the pool is
// passed on too, so callers must test the result.
Laser* FightLayer::getLaser(int kind) {
    if (kind < 1 || kind > 4) return nullptr;
    Laser* beam = m_laserPool.acquire();
    if (beam) beam->initLaser(kind);
    return beam;
}

void FightLayer::removeLaser(Laser* beam) {
    // A beam that already reports itself idle is left alone, so that it is not recycled twice.
    // removeFire() has the same guard.
    if (!beam || beam->isPoolIdle()) return;
    beam->unused();
    m_laserPool.recycle(beam);
    beam->removeFromParent(false);
}

Fire* FightLayer::getFire() {
    Fire* flame = m_firePool.acquire();
    if (flame) flame->initFire();
    return flame;
}

void FightLayer::removeFire(Fire* flame) {
    if (!flame || flame->isPoolIdle()) return;
    flame->unused();
    m_firePool.recycle(flame);
    flame->removeFromParent(false);
}

void FightLayer::addLittleBoss(LittleBoss* b) {
    m_bossLayer->addChild(b, kBossZ);
    m_littleBoss = b;
}
// Bosses are not pooled, so the default removeFromParent() is used instead of the false form. With
// the pointer cleared, the boss checks, pause and resume skip it. bossDie() works the same way.
void FightLayer::littleBossDie() {
    if (m_littleBoss) m_littleBoss->removeFromParent();
    m_littleBoss = nullptr;
}

void FightLayer::addBoss(Boss* b) {
    m_bossLayer->addChild(b, kBossZ);
    m_boss = b;
}
void FightLayer::bossDie() {
    if (m_boss) m_boss->removeFromParent();
    m_boss = nullptr;
}

// The bosses' beams, flames and bodies are their children: they pause with them.
void FightLayer::pauseGame() {
    if (m_littleBoss) m_littleBoss->pauseBoss();
    if (m_boss) m_boss->pauseBoss();
}

void FightLayer::resumeGame() {
    if (m_littleBoss) m_littleBoss->resumeBoss();
    if (m_boss) m_boss->resumeBoss();
}

// Enemy bullets, discs and bosses are not stopped here. A list added here needs its counterpart in
// startMoveObject(), or its objects would stay still.
void FightLayer::stopMoveObject() {
    for (Bullet* b : m_roleBullets) b->stopMove();
    for (Enemy* e : m_enemies) e->stopMove();
    for (Item* i : m_items) i->stopMove();
    for (Obstacle* o : m_obstacles) o->stopMove();
    for (Decorate* d : m_decorates) d->stopMove();
}

void FightLayer::startMoveObject() {
    for (Bullet* b : m_roleBullets) b->startMove();
    for (Enemy* e : m_enemies) e->startMove();
    for (Item* i : m_items) i->startMove();
    for (Obstacle* o : m_obstacles) o->startMove();
    for (Decorate* d : m_decorates) d->startMove();
}

void FightLayer::clearRoadAfterRelife() {
    // Enemies go through beHit(), while obstacles are simply removed. One death may take several
    // enemies from the list, so the index is tested again: if the first hit cuts 5 enemies to 2,
    // indexes 3 and 2 are passed over and 1 is hit next.
    for (size_t i = m_enemies.size(); i-- > 0;)
        if (i < m_enemies.size()) m_enemies[i]->beHit(9999999);
    for (size_t i = m_obstacles.size(); i-- > 0;)
        if (i < m_obstacles.size()) removeObstacle(m_obstacles[i]);
}

// ---- pickups ----
Item* FightLayer::getItem() { return m_itemPool.acquire(); }

void FightLayer::removeItem(Item* item) {
    eraseFirst(m_items, item);
    m_itemPool.recycle(item);
    item->unused();
    item->removeFromParent(false);
}

// `point` is in the object layer's space, since the item becomes that layer's child. Joining
// m_items is what brings it into the touch and detection checks.
void FightLayer::addItemAt(Item* item, int id, const Vec2& point) {
    item->setPosition(point);
    item->initItem(id);
    m_objectLayer->addChild(item, kItemZ);
    m_items.push_back(item);
}

void FightLayer::enemyDrop(int id, const Vec2& point, bool attracted) {
    Item* item = getItem();
    addItemAt(item, id, point);
    // The flag says which side of world x 360 the drop is on: 500 passes true, 360 or less passes
    // false. The point is converted first because the object layer is panned.
    item->setItemMoveDir(getObjectWorldPos(point).x > 360.f);
    item->setIsDetected(attracted);
}

void FightLayer::dropMoney(int id, int count, const Vec2& point, bool attracted) {
    if (count < 1) return;
    float angle = 135.f + float(Random::randomInt(-20, 20));
    for (int k = 0; k < count; ++k) {
        // The step grows with k and starts from the previous angle, so the jitter accumulates.
        // Without jitter, four coins get 135, 90, 0 and -135.
        if (k > 0) angle = angle - 45.f * float(k) + float(Random::randomInt(-20, 20));
        Item* item = getItem();
        addItemAt(item, id, point);
        item->setMoneyMoveInfo(angle);
        item->setIsDetected(attracted);
    }
}

// Everything dropped here is marked as detected from the start. One lucky coin falls on top of the
// counts passed in, even when both are zero.
void FightLayer::bossDrop(int moneyId, int moneyCount, int itemId, int itemCount, const Vec2& point) {
    dropMoney(moneyId, moneyCount, point, true);
    for (int i = 0; i < itemCount; ++i) enemyDrop(itemId, point, true);
    enemyDrop(ItemId::kLuckyCoin, point, true);
}

void FightLayer::checkWingmanLaserHit(Wingman* wingman) {
    m_logic->checkWingmanLaserHit(wingman);
}

// ---- pickups: what touching one does ----
void FightLayer::roleHitItem(Item* item) {
    static const std::string kMoney = "sound/get_money.mp3";
    static const std::string kDiamond = "sound/get_diamond.mp3";
    static const std::string kItem = "sound/get_item.mp3";
    static const std::string kUpItem = "sound/get_up_item.mp3";
    static const std::string kSprint = "sound/sprint.mp3";
    const int id = item->getItemId();
    const int value = UserDataManager::getInstance()->getItemData(id);
    const std::string* sound = &kItem;
    // Cases that leave `sound` alone play the general item sound. An unknown id returns at once,
    // with no effect and no sound.
    switch (id) {
    case ItemId::kSmallCoin: case ItemId::kCoin: case ItemId::kGoldCoin: {
        const int before = g_GameInfo.moneyNum;
        // The total is cut to a whole number after the addition. With 100 in hand, a value of 5
        // and a multiplier of 1.5, 107.5 becomes 107, and the effect is told 7.
        g_GameInfo.moneyNum = int(float(g_GameInfo.moneyNum) + float(value) * m_role->getMoney());
        // The coin flies to the counter, which counts it in when it lands.
        m_fx->coinCollected(id, item->getPosition(), g_GameInfo.moneyNum - before);
        if (m_menuLayer) m_menuLayer->updateMoney();
        sound = &kMoney;
        break;
    }
    case ItemId::kDiamond:
        g_GameInfo.diamondNum += value;
        sound = &kDiamond;
        break;
    case ItemId::kMagnet: m_role->getMagnet(); break;
    case ItemId::kBulletUp:
        m_role->getBulletUpItem();
        sound = &kUpItem;
        break;
    case ItemId::kRepair: {
        const float percent = m_role->getAddHpItem();
        if (m_menuLayer) m_menuLayer->updateHp(percent);
        break;
    }
    case ItemId::kShield: m_role->getShield(); break;
    case ItemId::kTank: m_role->getChangeItem(value); break;
    case ItemId::kWingman: m_role->getWingman(); break;
    case ItemId::kSprint:
        m_role->getSprintItem(float(value));
        sound = &kSprint;
        break;
    case ItemId::kLuckyCoin:
        UserDataManager::getInstance()->setLuckCoin(1);
        UserDataManager::getInstance()->saveUserData();
        break;
    default: return;
    }
    GameSound::getInstance()->playEffect(*sound);
}

// ---- boss tutorial ----

namespace {
// The little boss takes precedence: if both exist, only it starts moving.
void startBossApproach(LittleBoss* littleBoss, Boss* boss) {
    if (littleBoss) {
        littleBoss->move();
        return;
    }
    if (boss) boss->move();
}
} // namespace

// Holds the battle by stopping the background, touch control and the wingmen. bossGuideOver()
// undoes each of these, so a hold added here needs its release there.
void FightLayer::showBossGuide() {
    g_GameInfo.isBossGuide = true;
    m_bgLayer->stopGame();
    GuideLayer* guide = GuideLayer::create();
    guide->initBossGuide(this);
    if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(guide, 20000);
    m_touchControl = false;
    m_role->pauseWingman();
    // A boss met with the finger lifted would leave the tutorial crawling at a hundredth of
    // its speed, and its touches never reach the battle to change that.
    Director::getInstance()->setTimeScale(kRunTimeScale);
}

void FightLayer::bossGuideOver() {
    m_touchControl = true;
    g_GameInfo.isBossGuide = false;
    m_bgLayer->startGame();
    // The speed returns to the lifted-finger value, not the running one, before the boss is told
    // to move.
    Director::getInstance()->setTimeScale(kLiftedTimeScale);
    startBossApproach(m_littleBoss, m_boss);
    m_role->resumeWingman();
}

// ---- level script ----

void FightLayer::createObject(float) {
    // While the script has objects left, each call only advances the spawner. Afterwards mode 1
    // turns to checking for the win, while other modes wait until no boss is present and then
    // change the endless data.
    if (!m_spawner->isCreateOver()) {
        m_spawner->creatEnemy();
        return;
    }
    // The script is over (a battle without a level script is over at once).
    if (g_GameInfo.gameMode == 1) {
        stopCreateEnemy();
        schedule([this](float dt) { checkGameWin(dt); }, 0, kCheckGameWinKey);
        return;
    }
    if (m_littleBoss || m_boss) return;
    m_spawner->changeEndlessData();
}

int FightLayer::getFightPer() const {
    int per = int(m_spawner->getTotalDis());
    // Holds progress at 95 while a boss is present. A distance of 99.7 is cut to 99 and shown as
    // 95 with a boss, or as 99 without one.
    if (per >= 96 && (m_littleBoss || m_boss)) per = 95;
    return per;
}

// ---- result screens ----

bool FightLayer::openRelifeLayer() {
    // Of the moving objects, only the bosses are paused by this call. The running time scale keeps
    // the offer from playing in slow motion if the finger was up.
    pauseGame();
    Director::getInstance()->setTimeScale(kRunTimeScale);
    RelifeLayer* offer = RelifeLayer::create(this);
    addChild(offer, 20000);
    m_fx->offerOpened(offer);
    return true;
}

void FightLayer::gameOver() {
    m_battleOver = true;
    // The layer is not added here: it travels with the notification, and an observer has to show
    // it. The casts give both branches one common type.
    Node* layer = g_GameInfo.gameMode == 2 ? static_cast<Node*>(ChallengeResultLayer::create())
                                           : static_cast<Node*>(GameLoseLayer::create());
    NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
}

void FightLayer::showWinLayer() {
    m_battleOver = true;
    // Goes straight onto the running scene, unlike gameOver(). Without a scene the battle still
    // counts as over, but no screen is created.
    if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(GameWinLayer::create(), 20000);
}
