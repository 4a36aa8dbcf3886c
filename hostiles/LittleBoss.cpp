/*
 * Drives a boss through approach, fight and death with steps scheduled under separate keys. init
 * loads looks and numbers for the id, and move starts entryStep, which at the fighting line
 * replaces itself with the sway, the skill clock and the turret tracking. countSkillTime calls the
 * variant's shootBullet, and an attack has to end in resetSkillData, which moves the index on and
 * restarts the clock. beHit sets m_dead, which resetSkillData and resumeSway check, so an attack
 * ending late does not restart the fight.
 */
#include "hostiles/LittleBoss.h"

#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "gamedata/BossDataManager.h"
#include "gamedata/GameMath.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Sway.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

namespace {
// Each scheduled step has its own key, so one can be stopped while the others go on.
const std::string kEntryKey = "littleBossEntry";
const std::string kCountKey = "countSkillTime";
const std::string kRotateKey = "rotateWeapon";
const std::string kTurnBackKey = "turretBack";
constexpr float kTrackShare = 0.5f;
constexpr float kShotReach = 110.f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = float(M_PI) / 180.f;
constexpr int kTurretZ = 5;
constexpr int kBarZ = 20;
/// Above this the bar would sit under the battle HUD's score plate at the fighting line.
constexpr float kMaxHealthFrameY = 150.f;

// One row per little boss. An id without a row makes init fail, while hitSize and turretPos answer
// with defaults.
struct Shape {
    int id;
    Size size;
    Vec2 turret;
};
constexpr Shape kShapes[] = {
    {4001, {160, 260}, {0, 0}},   {4002, {120, 200}, {4, -43}}, {4003, {100, 160}, {0, -20}},
    {4004, {120, 170}, {0, -15}}, {4005, {150, 260}, {-4, -55}},
};
const Shape* shapeOf(int id) {
    for (const Shape& s : kShapes)
        if (s.id == id) return &s;
    return nullptr;
}
} // namespace

// The last digit counts in both parts: 302 is skill 2 after 3.02 s. An entry of 0 is skill 0 with
// no wait.
LittleBoss::SkillEntry LittleBoss::decodeSkillEntry(int n) { return {n % 10, float(n) / 100.f}; }

Size LittleBoss::hitSize(int id) {
    const Shape* s = shapeOf(id);
    return s ? s->size : Size(100, 100);
}

Vec2 LittleBoss::turretPos(int id) {
    const Shape* s = shapeOf(id);
    return s ? s->turret : Vec2();
}

LittleBoss::~LittleBoss() = default;

bool LittleBoss::init(int id) {
    // The id must have a row in kShapes and, below, an entry in BossDataManager; both checks come
    // before any child is created.
    if (!Node::init() || !shapeOf(id)) return false;
    BossDataManager* data = BossDataManager::getInstance();
    const std::vector<int>& ids = data->getIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    m_id = id;

    GameSkeletonCache::getInstance()->initBossSkeletonData();
    m_body = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getLittleBossData(id));
    addChild(m_body);
    m_body->setAnimation(0, "idle", true);
    char name[64];
    std::snprintf(name, sizeof name, "ui_and_fight_common/weapon_%d.png", id);
    m_turret = Sprite::createWithSpriteFrameName(name);
    m_turret->setPosition(turretPos(id));
    addChild(m_turret, kTurretZ);

    std::array<int, kSkillCount> entries{};
    int* outs[kSkillCount];
    for (int i = 0; i < kSkillCount; ++i) outs[i] = &entries[size_t(i)];
    GameMath::splitStrToNum(data->getBossSkillId(id), '|', kSkillCount, outs);
    for (size_t i = 0; i < size_t(kSkillCount); ++i) {
        const SkillEntry e = decodeSkillEntry(entries[i]);
        m_skillIds[i] = e.skill;
        m_skillWaits[i] = e.wait;
    }
    GameMath::splitStrToNum(data->getBossAtk(id), '|', 3, &m_attacks[0], &m_attacks[1], &m_attacks[2]);
    GameMath::splitStrToNum(data->getBulletId(id), '|', 3, &m_bulletIds[0], &m_bulletIds[1], &m_bulletIds[2]);
    m_hp = std::atoi(data->getBossHp(id).c_str());
    // At least 1, because beHit divides by it; m_hp keeps the value from the data.
    m_maxHp = float(std::max(m_hp, 1));
    m_dead = false;
    m_skillIndex = 0;
    m_swaySpeed = kSwaySpeed;
    m_skillTimer = 0;
    m_size = hitSize(id);
    m_rect = Rect(0, 0, m_size.width, m_size.height);

    m_healthFrame = Sprite::createWithSpriteFrameName("ui_and_fight_common/boss_hp_frame.png");
    // The bar goes 50 above the top of the hit box until the cap applies: 4003, 160 high, gets
    // 130, while 4001, 260 high, would get 180 and is held at 150.
    m_healthFrame->setPosition(0, std::min(m_size.height / 2 + 50, kMaxHealthFrameY));
    addChild(m_healthFrame, kBarZ);
    m_healthBar = ui::LoadingBar::create("ui_and_fight_common/boss_hp.png", ui::TextureResType::Plist, 100);
    const Size fs = m_healthFrame->getContentSize();
    m_healthBar->setPosition(fs.width / 2, fs.height / 2);
    m_healthFrame->addChild(m_healthBar);
    m_drop1 = data->getBossDropInfo1(id);
    m_drop2 = data->getBossDropInfo2(id);
    return true;
}

