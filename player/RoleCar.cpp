/*
 * Runs the player's car: its stats and fitted weapons, shooting, tilting, damage, death and
 * revival, hit effects and two wingmen. init works out the weapon values from the car and upgrade
 * tables, and createBulletShooter later hands them to the child node that fires the bullets, so it
 * must come after init. Hits enter through beHit; when the hit points run out, shooting stops and
 * an explosion plays, at whose end the battle layer shows the revive layer. relife restores the
 * car and gives it a spell of protection, which shares one flag with two other timers.
 */
#include "player/RoleCar.h"

#include "common/GameInfo.h"
#include "common/GameUIHelp.h"
#include "common/GameSound.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "gamedata/BulletDataManager.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "player/BulletShooter.h"
#include "player/Weapon.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "player/Wingman.h"

using namespace eng;

namespace {
// Each timer has its own key, so that one can be cancelled without touching the others on this
// node.
const std::string kGunShootKey = "gunShoot";
const std::string kShowGunKey = "showGun";
const std::string kGodKey = "godTime";
const std::string kRepairKey = "autoRepair";
// Upgrade ids for TecDataManager. For the side weapon, missile, gun and repair a level below 0
// means the part is not fitted, so level 0 already counts as fitted; the main weapon is fitted at
// every level.
constexpr int kMainWeaponTec = 2011;
constexpr int kSideWeaponTec = 2012;
constexpr int kMissileTec = 2006;
constexpr int kGunTec = 2002;
constexpr int kRepairTec = 2003;

} // namespace

RoleCar* RoleCar::create(int carId, FightLayer* battle) { return createInBattle<RoleCar>(battle, carId); }

// Balances the two retains in createWingman. The wingmen are children of the battle layer, not of
// the car.
RoleCar::~RoleCar() {
    if (m_leftWingman) m_leftWingman->release();
    if (m_rightWingman) m_rightWingman->release();
}

bool RoleCar::init(int carId) {
    if (!Node::init()) return false;
    m_carId = carId;
    char name[80];
    std::snprintf(name, sizeof name, "ui_and_fight_common/car_%d.png", carId);
    m_body = Sprite::createWithSpriteFrameName(name);
    // Anchored at the middle of its lower edge and set 90 below the node's origin, so the origin
    // falls inside the picture. The hit boxes below are centred on that origin.
    m_body->setAnchorPoint(Vec2(0.5f, 0));
    m_body->setPosition(0, -90);
    addChild(m_body);
    // The order matters: this call sets the base attack and zeroes the weapon fields, and the
    // calls after it add to and fill them. They also attach sprites to m_body, which must exist by
    // then.
    initRoleCarData();
    initMainWeapon();
    initSideWeapon();
    initMissileShooter();
    createGun();
    autoRepair();
    m_size = Size(100, 160);
    m_bodyRect = Rect(0, 0, 100, 160);
    m_detectRect = Rect(0, 0, 500, 500);
    m_frontHolder = Node::create();
    addChild(m_frontHolder);
    m_backHolder = Node::create();
    addChild(m_backHolder, -1);
    m_burning = nullptr;
    return true;
}

void RoleCar::initRoleCarData() {
    RoleDataManager* cars = RoleDataManager::getInstance();
    m_maxHp = m_hp = float(cars->getRoleCarHp(m_carId));
    m_attack = cars->getRoleCarAttack(m_carId);
    m_coinMultiplier = cars->getRoleCarMoney(m_carId);
    m_tiltState = kTiltLevel;
    m_dead = m_invulnerable = m_gunShowing = m_shieldActive = m_tankMode = false;
    m_shooting = m_tankGunReady = false;
    m_tankTimeLeft = m_shieldRatio = m_bulletUpTimeLeft = m_godTimeLeft = 0;
    m_missileShootInterval = m_gunCoolDown = m_gunTimeLeft = m_gunShootInterval = 0;
    m_magnetTimeLeft = m_graceTimeLeft = m_sprintTimeLeft = 0;
    m_missileSpeed = m_missileAttack = m_sideGrade = m_shieldPoints = m_repairPercent = 0;
    m_roleBox = MyOBB();
    m_defence = TecDataManager::getInstance()->getDefenseNum();
}

