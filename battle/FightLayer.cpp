/*
 * Builds the battle, steers the car with one finger and leads the battle from the first touch to a
 * win, a death or a revive. The first touch starts the spawner, and from then on touching and
 * lifting switch the director's time scale between full speed and near standstill. Each frame
 * update() runs the collision rules, until checkGameWin() or roleDie() unschedules it. Winning
 * hands over to a countdown and the car's drive off the screen; dying stops spawner, rules and
 * objects, which roleRelife() starts again in turn. The end of the layer hinges on s_instance,
 * whose reference is given back exactly once, by onExit() or destroyInstance().
 */
#include "battle/FightLayer.h"

#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "battle/BattleFx.h"
#include "battle/FightMenuLayer.h"
#include "battle/GameBgLayer.h"
#include "battle/ScoreLabel.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Decorate.h"
#include "hostiles/Enemy.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"
#include "hostiles/Obstacle.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"
#include "player/Item.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace eng;

namespace {
// Holds one reference to the layer from getInstance() on. It is cleared before that reference is
// released, so hasInstance() does not report a battle that is being destroyed.
FightLayer* s_instance = nullptr;
// Each key names one scheduled callback, so that it can be cancelled alone while the others and
// update() keep running.
const std::string kCreateObjectKey = "createObject";
const std::string kCheckGameWinKey = "checkGameWin";
const std::string kCheckRoleIsDieKey = "checkRoleIsDie";

// Keeps the order of the remaining entries and does nothing when obj is not in the list.
template <class T> void eraseFirst(std::vector<T*>& list, T* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

// The scale belongs to the director, not to this layer, and the last call wins; touchEnded()
// relies on that order.
void setTimeScale(float s) { Director::getInstance()->setTimeScale(s); }
} // namespace

// ---- lifecycle and wiring ----

FightLayer::FightLayer()
    : m_bulletPool([this] { return Bullet::create(this); }),
      m_enemyPool([this] { return Enemy::create(this); }),
      m_itemPool([this] { return Item::create(this); }),
      m_obstaclePool([this] { return Obstacle::create(this); }),
      m_decoratePool([this] { return Decorate::create(this); }),
      m_scoreLabelPool([this] { return ScoreLabel::create(this); }),
      m_frisbeePool([this] { return Frisbee::create(this); }),
      m_laserPool([this] { return Laser::create(this); }),
      m_firePool([this] { return Fire::create(this); }) {}

FightLayer* FightLayer::getInstance() {
    if (!s_instance) {
        auto* layer = new FightLayer();
        // The singleton's own reference; released when the battle leaves the stage.
        s_instance = layer;
        // s_instance is already set here, so a getInstance() call made while init() runs gets this
        // layer instead of building a second one. A failed init() undoes that and returns null.
        if (!layer->init()) {
            s_instance = nullptr;
            delete layer;
            return nullptr;
        }
    }
    return s_instance;
}

bool FightLayer::hasInstance() { return s_instance != nullptr; }

void FightLayer::destroyInstance() {
    if (!s_instance) return;
    FightLayer* layer = s_instance;
    if (layer->isRunning()) layer->removeFromParent();  // onExit forgets and releases it
    // After onExit() has run, s_instance is null and the layer may be gone, so the pointer is
    // compared but not used. The branch serves a layer that was not on stage and therefore got no
    // onExit().
    if (s_instance == layer) {
        layer->releaseObjects();
        s_instance = nullptr;
        layer->release();
    }
}

FightLayer::~FightLayer() {
    if (s_instance == this) s_instance = nullptr;
    // A battle that was not the singleton never went through onExit's release: its floating
    // labels must not call back into it, and its checker and spawner are still owned here.
    if (directorExists()) releaseObjects();
    else destroyLogicAndSpawner();
}

// The child layers go in from back to front, with the car above the lower bullets and below bosses
// and the top layer. The car is a child of the battle layer itself, so panWorld() does not shift
// it. initData() and scheduleUpdate() come last, when everything the rules use exists.
bool FightLayer::init() {
    if (!Layer::init()) return false;
    m_bgLayer = GameBgLayer::create();
    addChild(m_bgLayer);
    m_objectLayer = Layer::create();
    addChild(m_objectLayer);
    m_lowerBulletLayer = Layer::create();
    addChild(m_lowerBulletLayer);

    m_role = RoleCar::create(UserDataManager::getInstance()->getFightCardId(), this);
    m_role->setPosition(360, 200);
    addChild(m_role);
    m_role->createBulletShooter()->setFightLayer(this);
    m_role->createWingman();

    m_bossLayer = Layer::create();
    addChild(m_bossLayer);
    m_topLayer = Layer::create();
    addChild(m_topLayer);
    m_fx = std::make_unique<BattleFx>(this);
    m_fx->attach();

    createLogicAndSpawner();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t) { touchEnded(t); };
    addEventListener(listener);

