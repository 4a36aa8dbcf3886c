/*
 * Runs a pooled enemy from its entry to its removal. initEnemyData() loads the numbers and dresses
 * the car, then move() sends a missile to its warning and dive, and other enemies through entry,
 * driving and exit. Each phase is a scheduled step under its own key that starts the next one, and
 * shooting runs beside them on separate keys. Death stops the guns and plays an explosion, and
 * both death and exit finish in leaveBattle(). unused() then clears whatever could carry over into
 * the next use.
 */
#include "hostiles/Enemy.h"

#include "common/GameUIHelp.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "gamedata/EnemyDataManager.h"
#include "gamedata/GameMath.h"
#include "gamedata/UserDataManager.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Hit points built from table and script values (times the difficulty, plus a row's extra)
// saturate rather than wrap into a negative that would make the enemy unkillable.
int saturatedHp(long long hp) { return static_cast<int>(std::clamp<long long>(hp, INT_MIN, INT_MAX)); }
} // namespace

using namespace eng;

namespace {
// Keys of the enemy's scheduled steps (short, so the scheduler's copies stay off the heap).
const std::string kMoveInKey = "moveIn";
const std::string kMoveOutKey = "moveOut";
const std::string kPoliceKey = "police";
const std::string kPoliceOutKey = "policeOut";
const std::string kMissileKey = "missile";
const std::string kMissileFallbackKey = "warningOver";
const std::string kVolleyKey = "volley";
const std::string kSecondShotKey = "secondShot";
const std::string kCountCDKey = "countShootCD";
const std::string kRotateGunKey = "rotateGun";

constexpr float kEntryExtraSpeed = 400.f;  ///< entry and exit run this much faster than the road
constexpr float kExitMargin = 50.f;        ///< above half the height: the bottom line
constexpr float kPoliceTriggerY = 540.f;
constexpr float kPoliceTriggerDx = 100.f;
constexpr float kMissileSpeed = 2000.f;
constexpr float kWarningY = -640.f;
/// Used only when the warning skeleton is missing, so the missile still comes.
constexpr float kWarningFallbackSeconds = 1.5f;
constexpr float kTurretLimit = 45.f;
constexpr int kBoomFrames = 13;

// Scales the steps that move by a fixed amount per frame and do not use dt; any time scale other
// than 1 counts as slow motion.
float slowFactor() { return Director::getInstance()->getTimeScale() == 1.0f ? 1.0f : 0.05f; }
float roadSpeed() { return g_GameInfo.moveSpeed; }
/// Enemy bullets fly a little faster on a faster road.
float enemyBulletSpeed() { return roadSpeed() / 100.f + 3.f; }

std::string format(const char* fmt, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}
} // namespace

Enemy::~Enemy() {
    // The explosion's end calls back into this enemy; it must not outlive it.
    if (directorExists() && m_carSprite) m_carSprite->stopAllActions();
}

// Builds the child nodes once. The pictures, sizes and places set here are defaults that
// initEnemyData() replaces for each use.
bool Enemy::init() {
    m_carSprite = Sprite::createWithSpriteFrameName("car/enemy_101.png");
    addChild(m_carSprite);
    m_size = Size(100, 100);
    m_rect = Rect(0, 0, 100, 100);

    m_lightSprite = Sprite::createWithSpriteFrameName("car/car_light.png");
    m_lightSprite->setVisible(false);
    // The negative order draws the light behind the car body.
    addChild(m_lightSprite, -1);

    m_healthFrame = Sprite::createWithSpriteFrameName("fight_layer/enemy_hp_frame.png");
    addChild(m_healthFrame);
    m_healthBar = ui::LoadingBar::create("fight_layer/enemy_hp_bar.png", ui::TextureResType::Plist, 100);
    const Size fs = m_healthFrame->getContentSize();
    m_healthBar->setPosition(fs.width * 0.5f, fs.height * 0.5f);
    m_healthFrame->addChild(m_healthBar);
    m_healthFrame->setVisible(false);

    m_gunFrameSprite = Sprite::createWithSpriteFrameName("ui_and_fight_common/enemy_gun_frame.png");
    m_gunFrameSprite->setVisible(false);
    addChild(m_gunFrameSprite);
    m_gunSprite = Sprite::createWithSpriteFrameName("ui_and_fight_common/enemy_gun_1.png");
    m_gunSprite->setVisible(false);
    addChild(m_gunSprite);

    m_policeSideSpeed = 0;
    return true;
}

