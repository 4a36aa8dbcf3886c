/*
 * Runs a boss fight from arrival to death. init builds body, weapons, health bars and skill list
 * from the boss data; move drives the boss in, and entryStep then starts swaying and the skill
 * loop. update waits out the current skill's delay, stops itself and calls releaseSkill; the
 * attack has to end in resetSkillData, or no further skill follows. Bullets and lasers take health
 * from single weapons and from the total, and when the total is used up playDieAnimation ends the
 * fight through the FightLayer.
 */
#include "hostiles/Boss.h"

#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "gamedata/BossDataManager.h"
#include "gamedata/GameMath.h"
#include "hostiles/BossEffects.h"
#include "hostiles/Laser.h"
#include "hostiles/Sway.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

namespace {
// Each repeating callback has its own key, so one can be stopped without touching the others.
const std::string kEntryKey = "bossEntry";
const std::string kSwayKey = "bossSway";
const std::string kTrackKey = "bossTrack";
const std::string kSparkKey = "bossSparks";
/// Low enough on the hull to stay clear of the battle HUD's score plate above the fighting line.
constexpr float kHealthFrameY = 150.f;
constexpr int kBarZ = 20;
constexpr int kEffectZ = 30;
constexpr int kBeamZ = -1;   ///< beams hang from under the guns
constexpr float kBeamCharge = 2.f;
constexpr float kBeamFire = 2.f;

// A format with a single %d ignores b. Results longer than 47 characters are cut off.
std::string weaponName(const char* fmt, int a, int b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
} // namespace

// The last digit is the skill and the hundreds are the wait in whole seconds: 503 is skill 3 after
// 5 seconds, 1204 is skill 4 after 12. The tens digit has no effect.
Boss::SkillEntry Boss::decodeSkillEntry(int n) { return {n % 10, static_cast<float>(n / 100)}; }

Boss::~Boss() {
    // Balances the retain in showSpark.
    for (Spark& s : m_sparks) s.node->release();
}

bool Boss::init(int id) {
    if (!Node::init()) return false;
    BossDataManager* data = BossDataManager::getInstance();
    const std::vector<int>& ids = data->getIds();
    // An unknown id fails here, before anything is looked up or built for it.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    m_bossId = id;
    m_skinId = data->getBossSkinId(id);

    GameSkeletonCache::getInstance()->initBossSkeletonData();
    m_body = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getBossData(m_skinId));
    addChild(m_body);
    m_body->setAnimation(0, "idle", true);

    m_healthFrame = Sprite::createWithSpriteFrameName("ui_and_fight_common/boss_hp_frame.png");
    m_healthFrame->setPosition(0, kHealthFrameY);
    addChild(m_healthFrame, kBarZ);
    m_healthBar = ui::LoadingBar::create("ui_and_fight_common/boss_hp.png", ui::TextureResType::Plist, 100);
    const Size fs = m_healthFrame->getContentSize();
    m_healthBar->setPosition(fs.width / 2, fs.height / 2);
    m_healthFrame->addChild(m_healthBar);

    // The order matters: initBossData adds up the part health read by initBossPartHp and looks up
    // bones in m_body. initOwnParts comes last, so it finds everything else in place.
    initBossPartHp();
    initBossData();
    initBossSkillData();
    initBossBulletAttack();
    m_swaySpeed = kSwaySpeed;
    initOwnParts();
    return true;
}

void Boss::initBossPartHp() {
    int* outs[kMaxWeapons];
    // The splitter writes through pointers, so each gets the address of one element of m_partHp.
    for (int i = 0; i < kMaxWeapons; ++i) outs[i] = &m_partHp[size_t(i)];
    GameMath::splitStrToNum(BossDataManager::getInstance()->getBossHp(m_bossId), '|', kMaxWeapons, outs);
    for (size_t i = 0; i < kMaxWeapons; ++i) m_partMaxHp[i] = static_cast<float>(m_partHp[i]);
    m_totalHp = 0;
    m_maxTotalHp = 0;
}