void RoleCar::initMainWeapon() {
    TecDataManager* tec = TecDataManager::getInstance();
    // Adds the upgrade to the car's own attack: with car attack 20, base 5, level 3 and step 2 the
    // result is 20 + 5 + 3 * 2 = 31. createBulletShooter passes this sum to the side weapon as
    // well.
    m_attack += tec->getTecBaseNum(kMainWeaponTec) + tec->getTecLv(kMainWeaponTec) * tec->getTecAddNum(kMainWeaponTec);
    m_mainBulletSpeed = 15;
    m_mainShootInterval = 0.11f;
    m_sideShootInterval = 0.11f;
    const int picture = std::clamp(tec->getMainWeaponLv(), 1, 4);
    // Pictures 1 and 2 both fire bullet 1, picture 3 fires bullet 2 and picture 4 fires bullet 3.
    m_mainBulletId = picture < 3 ? 1 : picture - 1;
    m_mainBulletCount = std::clamp(tec->getMainWeaponBulletNum(), 1, 3);
    m_mainWeapon = Weapon::create();
    m_mainWeapon->setPosition(60, 170);
    // As a child of the body the weapon tilts with it, and its position is measured in the body's
    // own space.
    m_body->addChild(m_mainWeapon);
    m_mainWeapon->initMainWeapon(picture, m_mainBulletCount);
}

void RoleCar::initSideWeapon() {
    const int lv = TecDataManager::getInstance()->getTecLv(kSideWeaponTec);
    // Grade 0 leaves both side weapons uncreated. startShoot and stopShoot test the grade before
    // they touch those pointers.
    if (lv < 0) {
        m_sideGrade = 0;
        return;
    }
    // Levels 0 to 2 give grade 1, 3 to 5 grade 2, and 6 upwards grade 3. From level 8 the grade
    // stays at 3 and only the interval shortens, from 0.11 to 0.09 s.
    m_sideGrade = lv <= 2 ? 1 : (lv <= 5 ? 2 : 3);
    if (lv >= 8) m_sideShootInterval = 0.09f;
    m_leftSideWeapon = Weapon::create();
    m_leftSideWeapon->setPosition(13, 110);
    m_body->addChild(m_leftSideWeapon);
    m_leftSideWeapon->initSideWeapon(m_sideGrade, 1);
    m_rightSideWeapon = Weapon::create();
    m_rightSideWeapon->setPosition(111, 110);
    m_body->addChild(m_rightSideWeapon);
    m_rightSideWeapon->initSideWeapon(m_sideGrade, 2);
}

void RoleCar::initMissileShooter() {
    TecDataManager* tec = TecDataManager::getInstance();
    // Without the upgrade the missile attack, speed and interval keep the zeros from
    // initRoleCarData, and the shooter is given those zeros.
    if (tec->getTecLv(kMissileTec) < 0) return;
    m_missileAttack = tec->getTraceMissileAttack();
    m_missileShootInterval = tec->getTraceMissileShootInterval();
    m_missileSpeed = tec->getTraceMissileSpeed();
    for (int i = 0; i < 2; ++i) {
        Sprite* launcher = Sprite::createWithSpriteFrameName("ui_and_fight_common/mission_shooter.png");
        launcher->setScale(0.8f);
        launcher->setPosition(i == 0 ? Vec2(5, 72) : Vec2(119, 72));
        launcher->setFlippedX(i == 1);
        m_body->addChild(launcher);
    }
}

void RoleCar::createGun() {
    TecDataManager* tec = TecDataManager::getInstance();
    if (tec->getTecLv(kGunTec) < 0) return;
    m_gunCoolDown = tec->getGunCdTime();
    m_gunShootInterval = tec->getGunShootInterval();
    m_gun = Sprite::createWithSpriteFrameName("ui_and_fight_common/multiple_gun.png");
    m_gun->setAnchorPoint(Vec2(0.5f, 0.3f));
    m_gun->setPosition(62, 105);
    m_gun->setVisible(false);
    m_body->addChild(m_gun);
    // Degrees the gun turns per shot. gunShoot flips the sign at the ends of the swing.
    m_gunStep = 5;
}