// ---- loading and dressing ----

void Enemy::initEnemyData(int id) {
    // These members are cleared first because a pooled enemy arrives with the values of its last
    // use.
    m_enemyId = id;
    m_dead = false;
    m_leaving = false;
    m_shotCount = 0;
    m_cdElapsed = 0;
    m_policeSideSpeed = 0;
    m_moveSpeed = 0;

    const int hard = UserDataManager::getInstance()->getGameCurHard();
    const EnemyDataManager* data = EnemyDataManager::getInstance();
    m_skinId = data->getSkinId(id);
    // The product is formed in long long before it is limited: difficulty 3 times 1,000,000,000
    // would overflow an int, but here becomes 2,147,483,647.
    m_hp = saturatedHp(static_cast<long long>(hard) * data->getEnemyHp(id));
    m_maxHp = static_cast<float>(m_hp);
    m_attack = hard * data->getEnemyAtk(id);
    m_shootCD = static_cast<float>(data->getShootCD(id));
    m_shootInterval = data->getEnemyShootInterval(id);
    m_bulletId = data->getBulletId(id);
    m_score = data->getEnemyScore(id);
    m_dropId = data->getDropId(id);
    m_size = Size(static_cast<float>(data->getWidth(id)), static_cast<float>(data->getHeight(id)));
    m_rect.size = m_size;
    m_rectOffset = Vec2(static_cast<float>(data->getEnemyOffsetX(id)), static_cast<float>(data->getEnemyOffsetY(id)));
    m_boomScale = data->getEnemyBoomScale(id);
    // A missile starts with this flag off. beHit() itself looks at m_dead and not at this flag.
    m_hitEnabled = m_skinId != kMissileSkin;

    // Must follow the loading above, since the dressing depends on m_enemyId and m_skinId.
    setEnemyImage();
    // Hangs the bar 30 below the lower edge of the hit area: with a height of 200 and no offset it
    // sits at y -130.
    m_healthFrame->setPosition(m_rectOffset.x * 0.5f, m_rectOffset.y - m_size.height * 0.5f - 30.f);
    m_healthBar->setPercent(100);
    m_healthFrame->setVisible(false);
}

// Call after initEnemyData(), which overwrites both values. The maximum grows with the hit points,
// so the bar still starts full.
void Enemy::setExtraHp(int extra) {
    m_hp = saturatedHp(static_cast<long long>(m_hp) + extra);
    m_maxHp += static_cast<float>(extra);
}

void Enemy::setEnemyImage() {
    m_carSprite->setSpriteFrame(format("car/enemy_%d.png", m_skinId));
    m_carSprite->setScale(1);
    // Dressing starts from a straight car with a still light, whatever the last use left.
    setRotation(0);
    m_gunSprite->setRotation(0);
    m_lightSprite->stopAllActions();
    m_lightSprite->setVisible(false);
    // Light and missile flame share this tag, so one removal clears whichever the last use added.
    removeChildByTag(kSkinChildTag);
    m_gunSprite->setVisible(false);
    m_gunFrameSprite->setVisible(false);
    // Stops the gun tracking of the last use; initGunPos() starts it again for cars with a turret.
    setRole(nullptr);
    if (isTwinGunId(m_enemyId)) {
        m_lightSprite->setVisible(true);
        // The light makes two full turns a second until its actions are stopped.
        m_lightSprite->runAction(RepeatForever::create(RotateBy::create(1.0f, 720.f)));
    }
    initGunPos();
    initLight();
}