void Boss::initBossData() {
    m_dead = false;
    const std::vector<WeaponLayout>& layout = weaponLayout();
    // The layout may list fewer weapons than the arrays hold, but more than kMaxWeapons would run
    // past m_partHp.
    const size_t w = std::min(layout.size(), size_t(kMaxWeapons));
    for (size_t k = 0; k < w; ++k) {
        m_weaponBones.push_back(m_body->findBone(weaponName("weapon_%d", int(k) + 1)));
        Sprite* frame = Sprite::createWithSpriteFrameName("ui_and_fight_common/boss_weapon_hp_frame.png");
        frame->setPosition(layout[k].barPos);
        frame->setScaleX(layout[k].barScaleX);
        addChild(frame, kBarZ);
        ui::LoadingBar* bar =
            ui::LoadingBar::create("ui_and_fight_common/boss_weapon_hp.png", ui::TextureResType::Plist, 100);
        const Size fs = frame->getContentSize();
        bar->setPosition(fs.width / 2, fs.height / 2);
        frame->addChild(bar);
        m_weaponFrames.push_back(frame);
        m_weaponBars.push_back(bar);
        // Just the weapons in the layout count towards the total; health values listed beyond them
        // are ignored.
        m_totalHp += m_partHp[k];
        m_partRects.push_back(layout[k].part);
    }
    m_maxTotalHp = static_cast<float>(m_totalHp);
    m_bodyRect = Rect(0, 0, 0, 0);
}

void Boss::initBossSkillData() {
    std::vector<int> entries;
    GameMath::splitStrToNum(BossDataManager::getInstance()->getBossSkillId(m_bossId), '|', entries);
    for (int n : entries) {
        const SkillEntry e = decodeSkillEntry(n);
        m_skillIds.push_back(e.skill);
        m_skillWaits.push_back(e.wait);
    }
    m_skillIndex = 0;
    m_skillTimer = 0;
    m_drop1 = BossDataManager::getInstance()->getBossDropInfo1(m_bossId);
    m_drop2 = BossDataManager::getInstance()->getBossDropInfo2(m_bossId);
}

void Boss::initBossBulletAttack() {
    GameMath::splitStrToNum(BossDataManager::getInstance()->getBossAtk(m_bossId), '|', m_bulletAttacks);
}

// ---- entry and sway ----

void Boss::move() {
    schedule([this](float dt) { entryStep(dt); }, 0, kEntryKey);
    startMove();
}

void Boss::entryStep(float dt) {
    // The approach follows the road speed: 600 gives 400. The lower limit keeps the boss coming
    // when the road runs at 200 or less, where the difference would stop it or push it back.
    const float speed = std::max(g_GameInfo.moveSpeed - 200.f, kMinApproachSpeed);
    setPositionY(getPositionY() - speed * dt);
    if (getPositionY() > kFightY) return;
    static const std::string kMusic = "sound/bgm_boss.mp3";
    GameSound::getInstance()->playMusic(kMusic, true);
    unschedule(kEntryKey);
    m_fighting = true;
    // Skill waits begin to count here, on arrival, because update was not scheduled during the
    // approach.
    scheduleUpdate();
    schedule([this](float t) { swayStep(t); }, 0, kSwayKey);
    // The last step can overshoot the fighting line, by a different amount at each frame rate;
    // this puts the boss exactly on it.
    setPositionY(kFightY);
}

void Boss::swayStep(float dt) { swayAcrossScreen(*this, *this, m_swaySpeed, dt, kSwayMinX, kSwayMaxX); }

// ---- skill loop ----

int Boss::getCurrentSkill() const {
    if (m_skillIds.empty()) return 0;
    // The index is clamped because it may lie outside the list until update has corrected it; 0
    // stands for no skill at all.
    return m_skillIds[size_t(std::clamp(m_skillIndex, 0, int(m_skillIds.size()) - 1))];
}

void Boss::update(float dt) {
    // With every skill gone (all weapons broken: the boss is dying) there is nothing to wait for.
    if (m_dead || m_skillIds.empty()) {
        unscheduleUpdate();
        return;
    }
    if (m_skillIndex < 0 || size_t(m_skillIndex) >= m_skillIds.size()) m_skillIndex = 0;
    m_skillTimer += dt;
    // A skill without a wait entry starts at once.
    if (size_t(m_skillIndex) < m_skillWaits.size() && m_skillTimer < m_skillWaits[size_t(m_skillIndex)]) return;
    // Stops the timer while the attack runs; resetSkillData schedules it again.
    unscheduleUpdate();
    m_runningSkill = m_skillIds[size_t(m_skillIndex)];
    releaseSkill();
}