// Makes the shooter once and returns the same one afterwards. It receives the weapon values as
// they stand now, so a later change to the car's fields has to be passed to the shooter
// separately.
BulletShooter* RoleCar::createBulletShooter() {
    if (m_shooter) return m_shooter;
    m_shooter = BulletShooter::create(getFightLayer());
    m_shooter->setRoleMainWeaponData(m_mainBulletId, m_mainBulletCount, m_attack, m_mainBulletSpeed, m_mainShootInterval);
    m_shooter->setRoleSideWeaponData(m_sideGrade, m_attack, m_sideShootInterval);
    m_shooter->setRoleMissileData(m_missileAttack, m_missileSpeed, m_missileShootInterval);
    addChild(m_shooter);
    return m_shooter;
}

// ---- shooting ----

void RoleCar::startShoot() {
    m_shooting = true;
    // With no shooter yet, the muzzle effects still play but no bullets leave the car.
    if (m_shooter) {
        if (m_tankGunReady) m_shooter->startShootTankBullet();
        else m_shooter->startShootRoleBullet();
    }
    m_mainWeapon->playShootEffect();
    if (m_sideGrade > 0) {
        m_leftSideWeapon->playShootEffect();
        m_rightSideWeapon->playShootEffect();
    }
    if (m_gun) {
        // A burst that stopShoot interrupted goes on from its stored angle and time. Otherwise the
        // gun first waits out its whole cool-down, because stopShoot cancelled any earlier wait.
        if (m_gunShowing) {
            unschedule(kGunShootKey);
            schedule([this](float dt) { gunShoot(dt); }, m_gunShootInterval, kGunShootKey);
        } else {
            scheduleOnce([this](float dt) { showGun(dt); }, m_gunCoolDown, kShowGunKey);
        }
    }
}

void RoleCar::stopShoot() {
    m_shooting = false;
    // Stops both kinds of fire, since m_tankGunReady may have changed after startShoot chose one
    // of them.
    if (m_shooter) {
        m_shooter->stopShootRoleBullet();
        m_shooter->stopShootTankBullet();
    }
    m_mainWeapon->stopShootEffect();
    if (m_sideGrade > 0) {
        m_leftSideWeapon->stopShootEffect();
        m_rightSideWeapon->stopShootEffect();
    }
    // The burst keeps its angle and remaining time for the next touch.
    unschedule(kGunShootKey);
    unschedule(kShowGunKey);
}

// Begins a burst with the gun upright and a full duration. gunShoot ends the burst and schedules
// the next call of this, so the cycle repeats until stopShoot.
void RoleCar::showGun(float) {
    if (!m_gun) return;
    m_gunShowing = true;
    m_gun->setVisible(true);
    m_gun->setRotation(0);
    m_gunTimeLeft = float(TecDataManager::getInstance()->getGunDuration());
    schedule([this](float dt) { gunShoot(dt); }, m_gunShootInterval, kGunShootKey);
}

void RoleCar::gunShoot(float dt) {
    if (!m_gun) return;
    m_gunTimeLeft -= dt;
    float a = m_gun->getRotation();
    // Turns back at the ends of the swing. From 0 with step 5 the shots go 5, 10 up to 30, then 25
    // and so on down to -35, because -30 is not yet below the limit; then the gun swings right
    // again.
    if (a < -30.f || a >= 30.f) m_gunStep = -m_gunStep;
    a += float(m_gunStep);
    m_gun->setRotation(a);
    if (m_shooter) m_shooter->shootGunBullet(int(a));
    // Tested after the shot, so the step that uses up the time still fires.
    if (m_gunTimeLeft <= 0) {
        m_gunShowing = false;
        m_gun->setVisible(false);
        unschedule(kGunShootKey);
        scheduleOnce([this](float d) { showGun(d); }, m_gunCoolDown, kShowGunKey);
    }
}

// ---- steering ----

void RoleCar::setCarDirect(float dx) {
    int state;
    float angle;
    // Movement of up to 3 either way counts as driving straight. A dx of 2 levels the car, while
    // -8 tilts it left to -8 degrees.
    if (dx >= -3.f && dx <= 3.f) {
        state = kTiltLevel;
        angle = 0;
    } else {
        state = dx < 0 ? kTiltLeft : kTiltRight;
        angle = dx;
    }
    // Only a change of state starts a new turn, so the angle is set by the first dx of a tilt:
    // going from 5 to 20 keeps the car at 5. Restarting the action on each move would keep it from
    // finishing.
    if (m_tiltState == state) return;
    m_body->stopAllActions();
    m_tiltState = state;
    m_body->runAction(RotateTo::create(0.1f, angle));
}