    initData();
    scheduleUpdate();
    return true;
}

// Resets flags and boss pointers only; the live lists and pools are left as they are.
void FightLayer::initData() {
    m_touchHeld = m_itemDetection = m_battleWon = m_battleOver = false;
    m_littleBoss = nullptr;
    m_boss = nullptr;
    m_firstTouchPending = m_touchControl = true;
}

void FightLayer::setMenuLayer(FightMenuLayer* layer) {
    m_menuLayer = layer;
    if (m_fx) m_fx->setMenu(layer);
}

void FightLayer::onExit() {
    Layer::onExit();
    if (s_instance != this) return;
    releaseObjects();
    removeAllChildren();
    s_instance = nullptr;
    // Has to stay the last statement: it may destroy this layer, so no member can be touched after
    // it.
    release();
}

// Runs a second time from the destructor after a normal onExit(), so each step must cope with
// being repeated. The live lists are emptied along with the pools because their plain pointers are
// valid only while the pools hold the objects.
void FightLayer::releaseObjects() {
    if (m_fx) m_fx->detach();
    // Labels still floating would hand themselves back to a pool that is gone.
    for (ScoreLabel* l : m_flyingScoreLabels) l->stopAllActions();
    m_flyingScoreLabels.clear();
    m_roleBullets.clear();
    m_enemyBullets.clear();
    m_bulletPool.clear();
    m_scoreLabelPool.clear();
    releaseHostileObjects();
    destroyLogicAndSpawner();
}

void FightLayer::update(float) {
    checkRoleBulletHitEnemy();
    checkChainsawHitEnemy();
    checkRoleHitEnemy();
    checkRoleHitItem();
    checkEnemyBulletHitRole();
    checkRoleHitObstacle();
    if (m_boss) checkBossBeHit();
    // The pointer can still be set when the little boss is already dead, so both are tested.
    if (m_littleBoss && !isLittleBossDead()) checkLittleBossBeHit();
    if (m_itemDetection) checkDetectedItem();
}

// ---- bullet and score label pools ----

Bullet* FightLayer::getBullet() { return m_bulletPool.acquire(); }

// Two independent choices: the bullet type picks the live list, the z-order picks the drawing
// layer.
void FightLayer::addBullet(Bullet* bullet) {
    (bullet->getBulletType() == 1 ? m_roleBullets : m_enemyBullets).push_back(bullet);
    (bullet->getBulletZorder() == 1 ? m_lowerBulletLayer : m_topLayer)->addChild(bullet, 0);
}

void FightLayer::removeBullet(Bullet* bullet) {
    // The list is chosen by type again, so a bullet's type must not change between addBullet() and
    // here, or its pointer stays behind in the other list.
    eraseFirst(bullet->getBulletType() == 1 ? m_roleBullets : m_enemyBullets, bullet);
    m_bulletPool.recycle(bullet);
    bullet->unused();
    // Detach without clean-up: the bullet keeps its scheduler slot for its next flight.
    bullet->removeFromParent(false);
}

ScoreLabel* FightLayer::getScoreLabel() { return m_scoreLabelPool.acquire(); }