// Ends an attack: steps to the next skill, from the last one back to the first, and starts its
// wait from 0.
void Boss::resetSkillData() {
    ++m_resetCount;
    ++m_skillIndex;
    if (size_t(m_skillIndex) >= m_skillIds.size()) m_skillIndex = 0;
    m_skillTimer = 0;
    // An attack that ends after the boss died does not wake the loop again.
    if (!m_dead) scheduleUpdate();
}

// Starts an attack at once, outside the loop's order and without its wait. The index stays put, so
// the resetSkillData at its end moves on from the loop's own place.
void Boss::startSkill(int skill) {
    unscheduleUpdate();
    m_runningSkill = skill;
    releaseSkill();
}

void Boss::removeSkills(std::initializer_list<int> skills) {
    // Runs backwards so that an erase does not shift entries still to be visited.
    for (size_t i = m_skillIds.size(); i-- > 0;) {
        if (std::find(skills.begin(), skills.end(), m_skillIds[i]) == skills.end()) continue;
        m_skillIds.erase(m_skillIds.begin() + std::ptrdiff_t(i));
        m_skillIndex = std::max(0, m_skillIndex - 1);
    }
    if (size_t(m_skillIndex) >= m_skillIds.size()) m_skillIndex = 0;
}

void Boss::skipUnknownSkill(int skill) {
    logOnce("boss:" + std::to_string(m_bossId) + ":skill:" + std::to_string(skill),
            "boss " + std::to_string(m_bossId) + " has no skill " + std::to_string(skill) + "; it is skipped");
    // Counts the unknown skill as finished; update has stopped itself by now, and without this the
    // boss would not attack again.
    resetSkillData();
}

// ---- shots ----

Bullet* Boss::takeBullet(int bulletId, int attack, int zorder) {
    // Outside a battle there is no bullet, and the null is passed on by straightShot and
    // weaponShot, so their callers test for it too.
    if (!getFightLayer()) return nullptr;
    Bullet* b = getFightLayer()->getBullet();
    b->initBullet(bulletId, attack, 2, zorder);
    getFightLayer()->addBullet(b);
    return b;
}

Bullet* Boss::straightShot(int bulletId, int attack, float dx, float dy, float v) {
    Bullet* b = takeBullet(bulletId, attack, 2);
    if (!b) return nullptr;
    b->setPosition(getPositionX() + dx, getPositionY() + dy);
    // A positive v flies down the screen, the way the boss came in.
    b->setBulletMoveSpeed(Vec2(0, -v));
    return b;
}

Bullet* Boss::weaponShot(int bulletId, int attack, int weapon, float dx, float dy, float v) {
    Bullet* b = takeBullet(bulletId, attack, 2);
    if (!b) return nullptr;
    const float r = getWeaponTurn(weapon);
    const Vec2 pivot = getPosition() + getWeaponPos(weapon);
    // The picture turns by the opposite sign of the angle used for position and flight.
    b->setRotation(-r);
    // The muzzle offset is given for an unturned weapon and swings around the weapon's pivot with
    // it.
    b->setPosition(GameMath::getRotatePosition(pivot + Vec2(dx, dy), pivot, r * float(M_PI) / 180.f));
    // Shifted by 90 degrees so that no turn means straight down: r = 0 gives (0, -v), r = 30 gives
    // about (0.5v, -0.87v).
    const float a = (r - 90.f) * float(M_PI) / 180.f;
    b->setBulletMoveSpeed(Vec2(v * std::cos(a), v * std::sin(a)));
    return b;
}

Laser* Boss::startBeam(int kind, int attackValue, const Vec2& at, std::function<void()> cleanUp) {
    FightLayer* battle = getFightLayer();
    Laser* beam = battle ? battle->getLaser(kind) : nullptr;
    // On this path cleanUp is not called, so a caller that gets null has to finish its attack
    // itself.
    if (!beam) return nullptr;
    beam->setLaserAttack(attackValue);
    beam->setRole(battle->getRole());
    beam->setPosition(at);
    addChild(beam, kBeamZ);
    // Two seconds of charging, the shot, two seconds of fire, then the end. cleanUp runs before
    // removeLaser, while the beam is still in place.
    beam->runAction(Sequence::create({DelayTime::create(kBeamCharge), CallFunc::create([beam] { beam->shoot(Laser::kFullScale); }),
                                      DelayTime::create(kBeamFire), CallFunc::create([battle, beam, cleanUp = std::move(cleanUp)] {
                                          cleanUp();
                                          battle->removeLaser(beam);
                                      })}));
    return beam;
}