// Unlike setCarDirect, this starts the turn to 0 even when the state is already level.
void RoleCar::rotateCarDirToNormal() {
    m_body->stopAllActions();
    m_tiltState = kTiltLevel;
    m_body->runAction(RotateTo::create(0.1f, 0));
}

// ---- damage, death, revive ----

int RoleCar::beHit(int damage, bool ignoreDefence) {
    // The boss tutorial takes the finger away while the road still moves: nothing may wreck
    // a car its player cannot steer, nor open the revive offer under the tutorial.
    if (m_dead || m_invulnerable || m_tankMode || g_GameInfo.isBossGuide) return int(m_hp);
    // The shield takes its share of the hit while it has more points than that. With damage 40,
    // ratio 0.5 and 30 points it absorbs 20, keeps 10 and lets 20 through. With 15 points it
    // breaks, and 40 - 15 = 25 gets through. With no shield the ratio and the points are 0, so the
    // second branch takes nothing off.
    const int absorbed = int(float(damage) * m_shieldRatio);
    if (absorbed < m_shieldPoints) {
        m_shieldPoints -= absorbed;
        damage -= absorbed;
    } else {
        damage -= m_shieldPoints;
        m_shieldPoints = 0;
        m_shieldActive = false;
        m_frontHolder->removeChildByTag(kShieldTag);
    }
    // Defence counts after the shield, and the floor of 0 keeps a strong defence from turning a
    // weak hit into healing.
    if (!ignoreDefence) damage = std::max(0, damage - m_defence);
    m_hp -= float(damage);
    FightLayer* fl = getFightLayer();
    if (fl && damage > 0) fl->getFx()->carHit(damage, m_maxHp, convertToWorldSpace(Vec2()));
    if (m_hp <= 0) {
        // Once set, further hits return early and the repair timer skips its turns, until relife
        // clears it.
        m_dead = true;
        stopShoot();
        playDieEffect();
        if (fl) fl->hideStartTip();
    }
    if (fl) fl->updateRoleHp(int(m_hp), m_maxHp);
    return int(m_hp);
}

void RoleCar::playDieEffect() {
    static const std::string kDieSound = "sound/role_die.mp3";
    GameSound::getInstance()->playEffect(kDieSound);
    // Hides the body and both holders rather than the car node, so that the explosion added to the
    // car below stays visible.
    hideRoleEffect();
    Sprite* boom = Sprite::createWithSpriteFrameName("effect/car_boom_0.png");
    boom->setScale(1.3f);
    addChild(boom, 10);
    // The revive layer is shown when the eight frames have played, whereas carDied is called
    // straight away. The sprite then removes itself.
    boom->runAction(Sequence::create({GameUIHelp::getAnimation("effect/car_boom_%d.png", 8), CallFunc::create([this] {
        if (FightLayer* fl = getFightLayer()) fl->showRelifeLayer();
    }), RemoveSelf::create()}));
    if (FightLayer* fl = getFightLayer()) fl->getFx()->carDied();
}

void RoleCar::hideRoleEffect() {
    m_body->setVisible(false);
    m_frontHolder->setVisible(false);
    m_backHolder->setVisible(false);
    // The wingmen are switched off but kept, so getWingman can use the same nodes again.
    if (m_leftWingman) m_leftWingman->disActiveWingman();
    if (m_rightWingman) m_rightWingman->disActiveWingman();
    if (m_burning) {
        m_burning->removeFromParent();
        m_burning = nullptr;
    }
}