void Enemy::initGunPos() {
    // The id decides first and the skin last, so a turret id keeps the turret layout even with the
    // heavy skin.
    if (isTurretId(m_enemyId)) {
        m_gunFrameSprite->setVisible(true);
        m_gunFrameSprite->setPosition(0, 16);
        m_gunSprite->setVisible(true);
        // The anchor above the centre is the pivot about which the gun turns towards the car.
        m_gunSprite->setAnchorPoint(Vec2(0.5f, 0.65f));
        m_gunSprite->setPosition(0, 24);
        m_gunSprite->setSpriteFrame("ui_and_fight_common/enemy_gun_1.png");
        // Besides storing the target, this starts the per-frame gun tracking.
        setRole(battleCar());
    } else if (isTwinGunId(m_enemyId)) {
        const EnemyDataManager* data = EnemyDataManager::getInstance();
        m_gunSprite->setVisible(true);
        m_gunSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_gunSprite->setPosition(data->getEnemyGunPos(m_enemyId));
        m_gunSprite->setSpriteFrame(format("ui_and_fight_common/enemy_gun_%d.png", data->getEnemyGunId(m_enemyId)));
    } else if (m_skinId == kHeavyTurretSkin) {
        setRole(battleCar());
        m_gunSprite->setVisible(true);
        m_gunSprite->setAnchorPoint(Vec2(0.6f, 0.7f));
        m_gunSprite->setPosition(7, -28);
        // A twin-gun car may have used this pooled sprite with another gun picture.
        m_gunSprite->setSpriteFrame("ui_and_fight_common/enemy_gun_1.png");
    }
}

void Enemy::initLight() {
    if (!EnemySkin::hasLight(m_skinId)) return;
    auto* light = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getCarLightData(m_skinId));
    light->setTag(kSkinChildTag);
    switch (m_skinId) {
    case EnemySkin::kLitVan: light->setPosition(0, 5); break;
    case EnemySkin::kLitTruck: light->setPosition(5, -5); break;
    case EnemySkin::kTanker: light->setPosition(4, 60); break;
    default: light->setPosition(5, 45); break;
    }
    light->setAnimation(0, "again", true);
    addChild(light);
}

// ---- entry, driving, exit ----

void Enemy::move() {
    if (m_skinId == kMissileSkin) playWarning();
    else moveIn();
}

void Enemy::moveIn() {
    schedule([this](float dt) { moveInStep(dt); }, 0, kMoveInKey);
}

void Enemy::moveInStep(float dt) {
    // Entry is faster than the road by a fixed 400 a second, so the enemy visibly drives in
    // instead of scrolling with the ground.
    setPositionY(getPositionY() - (roadSpeed() + kEntryExtraSpeed) * dt);
    // True once the upper edge is at or below 1280: a car 200 high gets there at y 1180. Driving
    // and shooting begin from this moment.
    if (1280.f - getPositionY() >= m_size.height / 2) {
        unschedule(kMoveInKey);
        scheduleUpdate();
        shootBullet();
    }
}

void Enemy::update(float dt) {
    setPositionY(getPositionY() - (roadSpeed() - m_moveSpeed) * dt);
    // The bottom line lies 50 above half the height, so a car 200 high starts its exit at y 150.
    if (getPositionY() <= m_size.height / 2 + kExitMargin) {
        // The exit takes precedence: a police car that reaches the bottom line does not swerve.
        startExit();
        return;
    }
    // The swerve needs both conditions: the police car has come down to 540 and is more than 100
    // to the side of the player's car.
    if (m_enemyId == kPoliceCarId && getPositionY() <= kPoliceTriggerY &&
        std::fabs(getPositionX() - getRolePosition().x) > kPoliceTriggerDx) {
        // movePoliceCar() sets the position itself from here on, so the normal driving step must
        // not run beside it.
        unscheduleUpdate();
        setPoliceCarMoveInfo();
    }
}

void Enemy::startExit() {
    // Ends driving, swerving and shooting together. It has to come before moveOut(), or it would
    // remove the exit step too.
    unscheduleAllCallbacks();
    moveOut();
}

void Enemy::moveOut() {
    schedule([this](float dt) { moveOutStep(dt); }, 0, kMoveOutKey);
}

void Enemy::moveOutStep(float dt) {
    setPositionY(getPositionY() - (roadSpeed() + kEntryExtraSpeed) * dt);
    // By now the whole car is below the screen, with half its height to spare.
    if (getPositionY() < -m_size.height) {
        unschedule(kMoveOutKey);
        leaveBattle();
    }
}

// ---- police swerve ----