// ---- hit tests ----

bool Boss::checkBulletHitBoss(const Rect& rect, int damage, bool& killed) {
    if (m_dead) return false;
    Node* parent = getParent();
    // The rectangle comes in the parent's coordinates while the weapon rectangles are in the
    // boss's own. Just the origin is converted; the size is taken over as it is.
    const Vec2 origin = parent ? convertToNodeSpace(parent->convertToWorldSpace(rect.origin)) : rect.origin - getPosition();
    const Rect local(origin.x, origin.y, rect.size.width, rect.size.height);
    // One bullet damages one weapon: the search runs from the last to the first, and where two
    // overlap the later one takes the hit. Broken weapons let the bullet through.
    for (size_t i = m_partRects.size(); i-- > 0;) {
        if (m_partHp[i] <= 0 || !m_partRects[i].intersectsRect(local)) continue;
        showSpark(getWeaponPos(int(i) + 1));
        damagePart(i, damage, &killed);
        // The same amount comes off weapon and total, even beyond what the weapon had left: with
        // 10 left, a hit of 50 brings it to -40 and takes 50 from the total. So the total stays
        // the sum of the parts and is used up at the latest when the last weapon breaks.
        damageTotal(damage, &killed);
        return true;
    }
    // The last boss can only be hurt through its weapons.
    if (m_bossId > 5004) return false;
    if (!m_bodyRect.intersectsRect(local)) return false;
    const int w = getWeaponCount();
    // A body hit spreads half its damage over the weapons: 60 with three weapons is 60 / 6 = 10
    // for each one intact. Integer division drops the rest, so a hit of 5 does nothing here.
    const int share = w > 0 ? damage / (2 * w) : 0;
    for (size_t i = m_partRects.size(); i-- > 0;) {
        if (m_partHp[i] <= 0) continue;
        damagePart(i, share, &killed);
        damageTotal(share, &killed);
    }
    showSpark(origin);
    return true;
}

void Boss::showSpark(const Vec2& at) {
    Spark* spark = nullptr;
    // Takes a hidden spark from the pool before a new one is made, so the pool grows no larger
    // than the number shown at once.
    for (Spark& s : m_sparks)
        if (!s.node->isVisible()) {
            spark = &s;
            break;
        }
    if (!spark) {
        Node* node = BossEffects::createSparkNode();
        // The pool holds its own reference, so the pointer in m_sparks stays valid even if the
        // node leaves the tree.
        node->retain();
        addChild(node, kEffectZ);
        m_sparks.push_back({node, 0});
        spark = &m_sparks.back();
        // The sweep is started with the first spark and then serves all later ones.
        if (m_sparks.size() == 1) schedule([this](float dt) { sweepSparks(dt); }, 0, kSparkKey);
    }
    spark->age = 0;
    spark->node->setVisible(true);
    spark->node->setPosition(at);
    // Restarts the particles of a reused spark. The cast relies on createSparkNode adding nothing
    // but particle systems as children.
    for (Node* p : spark->node->getChildren()) static_cast<ParticleSystem*>(p)->resetSystem();
}

void Boss::sweepSparks(float dt) {
    // A burnt-out spark stays on the boss, hidden, until the next hit needs it.
    for (Spark& s : m_sparks) {
        if (!s.node->isVisible()) continue;
        s.age += dt;
        if (s.age < BossEffects::kSparkSeconds) continue;
        s.node->setVisible(false);
        for (Node* p : s.node->getChildren()) static_cast<ParticleSystem*>(p)->stopSystem();
    }
}