// Undoes what death hid and refills the hit points. It does not start shooting or bring wingmen
// back; those need startShoot and getWingman.
void RoleCar::relife() {
    m_dead = false;
    m_body->setVisible(true);
    m_body->setRotation(0);
    m_tiltState = kTiltLevel;
    m_frontHolder->setVisible(true);
    m_backHolder->setVisible(true);
    m_godTimeLeft = kGodTime;
    m_invulnerable = true;
    m_hp = m_maxHp;
    if (FightLayer* fl = getFightLayer()) fl->updateRoleHp(int(m_hp), m_maxHp);
    // Protection is counted in steps of one second, so it ends on the first tick that brings the
    // time left to 0 or below.
    schedule([this](float dt) { countGodTime(dt); }, 1.0f, kGodKey);
    if (FightLayer* fl = getFightLayer()) fl->getFx()->carRevived();
}

void RoleCar::countGodTime(float dt) {
    m_godTimeLeft -= dt;
    if (m_godTimeLeft <= 0) {
        m_godTimeLeft = 0;
        unschedule(kGodKey);
        protectionEnded();
    }
}

// Works the flag out from all three timers, so one protection running out does not cancel another.
// The caller must zero its own timer first, as countGodTime does.
void RoleCar::protectionEnded() { m_invulnerable = m_godTimeLeft > 0 || m_sprintTimeLeft > 0 || m_graceTimeLeft > 0; }

// ---- shapes ----

Rect RoleCar::getRoleCarRect() {
    FightLayer* fl = getFightLayer();
    // The converted position is in the object layer's space, where items and the bullets' start
    // points are. Outside a battle the node's own position is used.
    const Vec2 p = fl ? fl->getRoleCarConvertPos() : getPosition();
    // Centres the box on the car: at (360, 300) it starts at (310, 220) and measures 100 by 160.
    m_bodyRect = Rect(p.x - m_size.width / 2, p.y - m_size.height / 2, m_size.width, m_size.height);
    return m_bodyRect;
}

// A wider square, reaching 250 points from the car's centre to each side.
Rect RoleCar::getRoleDetectedRect() {
    FightLayer* fl = getFightLayer();
    const Vec2 p = fl ? fl->getRoleCarConvertPos() : getPosition();
    m_detectRect = Rect(p.x - 250, p.y - 250, 500, 500);
    return m_detectRect;
}

// The same box around a centre given by the caller, leaving the stored m_bodyRect untouched.
Rect RoleCar::getRoleCarNodeRect(const Vec2& c) const {
    return Rect(c.x - m_size.width / 2, c.y - m_size.height / 2, m_size.width, m_size.height);
}

// Side 1 is the left wingman and any other value the right. The rectangle is empty before
// createWingman has run.
Rect RoleCar::getChainsawRect(int side) const {
    Wingman* w = side == 1 ? m_leftWingman : m_rightWingman;
    if (w) return w->getWingmanRect();
    return Rect();
}

std::array<Vec2, 4> RoleCar::getRoleObbData() {
    // Corners of the 100 by 160 box, going round from the lower left. Steering tilts only m_body,
    // so these corners do not turn with it.
    static const Vec2 kCorners[4] = {Vec2(-50, -80), Vec2(50, -80), Vec2(50, 80), Vec2(-50, 80)};
    // The car node has no content size, so its local origin is its position.
    for (int i = 0; i < 4; ++i) m_boxCorners[size_t(i)] = convertToWorldSpace(kCorners[i]);
    return m_boxCorners;
}

// ---- effects ----

void RoleCar::carBurning() {
    if (m_burning) {
        // Back in a flame before the fire died down: it keeps burning.
        m_burning->stopActionByTag(kBurnRemoveActionTag);
        return;
    }
    m_burning = Sprite::createWithSpriteFrameName("effect/car_fire_0.png");
    m_burning->setPosition(0, -30);
    addChild(m_burning, 5);
    m_burning->runAction(RepeatForever::create(GameUIHelp::getAnimation("effect/car_fire_%d.png", 8)));
}

void RoleCar::stopBurning() {
    // A removal already under way keeps its time, so repeated calls do not prolong the fire beyond
    // the two seconds.
    if (!m_burning || m_burning->getActionByTag(kBurnRemoveActionTag)) return;
    Action* removal = Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] {
        if (!m_burning) return;
        Sprite* s = m_burning;
        // Cleared before the node goes, so that the next carBurning sees no flame and makes a new
        // one.
        m_burning = nullptr;
        s->removeFromParent();
    })});
    // carBurning finds the pending removal by this tag and cancels it when the car is back in a
    // flame.
    removal->setTag(kBurnRemoveActionTag);
    m_burning->runAction(removal);
}