void Enemy::setPoliceCarMoveInfo() {
    const float a = getPositionX();
    const float b = getRolePosition().x;
    // The target lies 30 short of the player's car on the police car's side. From x 500 with the
    // player at 300 it is 330, the swerve length is 170, and both side speed and turn step point
    // left.
    if (a - b > 0) {
        m_policeSideSpeed = -2;
        m_policeTargetX = static_cast<int>(b + 30);
        m_policeSwerveLength = a - static_cast<float>(m_policeTargetX);
        m_policeTurnStep = -0.5f;
    } else {
        m_policeSideSpeed = 2;
        m_policeTargetX = static_cast<int>(b - 30);
        m_policeSwerveLength = static_cast<float>(m_policeTargetX) - a;
        m_policeTurnStep = 0.5f;
    }
    m_policeTravelled = 0;
    // Upward speed per frame for the start of the swerve; movePoliceCar() wears it down later.
    m_moveSpeed = 5;
    m_policeTurned = false;
    schedule([this](float dt) { movePoliceCar(dt); }, 0, kPoliceKey);
}

void Enemy::movePoliceCar(float) {
    const float k = slowFactor();
    const float sx = m_policeSideSpeed * k;
    const float sy = m_moveSpeed * k;
    const float oldX = getPositionX();
    setPosition(oldX + sx, getPositionY() + sy);
    // Turns the car into its direction of travel, with 0 as straight up: a step of (-2, 5) has an
    // angle of about 112 degrees and gives a rotation of about -22.
    setRotation(90.f - radToDeg(std::atan2(sy, sx)));

    const float target = static_cast<float>(m_policeTargetX);
    // Compares the position from before this step, so the car may pass the target by a step. The
    // rest of this call still runs after the change to the way out.
    if ((m_policeSideSpeed < 0 && oldX <= target) || (m_policeSideSpeed > 0 && oldX >= target)) {
        unschedule(kPoliceKey);
        schedule([this](float dt) { movePoliceCarOut(dt); }, 0, kPoliceOutKey);
    }

    m_policeTravelled += std::fabs(sx);
    // After two thirds of the way, about 113 of 170, the car begins to lose its upward speed, 0.5
    // a frame at full speed and a twentieth of that in slow motion.
    if (m_policeTravelled >= 2 * m_policeSwerveLength / 3) {
        m_moveSpeed -= k == 1.0f ? 0.5f : 0.025f;
        if (!m_policeTurned) {
            // The flag lets the turn step change sign once; without it the sign would flip on each
            // later frame. From then on the step works against the side speed.
            m_policeTurned = true;
            m_policeTurnStep = -m_policeTurnStep;
        }
    }
    // The side speed changes only while the car is turned less than 90 degrees towards its side.
    const float rot = getRotation();
    if ((m_policeSideSpeed >= 0 && rot < 90) || (m_policeSideSpeed < 0 && rot > -90))
        m_policeSideSpeed += m_policeTurnStep * k;

    // A swerve that has not ended by the bottom line (the car braked and fell back) leaves
    // like every other enemy instead of drifting off screen for ever.
    if (isScheduled(kPoliceKey) && getPositionY() <= m_size.height / 2 + kExitMargin) startExit();
}

void Enemy::movePoliceCarOut(float dt) {
    // After the swerve the car falls back at road speed, and at the bottom line takes the same
    // exit as other enemies.
    setPositionY(getPositionY() - roadSpeed() * dt);
    if (getPositionY() <= m_size.height / 2 + kExitMargin) startExit();
}

// ---- missile ----

void Enemy::playWarning() {
    GameSound::getInstance()->playEffect("sound/missile_warning.mp3");
    auto* warning = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getMissileWarningData());
    warning->setTag(kWarningTag);
    // The position is relative to the missile, so the warning shows 640 below it.
    warning->setPosition(0, kWarningY);
    addChild(warning);
    SkeletonTrackEntry* entry = warning->setAnimation(0, "animation", false);
    if (entry) {
        // The listener may fire after this enemy has gone back to the pool and been used again.
        // The remembered use number then no longer matches, and the old warning cannot launch a
        // dive for the new enemy.
        const uint32_t use = getPoolUse();
        SkeletonAnimation::setTrackCompleteListener(entry, [this, use](SkeletonTrackEntry*) {
            if (!isPoolUse(use)) return;
            if (Node* w = getChildByTag(kWarningTag))
                w->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
            startMissileDive();
        });
    } else {
        // No warning to watch (missing skeleton, already logged): the missile still comes.
        scheduleOnce([this](float) {
            removeChildByTag(kWarningTag);
            startMissileDive();
        }, kWarningFallbackSeconds, kMissileFallbackKey);
    }
}