// The draw scale grows with the score: 10 or less gives 0.85, 30 gives 1.1, and from 62 on it
// stays at 1.5.
void FightLayer::showEnemyScore(int score, const Vec2& point) {
    ScoreLabel* label = getScoreLabel();
    m_flyingScoreLabels.push_back(label);
    char text[16];
    std::snprintf(text, sizeof text, "+%d", score);
    label->setString(text);
    // Bigger kills read bigger (shown only: the label's own scale runs its pop as ever).
    label->setDrawScale(BattleFx::isEnabled() ? std::clamp(0.85f + float(score - 10) / 80.f, 0.85f, 1.5f) : 1.f);
    // The point is the enemy's, in the panned object layer; the label floats in this layer.
    label->setPosition(convertToNodeSpace(m_objectLayer->convertToWorldSpace(point)));
    // A reused label comes back fully faded from its last flight, so opacity, actions and scale
    // are set afresh.
    label->setOpacity(255);
    label->stopAllActions();
    addChild(label, kScoreLabelZ);
    label->setScale(0.1f);
    // Remembers which use of the label this animation belongs to; the callback does nothing if the
    // label has since been handed out again.
    const uint32_t use = label->getPoolUse();
    label->runAction(Sequence::create({ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f),
                                       FadeOut::create(1.0f), CallFunc::create([label, use] {
                                           if (!label->isPoolUse(use)) return;
                                           FightLayer* battle = label->getFightLayer();
                                           eraseFirst(battle->m_flyingScoreLabels, label);
                                           battle->m_scoreLabelPool.recycle(label);
                                           // The pool's reference keeps the label alive although
                                           // it is detached from within its own running action.
                                           label->removeFromParent(false);
                                       })}));
}

// ---- queries and small operations ----

Vec2 FightLayer::getRolePos() const { return m_role->getPosition(); }

// Gives the car's place in the coordinates of the panned object layer, for comparison with objects
// there. With the pan alone, a car at x 70 has the road shifted by +50 and so stands at x 20 among
// the objects.
Vec2 FightLayer::getRoleCarConvertPos() const {
    return m_objectLayer->convertToNodeSpace(convertToWorldSpace(m_role->getPosition()));
}

Vec2 FightLayer::getObjectWorldPos(const Vec2& p) const { return m_objectLayer->convertToWorldSpace(p); }
Vec2 FightLayer::getObjectNodePos(const Vec2& p) const { return m_objectLayer->convertToNodeSpace(p); }

void FightLayer::updateRoleHp(int hp, float maxHp) {
    // Passes a percentage: 30 of 120 hit points gives 25. A maximum of zero is skipped to avoid
    // the division.
    if (m_menuLayer && maxHp > 0) m_menuLayer->updateHp(float(hp) / maxHp * 100.f);
}

void FightLayer::updateScore() {
    if (m_menuLayer) m_menuLayer->updateScore();
}

void FightLayer::hideStartTip() {
    if (m_menuLayer) m_menuLayer->hideStartTip();
}

void FightLayer::setDetectedEnable(bool on) { m_itemDetection = on; }

// ---- touch control ----

bool FightLayer::touchBegan(Touch* touch) {
    // A second finger is refused while one is held, so it neither steers nor ends the first one's
    // hold.
    if (m_touchHeld) return false;
    m_touchHeld = true;
    m_heldTouchId = touch->getId();
    setTimeScale(kRunTimeScale);
    // A wrecked car, or one driving off after the win, does not open fire again.
    if (!m_role->isDie() && !m_battleWon) m_role->startShoot();
    if (m_firstTouchPending) {
        m_firstTouchPending = false;
        g_GameInfo.isStarted = true;
        hideStartTip();
        startCreateEnemy();
    } else if (m_menuLayer) {
        m_menuLayer->hideContinueTip();
    }
    return true;
}

void FightLayer::touchMoved(Touch* touch) {
    // Control is off after death and during the drive-off, when a drag must not move the car.
    if (!m_touchControl) return;
    // The steering sensitivity chosen in the settings scales the finger's movement.
    const float dx = touch->getDelta().x * UserDataManager::getInstance()->getMoveRatio();
    const float from = m_role->getPositionX();
    const float wanted = from + dx;
    const float x = std::clamp(wanted, kDragMinX, kDragMaxX);
    m_role->setPositionX(x);
    m_role->setWingmanPos();
    panWorld(x);
    // The car leans with how far it actually moved: pressed against a limit it stays level
    // instead of tipping over the screen's edge, and a flick leans it no further than a swerve.
    const float moved = x == wanted ? dx : x - from;
    // At x 640 a drag of 30 is cut at 650, so the car leans 10 degrees; already at 650 it leans 0.
    m_role->setCarDirect(std::clamp(moved, -kMaxLean, kMaxLean));
}