// Turns a world position into the car's space and holds it near the body: local (70, 200) becomes
// (30, 150). There is no lower limit on y.
Vec2 RoleCar::clampHitPoint(const Vec2& worldPos) const {
    Vec2 p = convertToNodeSpace(worldPos);
    p.x = std::clamp(p.x, -30.f, 30.f);
    p.y = std::min(p.y, 150.f);
    return p;
}

void RoleCar::playBulletHitEffect(const Vec2& worldPos, int bulletId) {
    const BulletDataManager* table = BulletDataManager::getInstance();
    const int n = table->getHitEffectId(bulletId);
    const int count = std::max(1, table->getEffectFrameNum(bulletId));
    char first[96], format[96];
    std::snprintf(first, sizeof first, "bullet_hit_effect/hit_%d_effect_0.png", n);
    // The doubled percent sign survives this formatting as a plain %d, which getAnimation needs
    // for the frame number. For effect 3 the result is "bullet_hit_effect/hit_3_effect_%d.png".
    std::snprintf(format, sizeof format, "bullet_hit_effect/hit_%d_effect_%%d.png", n);
    Sprite* spark = Sprite::createWithSpriteFrameName(first);
    spark->setPosition(clampHitPoint(worldPos));
    addChild(spark, 6);
    spark->runAction(Sequence::create({GameUIHelp::getAnimation(format, count), RemoveSelf::create()}));
}

void RoleCar::playMissileHitEffect(const Vec2& worldPos) {
    Sprite* boom = Sprite::createWithSpriteFrameName("effect/car_boom_0.png");
    boom->setScale(0.5f);
    boom->setPosition(clampHitPoint(worldPos));
    addChild(boom, 6);
    boom->runAction(Sequence::create({GameUIHelp::getAnimation("effect/car_boom_%d.png", 13), RemoveSelf::create()}));
}

// ---- wingmen ----

void RoleCar::createWingman() {
    FightLayer* fl = getFightLayer();
    // Needs a battle, and makes the pair only once.
    if (!fl || m_leftWingman) return;
    const Vec2 p = getPosition();
    m_leftWingman = Wingman::create(fl);
    m_rightWingman = Wingman::create(fl);
    // The car's own references keep both pointers valid even if the battle layer removes the
    // nodes; the destructor gives them back.
    m_leftWingman->retain();
    m_rightWingman->retain();
    m_leftWingman->setPosition(Wingman::besideCar(p.x, Wingman::kLeftSlot), p.y);
    m_rightWingman->setPosition(Wingman::besideCar(p.x, Wingman::kRightSlot), p.y);
    m_leftWingman->setWingmanPos(1);
    m_rightWingman->setWingmanPos(2);
    m_leftWingman->setVisible(false);
    m_rightWingman->setVisible(false);
    // They are added to the battle layer, so they do not move with the car by themselves;
    // setWingmanPos has to carry them along.
    fl->addChild(m_leftWingman, 9500);
    fl->addChild(m_rightWingman, 9500);
}

// Moves only x, and only for a wingman that is following the car. The height was set when it was
// placed.
void RoleCar::setWingmanPos() {
    const float x = getPositionX();
    if (m_leftWingman && m_leftWingman->isFollowRole())
        m_leftWingman->setPositionX(Wingman::besideCar(x, Wingman::kLeftSlot));
    if (m_rightWingman && m_rightWingman->isFollowRole())
        m_rightWingman->setPositionX(Wingman::besideCar(x, Wingman::kRightSlot));
}

// Gives -1 for a wingman that is hidden or was never made.
int RoleCar::getLeftWingmanId() const {
    if (m_leftWingman && m_leftWingman->isVisible()) return m_leftWingman->getWingmanId();
    return -1;
}

int RoleCar::getRightWingmanId() const {
    if (m_rightWingman && m_rightWingman->isVisible()) return m_rightWingman->getWingmanId();
    return -1;
}

void RoleCar::pauseWingman() {
    for (Wingman* w : {m_leftWingman, m_rightWingman})
        if (w && w->isWingmanActive()) w->pause();
}