void Enemy::startMissileDive() {
    // Destroyed during its warning (the road cleared on a revive): nothing dives.
    if (m_dead) return;
    schedule([this](float dt) { moveMissile(dt); }, 0, kMissileKey);
    GameSound::getInstance()->playEffect("sound/rocket.mp3");
    auto* flame = Sprite::createWithSpriteFrameName("ui_and_fight_common/missile_flame_2.png");
    flame->setAnchorPoint(Vec2(0.5f, 0));
    flame->setPosition(0, 30);
    // With this tag, setEnemyImage() clears the flame when the enemy is dressed again.
    flame->setTag(kSkinChildTag);
    addChild(flame, -1);
    flame->runAction(RepeatForever::create(Sequence::create({
        ScaleTo::create(0.05f, 1.0f, 0.9f),
        ScaleTo::create(0.05f, 1.0f, 0.95f),
        ScaleTo::create(0.05f, 1.0f, 0.85f),
        ScaleTo::create(0.05f, 1.0f, 0.95f),
        ScaleTo::create(0.05f, 1.0f),
    })));
}

void Enemy::moveMissile(float dt) {
    // The dive has its own speed and does not depend on the road.
    setPositionY(getPositionY() - kMissileSpeed * dt);
    if (getPositionY() < -m_size.height) {
        unschedule(kMissileKey);
        // A missile that runs off the bottom leaves without score or drop, since those are given
        // in beHit() and playDieAnimation().
        leaveBattle();
    }
}

// ---- shooting ----

bool Enemy::isTurretShooter() const { return isTurretId(m_enemyId) || m_skinId == kHeavyTurretSkin; }

// Starts the firing cycle. Twin guns fire at once and then repeat each m_shootCD. Turrets fire two
// shots m_shootInterval apart, then cool down, and countShootCD() calls this method again. Enemies
// of other kinds do nothing here.
void Enemy::shootBullet() {
    if (m_dead) return;
    if (isTwinGunId(m_enemyId)) {
        m_shotCount = 0;
        shootNorBullet();
        schedule([this](float) { shootNorBullet(); }, m_shootCD, kVolleyKey);
    } else if (isTurretShooter()) {
        m_shotCount = 0;
        // The gun holds its direction between the two shots; tracking resumes after the second.
        unschedule(kRotateGunKey);
        shootDirectBullet();
        scheduleOnce([this](float) { shootDirectBullet(); }, m_shootInterval, kSecondShotKey);
    }
}

void Enemy::shootNorBullet() {
    FightLayer* fight = getFightLayer();
    if (!fight) return;
    const Vec2 gun = m_gunSprite->getPosition();
    const Vec2 velocity(0, -enemyBulletSpeed());
    // Two bullets leave side by side, 45 to the left and right of the gun, both flying straight
    // down.
    for (float side : {-45.f, 45.f}) {
        Bullet* b = fight->getBullet();
        b->initBullet(m_bulletId, m_attack, 2, 2);
        b->setPosition(getPositionX() + gun.x + side, getPositionY() + gun.y - 82.f);
        b->setBulletMoveSpeed(velocity);
        fight->addBullet(b);
    }
}

void Enemy::shootDirectBullet() {
    FightLayer* fight = getFightLayer();
    if (!fight) return;
    const float rot = m_gunSprite->getRotation();
    Vec2 muzzle = m_skinId == kHeavyTurretSkin ? Vec2(getPositionX() + 7, getPositionY() - 93)
                                               : Vec2(getPositionX() + 1, getPositionY() - 63);
    // The muzzle points above are for a gun aimed straight down, so they are turned about the
    // car's position by the gun's rotation. The sign changes because sprite rotation runs
    // clockwise.
    muzzle = GameMath::getRotatePosition(muzzle, getPosition(), -degToRad(rot));
    Bullet* b = fight->getBullet();
    b->initBullet(m_bulletId, m_attack, 2, 2);
    b->setPosition(muzzle);
    b->setRotation(rot);
    // Turns the clockwise rotation into a flight angle: 0 gives -90 degrees, straight down, and 30
    // gives -120, down and to the left, so the bullet follows the barrel.
    const float t = degToRad(-90.f - rot);
    b->setBulletMoveSpeed(Vec2(std::cos(t), std::sin(t)) * enemyBulletSpeed());
    fight->addBullet(b);

    // The second shot closes the pair: the cooldown starts from zero and the gun may follow the
    // car again.
    if (++m_shotCount >= 2) {
        m_cdElapsed = 0;
        schedule([this](float dt) { countShootCD(dt); }, 0, kCountCDKey);
        if (m_role) schedule([this](float dt) { rotateGunDirectToRole(dt); }, 0, kRotateGunKey);
    }
}