bool Boss::checkLaserHitBoss(const Rect& screenRect, int damage, Vec2& hitPoint) {
    if (m_dead) return false;
    // Unlike a bullet's, this rectangle is in world coordinates, so the parent plays no part. A
    // laser hurts weapons alone; there is no body hit.
    const Vec2 o = convertToNodeSpace(screenRect.origin);
    const Rect local(o.x, o.y, screenRect.size.width, screenRect.size.height);
    for (size_t i = m_partRects.size(); i-- > 0;) {
        if (m_partHp[i] <= 0 || !m_partRects[i].intersectsRect(local)) continue;
        damagePart(i, damage, nullptr);
        damageTotal(damage, nullptr);
        const Rect& r = m_partRects[i];
        // Set just on a hit: the middle of the weapon's rectangle in world coordinates.
        hitPoint = convertToWorldSpace(Vec2(r.getMidX(), r.getMidY()));
        return true;
    }
    return false;
}

void Boss::damagePart(size_t index, int damage, bool*) {
    m_partHp[index] -= damage;
    updatePartBar(index);
    // The hit tests pass in weapons with health left, so each breaks once.
    if (m_partHp[index] <= 0) partBroken(int(index));
}

void Boss::damageTotal(int damage, bool* killed) {
    m_totalHp -= damage;
    updateHealthBar();
    // A body hit calls this once per weapon, and the m_dead test keeps further calls from starting
    // the death again.
    if (m_totalHp > 0 || m_dead) return;
    // Set to true on death and otherwise left alone, so the caller starts it at false.
    if (killed) *killed = true;
    playDieAnimation();
}

void Boss::updatePartBar(size_t index) {
    const float max = m_partMaxHp[index];
    // 100 left of 400 shows 25 percent. Overkill shows 0, and a weapon without health in the data
    // does not divide by zero.
    m_weaponBars[index]->setPercent(max > 0 ? std::max(0.f, float(m_partHp[index]) / max * 100.f) : 0.f);
}

void Boss::updateHealthBar() {
    m_healthBar->setPercent(m_maxTotalHp > 0 ? std::max(0.f, float(m_totalHp) / m_maxTotalHp * 100.f) : 0.f);
}

// ---- parts and death ----

void Boss::partBroken(int index) {
    // Picks one of three broken pictures: the first weapon uses 1, the next two share 2, the rest
    // use 3. Index 2 with skin 2 puts 2_wea_2_broken into slot weapon_3.
    const int k = index == 0 ? 1 : (index <= 2 ? 2 : 3);
    m_body->setAttachment(weaponName("weapon_%d", index + 1), weaponName("%d_wea_%d_broken", m_skinId, k));
    m_weaponFrames[size_t(index)]->setVisible(false);
    weaponBroken(index + 1);
    playWeaponBoomEffect(index);
}

void Boss::playWeaponBoomEffect(int index) {
    Sprite* boom = Sprite::createWithSpriteFrameName("effect/weapon_boom_0.png");
    boom->setPosition(getWeaponPos(index + 1));
    addChild(boom, kEffectZ);
    boom->runAction(Sequence::create({GameUIHelp::getAnimation("effect/weapon_boom_%d.png", 8), RemoveSelf::create()}));
}

void Boss::playDieAnimation() {
    // Set before anything else, so that hits are ignored from here on and a running attack that
    // ends cannot restart the skill loop.
    m_dead = true;
    m_healthFrame->setVisible(false);
    unscheduleUpdate();
    static const std::string kSound = "sound/boss_die.mp3";
    GameSound::getInstance()->playEffect(kSound);
    BossEffects::playExplosion(
        this,
        [this] {
            // Hides the pictures but keeps the node, which the second callback still needs for its
            // position and its layer.
            m_body->setVisible(false);
            for (Sprite* f : m_weaponFrames) f->setVisible(false);
        },
        [this] {
            FightLayer* fight = getFightLayer();
            if (!fight) {
                removeFromParent();
                return;
            }
            // The drop comes before bossDie because it reads this boss's members.
            fight->bossDrop(m_drop1.first, m_drop1.second, m_drop2.first, m_drop2.second, getPosition());
            fight->bossDie(); // may destroy this boss
        });
}

void Boss::pauseBoss() { BossEffects::setTreePaused(this, true); }
void Boss::resumeBoss() { BossEffects::setTreePaused(this, false); }

// ---- tracking ----

void Boss::startTracking(std::function<void()> step) {
    // Runs step every frame until stopTracking. The frame time is not passed on, so step has to
    // work from current positions.
    schedule([step = std::move(step)](float) { step(); }, 0, kTrackKey);
}

void Boss::stopTracking() { unschedule(kTrackKey); }