void RoleCar::resumeWingman() {
    for (Wingman* w : {m_leftWingman, m_rightWingman})
        if (w && w->isWingmanActive()) w->resume();
}

void RoleCar::getWingman() {
    if (!m_leftWingman || !m_rightWingman) return;
    // One glow serves both wingmen, so it is started only when neither is active yet.
    if (!m_leftWingman->isWingmanActive() && !m_rightWingman->isWingmanActive()) playWingmanEffect();
    const int roll = Random::randomInt(0, 299);
    // Each kind gets a third of the rolls: below 100 missile, 100 to 199 laser, from 200 chainsaw.
    const int kind = roll < 100 ? WingmanId::kMissile : (roll < 200 ? WingmanId::kLaser : WingmanId::kChainsaw);
    Wingman* chosen = nullptr;
    float x = 0;
    // The left place is filled first, then the right. With both taken, the pickup changes nothing.
    if (!m_leftWingman->isWingmanActive()) {
        chosen = m_leftWingman;
        x = Wingman::besideCar(getPositionX(), Wingman::kLeftSlot);
    } else if (!m_rightWingman->isWingmanActive()) {
        chosen = m_rightWingman;
        x = Wingman::besideCar(getPositionX(), Wingman::kRightSlot);
    }
    if (!chosen) return;
    chosen->initWingman(kind);
    chosen->setPosition(x, getPositionY());
}

void RoleCar::playWingmanEffect() {
    // Removes an earlier glow by its tag, so two never overlap.
    m_body->removeChildByTag(kWingmanArriveTag);
    Node* holder = Node::create();
    Sprite* glow = Sprite::createWithSpriteFrameName("effect/wingman_effect_1.png");
    glow->setPosition(60, 93);
    glow->runAction(RepeatForever::create(
        Animate::create(Animation::createWithFrameFormat("effect/wingman_effect_%d.png", 5, 1.0f / 24.0f, 1, 1))));
    holder->addChild(glow);
    if (ParticleSystem* p = ParticleSystem::create("particles/wingman.plist")) {
        p->setAutoRemoveOnFinish(true);
        p->setPositionX(60);
        holder->addChild(p);
    }
    m_body->addChild(holder, 3, kWingmanArriveTag);
}

// The glow goes only when neither wingman is active any more.
void RoleCar::wingmanOver() {
    if ((m_leftWingman && m_leftWingman->isWingmanActive()) || (m_rightWingman && m_rightWingman->isWingmanActive()))
        return;
    m_body->removeChildByTag(kWingmanArriveTag);
}

void RoleCar::hideWingman() {
    if (m_leftWingman) m_leftWingman->disActiveWingman();
    if (m_rightWingman) m_rightWingman->disActiveWingman();
}

// ---- repairs and tank animation ----

void RoleCar::autoRepair() {
    TecDataManager* tec = TecDataManager::getInstance();
    if (tec->getTecLv(kRepairTec) < 0) return;
    m_repairPercent = tec->getAutoRepairNum();
    // The floor of 1 keeps the repair timer from running faster than once a second.
    const float cd = float(std::max(1, tec->getAutoRepairCDTime()));
    schedule([this](float) {
        if (m_dead) return;
        addHp(float(m_repairPercent) / 100.f);
        if (FightLayer* fl = getFightLayer()) fl->updateRoleHp(int(m_hp), m_maxHp);
    }, cd, kRepairKey);
}

// The fraction is of the maximum, not of what is left: 0.05 of 200 adds 10. The result is capped
// at the maximum, so 195 becomes 200.
void RoleCar::addHp(float fraction) { m_hp = std::min(m_maxHp, m_hp + m_maxHp * fraction); }

void RoleCar::playTankShootAnimation() {
    // The cast gives null when there is no tank child or it is not a skeleton, and the call then
    // does nothing.
    auto* tank = dynamic_cast<SkeletonAnimation*>(getChildByTag(kTankTag));
    if (!tank) return;
    // Clearing first makes a shot during an earlier one restart the animation. "fire" plays once,
    // and the queued "idle" then loops.
    tank->clearTracks();
    tank->setAnimation(0, "fire", false);
    tank->addAnimation(0, "idle", true);
}