void Enemy::countShootCD(float dt) {
    m_cdElapsed += dt;
    if (m_shootCD <= m_cdElapsed) {
        // Stops the count before the next pair, which schedules a new one after its own second
        // shot.
        unschedule(kCountCDKey);
        shootBullet();
    }
}

// Storing a target starts the gun tracking, and null stops it.
void Enemy::setRole(RoleCar* role) {
    m_role = role;
    if (m_role) schedule([this](float dt) { rotateGunDirectToRole(dt); }, 0, kRotateGunKey);
    else unschedule(kRotateGunKey);
}

void Enemy::rotateGunDirectToRole(float) {
    const Vec2 car = getRolePosition();
    if (getPositionY() <= car.y) {
        // Past the car: the turret keeps its last direction.
        unschedule(kRotateGunKey);
        return;
    }
    const Vec2 turret = getPosition() + m_gunSprite->getPosition();
    const float angle = radToDeg(std::atan2(car.y - turret.y, car.x - turret.x));
    // The angle loses its fraction and becomes a gun rotation in which 0 is straight down. A car
    // directly below has -90 and gives 0; one equally far down and to the right has -45 and gives
    // -45.
    float target = -static_cast<float>(static_cast<int>(angle)) - 90.f;
    target = std::clamp(target, -kTurretLimit, kTurretLimit);
    const float current = m_gunSprite->getRotation();
    // Covers half of the remaining angle on each call: towards 40 the gun goes to 20, 30, 35 and
    // so on.
    m_gunSprite->setRotation(current + (target - current) * 0.5f);
}

// Ends the shooting steps but leaves those that move the car, so a wreck keeps travelling while it
// explodes.
void Enemy::stopShooting() {
    unschedule(kVolleyKey);
    unschedule(kSecondShotKey);
    unschedule(kCountCDKey);
    unschedule(kRotateGunKey);
}

Vec2 Enemy::getRolePosition() const {
    // The object layer pans sideways with the car; the battle layer converts for us.
    FightLayer* fight = getFightLayer();
    // Without a battle the enemy's own position is returned. That makes the side distance zero, so
    // no swerve starts, and the gun tracking stops itself.
    return fight ? fight->getRoleCarConvertPos() : getPosition();
}

RoleCar* Enemy::battleCar() const {
    FightLayer* fight = getFightLayer();
    return fight ? fight->getRole() : nullptr;
}

// ---- damage and death ----

Rect Enemy::getEnemyRect() {
    // The rectangle is worked out from the current position on each call. The offset shifts its
    // centre away from the car's.
    m_rect = Rect(getPositionX() - m_size.width / 2 + m_rectOffset.x, getPositionY() - m_size.height / 2 + m_rectOffset.y,
                  m_size.width, m_size.height);
    return m_rect;
}

// Returns the hit points left, which can be zero or negative after the fatal hit. Further hits on
// a dead enemy change nothing, so score and drops are given once.
int Enemy::beHit(float damage) {
    if (m_dead) return m_hp;
    // The cast drops the fraction: 10 hit points less 9.5 leave 0, and the enemy dies.
    m_hp = static_cast<int>(static_cast<float>(m_hp) - damage);
    if (m_hp >= 1) {
        m_healthFrame->setVisible(true);
        m_healthBar->setPercent(static_cast<float>(m_hp) / m_maxHp * 100.f);
        if (FightLayer* fight = getFightLayer()) fight->getFx()->enemyHit(this, damage);
        return m_hp;
    }
    // Flags first: a tanker's blast may reach back to this enemy.
    m_dead = true;
    m_hitEnabled = false;
    stopShooting();
    playDieAnimation();
    checkIsTanker();
    g_GameInfo.score += m_score;
    g_GameInfo.killNum += 1;
    if (FightLayer* fight = getFightLayer()) fight->updateScore();
    // A destroyed missile stops where it is, while other wrecks go on moving.
    if (m_skinId == kMissileSkin) unschedule(kMissileKey);
    m_healthFrame->setVisible(false);
    return m_hp;
}