// ---- entry, sway, turret ----

void LittleBoss::move() { schedule([this](float dt) { entryStep(dt); }, 0, kEntryKey); }

void LittleBoss::entryStep(float dt) {
    // The approach is 200 slower than moveSpeed but not below 100: a moveSpeed of 500 gives 300,
    // one of 250 gives 100.
    const float speed = std::max(g_GameInfo.moveSpeed - 200.f, kMinApproachSpeed);
    setPositionY(getPositionY() - speed * dt);
    if (getPositionY() > kFightY) return;
    static const std::string kMusic = "sound/bgm_boss.mp3";
    GameSound::getInstance()->playMusic(kMusic, true);
    // Without this the approach would keep lowering the boss and set up the fight again every
    // frame.
    unschedule(kEntryKey);
    m_fighting = true;
    scheduleUpdate();
    schedule([this](float t) { countSkillTime(t); }, 0, kCountKey);
    if (!isRotatingWeapon()) startRotateWeapon();
    // The last step can overshoot the line, so y is put back to exactly 980.
    setPositionY(kFightY);
}

void LittleBoss::update(float dt) { swayAcrossScreen(*this, *this, m_swaySpeed, dt, kSwayMinX, kSwayMaxX); }

void LittleBoss::stopSway() { unscheduleUpdate(); }

void LittleBoss::resumeSway() {
    // An attack may finish after the boss has died; the check keeps the wreck from swaying again.
    if (!m_dead) scheduleUpdate();
}

// The fixed point gives the turret something to aim at when there is no battle.
Vec2 LittleBoss::getCarPos() const { return getFightLayer() ? getFightLayer()->getRoleCarConvertPos() : Vec2(360, 200); }

void LittleBoss::startRotateWeapon() {
    schedule([this](float) { rotateWeapon(); }, 0, kRotateKey);
}

void LittleBoss::stopRotateWeapon() { unschedule(kRotateKey); }

bool LittleBoss::isRotatingWeapon() const { return isScheduled(kRotateKey); }

void LittleBoss::rotateWeapon() {
    const Vec2 car = getCarPos();
    // A car straight below gives -90 and so a target rotation of 0; one down to the right at -45
    // gives -45, a counter-clockwise turn.
    const float a = std::atan2(car.y - getPositionY(), car.x - getPositionX()) * kRadToDeg;
    m_turret->setRotation(BossEffects::lerp(m_turret->getRotation(), -90.f - a, BossEffects::frameShare(kTrackShare)));
}

// Stop the tracking first, as both steps write the turret's rotation. Easing alone only approaches
// 0, so the last degree is snapped: at a share of one half, 40 goes 20, 10, 5, 2.5, 1.25, and
// 0.625 becomes 0. Only then does `then` run.
void LittleBoss::turnTurretBack(std::function<void()> then) {
    schedule([this, then = std::move(then)](float) {
        float r = BossEffects::lerp(m_turret->getRotation(), 0.f, BossEffects::frameShare(kTrackShare));
        if (r >= -1.f && r <= 1.f) r = 0;
        m_turret->setRotation(r);
        if (r != 0) return;
        unschedule(kTurnBackKey);
        then();
    }, 0, kTurnBackKey);
}

// ---- skill loop ----

void LittleBoss::countSkillTime(float dt) {
    m_skillTimer += dt;
    // The timer is not cleared here. shootBullet has to stop the clock, or the same skill would be
    // released again on the next frame.
    if (m_skillTimer < m_skillWaits[size_t(m_skillIndex)]) return;
    m_runningSkill = m_skillIds[size_t(m_skillIndex)];
    shootBullet();
}