// Linear in the car's x: 70 gives +50, the middle at 360 gives 0, and 650 gives -50.
float FightLayer::panOffset(float carX) { return (360.f - carX) / 290.f * 50.f; }

void FightLayer::panWorld(float carX) {
    const float worldX = panOffset(carX);
    for (Node* n : {static_cast<Node*>(m_bgLayer), static_cast<Node*>(m_objectLayer),
                    static_cast<Node*>(m_lowerBulletLayer), static_cast<Node*>(m_topLayer),
                    static_cast<Node*>(m_bossLayer)})
        n->setPositionX(worldX);
}

void FightLayer::touchEnded(Touch*) {
    if (!m_touchHeld) return;
    if (!m_role->isDie() && !m_battleWon) {
        setTimeScale(kLiftedTimeScale);
        if (m_menuLayer) m_menuLayer->showContinueTip();
    }
    // Comes after the slowdown above on purpose: during the boss guide the game keeps full speed
    // with the finger lifted.
    if (g_GameInfo.isBossGuide) setTimeScale(kRunTimeScale);
    m_touchHeld = false;
    m_heldTouchId = -1;
    m_role->stopShoot();
}

// ---- battle flow ----

void FightLayer::startCreateEnemy() {
    // An interval of 0 calls createObject() every frame until stopCreateEnemy() removes the key.
    schedule([this](float dt) { createObject(dt); }, 0, kCreateObjectKey);
}

void FightLayer::stopCreateEnemy() { unschedule(kCreateObjectKey); }

void FightLayer::checkGameWin(float) {
    // Items still on the road hold the win back as well as enemies and bosses do.
    if (!m_enemies.empty() || !m_items.empty() || m_littleBoss || m_boss) return;
    m_battleWon = true;
    // The win plays at full speed even when it began with the finger lifted.
    setTimeScale(kRunTimeScale);
    // Ends the collision rules, so nothing on the road can hit the car during the countdown.
    unscheduleUpdate();
    unschedule(kCheckGameWinKey);
    m_winDelay = 1.0f;
    schedule([this](float dt) { checkRoleIsDie(dt); }, 0, kCheckRoleIsDieKey);
}

void FightLayer::checkRoleIsDie(float dt) {
    // A dead car freezes the countdown instead of cancelling it.
    if (m_role->isDie()) return;
    m_winDelay -= dt;
    if (m_winDelay > 0) return;
    unschedule(kCheckRoleIsDieKey);
    // Control goes before the drive-off starts, so a finger still down cannot drag the car
    // sideways on its way out.
    m_touchControl = false;
    m_role->stopShoot();
    m_role->rotateCarDirToNormal();
    m_role->hideWingman();
    m_role->runAction(Sequence::create({MoveBy::create(2.0f, Vec2(0, 1280)),
                                        CallFunc::create([this] { showWinLayer(); })}));
}

// Whatever is stopped here must be started again in roleRelife(); keep the two in step.
void FightLayer::roleDie() {
    m_touchControl = false;
    // The explosion and the revive offer run at full speed whatever the finger does.
    setTimeScale(kRunTimeScale);
    NotificationCenter::getInstance()->postNotification(note::stopGame);
    stopCreateEnemy();
    unscheduleUpdate();
    stopMoveObject();
}

void FightLayer::showRelifeLayer() {
    UserDataManager* user = UserDataManager::getInstance();
    if (user->getSimpleComLv() == 0) g_GameInfo.relifePrice = 0;
    // openRelifeLayer() stands last because it pauses the bosses and shows the offer, which must
    // happen only when the price and the mode allow it. With a price of 20 and 10 diamonds the
    // battle ends without an offer.
    if (user->getDiamond() < g_GameInfo.relifePrice || g_GameInfo.gameMode == 2 || !openRelifeLayer()) {
        gameOver();
        return;
    }
}

void FightLayer::roleRelife() {
    m_touchControl = true;
    NotificationCenter::getInstance()->postNotification(note::startGame);
    startCreateEnemy();
    startMoveObject();
    scheduleUpdate();
    m_role->relife();
    if (m_menuLayer) m_menuLayer->showContinueTip();
    // Play resumes slowly, giving the player time to put a finger down; the next accepted touch
    // sets full speed.
    setTimeScale(kRelifeTimeScale);
    resumeGame();
    clearRoadAfterRelife();
}