void Enemy::checkIsTanker() {
    if (m_skinId != kTankerSkin) return;
    if (FightLayer* fight = getFightLayer()) fight->tankerBoom(getPosition());
}

void Enemy::playDieAnimation() {
    GameSound::getInstance()->playEffect("sound/enemy_die.mp3");
    m_lightSprite->setVisible(false);
    m_gunSprite->setVisible(false);
    m_gunFrameSprite->setVisible(false);
    m_lightSprite->stopAllActions();
    if (isSkinChildSkin(m_skinId)) {
        // The extra light or flame is hidden here and removed later by unused().
        if (Node* child = getChildByTag(kSkinChildTag)) child->setVisible(false);
    }
    ActionInterval* boom = GameUIHelp::getAnimation("effect/car_boom_%d.png", kBoomFrames);

    if (FightLayer* fight = getFightLayer()) {
        fight->getFx()->enemyKilled(this);
        fight->showEnemyScore(m_score, getPosition());
        // The money car drops its item through dropMoney() when the id is no higher than the gold
        // coin's; other ids, and other skins, take the ordinary drop.
        if (m_skinId == kMoneyCarSkin && m_dropId <= ItemId::kGoldCoin) fight->dropMoney(m_dropId, 3, getPosition(), false);
        else fight->enemyDrop(m_dropId, getPosition(), false);
    }

    // The explosion plays on the car's own sprite, so the scale must be put back to 1 before the
    // next use.
    m_carSprite->setScale(m_boomScale);
    // As with the warning, the use number keeps a late explosion end from removing an enemy that
    // has since been used again.
    const uint32_t use = getPoolUse();
    m_carSprite->runAction(Sequence::create({boom, CallFunc::create([this, use] {
        if (isPoolUse(use)) leaveBattle();
    })}));
}

// A wreck can run off the bottom while its explosion is still playing, so two paths may arrive
// here; the flag lets the first one through.
void Enemy::leaveBattle() {
    if (m_leaving) return;
    m_leaving = true;
    if (FightLayer* fight = getFightLayer()) fight->removeEnemy(this);
    else removeFromParent();
}

// ---- pause and pool ----

void Enemy::setSubtreePaused(Node* node, bool paused) {
    if (paused) node->pause();
    else node->resume();
    for (Node* c : node->getChildren()) setSubtreePaused(c, paused);
}

// Pauses more than the movement: shooting, explosion, light and all children halt too, until
// startMove().
void Enemy::stopMove() { setSubtreePaused(this, true); }

void Enemy::startMove() { setSubtreePaused(this, false); }

void Enemy::unused() {
    m_gunSprite->setVisible(false);
    m_gunFrameSprite->setVisible(false);
    setRotation(0);
    if (isSkinChildSkin(m_skinId)) removeChildByTag(kSkinChildTag);
    // Whatever the enemy was doing stops here, so nothing of this use leaks into the next:
    // an unfinished warning, a spinning light, an explosion, its steps, a battle pause.
    removeChildByTag(kWarningTag);
    // Removes the steps of all phases at once, so the keys need not be listed here.
    unscheduleAllCallbacks();
    stopAllActions();
    m_carSprite->stopAllActions();
    m_carSprite->setScale(1);
    // A hit's flash or knock of this use does not follow the car into its next.
    m_carSprite->setShaderKind(ShaderKind::Normal);
    m_carSprite->setColor(Color3B{});
    setDrawOffset(Vec2());
    m_lightSprite->stopAllActions();
    m_lightSprite->setVisible(false);
    m_lightSprite->setRotation(0);
    m_gunSprite->setRotation(0);
    m_healthFrame->setVisible(false);
    // Clearing the pointer directly is enough, because the tracking step went with the other
    // callbacks above.
    m_role = nullptr;
    m_policeSideSpeed = 0;
    // Comes last to undo a battle pause on the enemy and its remaining children; otherwise the
    // next use would start frozen.
    setSubtreePaused(this, false);
}