// The skill index stays as it is, so the running skill can differ from getCurrentSkill. When the
// attack ends, resetSkillData still advances the list by one entry.
void LittleBoss::startSkill(int skill) {
    stopCountSkillTime();
    m_runningSkill = skill;
    shootBullet();
}

void LittleBoss::stopCountSkillTime() { unschedule(kCountKey); }

bool LittleBoss::isCountingSkillTime() const { return isScheduled(kCountKey); }

void LittleBoss::resetSkillData() {
    ++m_resetCount;
    // The list repeats: index 4 goes to 5, and 5 back to 0.
    m_skillIndex = m_skillIndex >= kSkillCount - 1 ? 0 : m_skillIndex + 1;
    m_skillTimer = 0;
    // An attack that ends while the wreck explodes does not start the next one.
    if (!m_dead) schedule([this](float t) { countSkillTime(t); }, 0, kCountKey);
}

// ---- shots ----

Bullet* LittleBoss::takeBullet(int bulletId, int attack) {
    // Callers must expect null when there is no battle. The bullet joins the battle before it has
    // a position or speed, so the caller sets both straight away.
    if (!getFightLayer()) return nullptr;
    Bullet* b = getFightLayer()->getBullet();
    b->initBullet(bulletId, attack, 2, 2);
    getFightLayer()->addBullet(b);
    return b;
}

Bullet* LittleBoss::aimedShot(int bulletId, int attack, const Vec2& point, const Vec2& pivot, bool clockwise) {
    Bullet* b = takeBullet(bulletId, attack);
    if (!b) return nullptr;
    const float w = m_turret->getRotation();
    b->setRotation(w);
    // getRotatePosition turns counter-clockwise.
    b->setPosition(GameMath::getRotatePosition(point, pivot, (clockwise ? -w : w) * kDegToRad));
    // The reverse of the formula in rotateWeapon: rotation 0 flies straight down, and -45 gives a
    // speed of about (10.6, -10.6).
    const float a = (-90.f - w) * kDegToRad;
    b->setBulletMoveSpeed(Vec2(kShotSpeed * std::cos(a), kShotSpeed * std::sin(a)));
    return b;
}

Bullet* LittleBoss::turretShot(int bulletId, int attack) {
    const Vec2 p = getPosition();
    // At rotation -45 the start point moves from (0, -110) to about (77.8, -77.8) relative to the
    // position, in line with the flight.
    return aimedShot(bulletId, attack, p - Vec2(0, kShotReach), p, true);
}

void LittleBoss::addMissileFlame(Bullet* missile) {
    if (missile) missile->addMissileFlame(1, 1.0f, 180, Vec2(1, 30));
}

// ---- damage and death ----

Rect LittleBoss::getLittleBossRect() {
    m_rect = Rect(getPositionX() - m_size.width / 2, getPositionY() - m_size.height / 2, m_size.width, m_size.height);
    return m_rect;
}

bool LittleBoss::beHit(int damage) {
    // Returning early keeps later hits from playing the death and paying out the drops a second
    // time.
    if (m_dead) return true;
    m_hp -= damage;
    // 30 points left of 120 show 25 percent; a hit that takes m_hp below zero shows 0.
    m_healthBar->setPercent(std::max(0.f, float(m_hp) / m_maxHp * 100.f));
    if (m_hp < 1) {
        m_dead = true;
        playDieAnimation();
        m_healthFrame->setVisible(false);
    }
    return m_dead;
}

void LittleBoss::playDieAnimation() {
    // A wreck starts no new attack.
    stopCountSkillTime();
    static const std::string kSound = "sound/boss_die.mp3";
    GameSound::getInstance()->playEffect(kSound);
    BossEffects::playExplosion(
        this,
        [this] {
            m_body->setVisible(false);
            m_turret->setVisible(false);
        },
        [this] {
            FightLayer* fight = getFightLayer();
            if (!fight) {
                removeFromParent();
                return;
            }
            // The drops come first, since they read the position and drop data from an object that
            // the next call may destroy.
            fight->bossDrop(m_drop1.first, m_drop1.second, m_drop2.first, m_drop2.second, getPosition());
            fight->littleBossDie(); // may destroy this little boss
        });
}

void LittleBoss::pauseBoss() { BossEffects::setTreePaused(this, true); }
void LittleBoss::resumeBoss() { BossEffects::setTreePaused(this, false); }
