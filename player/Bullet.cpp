/*
 * Flies, draws and ends one pooled projectile. initBullet() re-arms it, a movement method sets its
 * velocity or turn rate and calls startMove(), and update() then moves it until it leaves the
 * screen or, for the tank shell, reaches its burst height. The burst methods mark it dead and stop
 * its flight at once, but return it through removeSelf() only after the effect has played, and
 * only if the pool use number still matches. unused() undoes what flight and effects changed on
 * the node and its sprite.
 */
#include "player/Bullet.h"

#include "common/GameUIHelp.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "gamedata/BulletDataManager.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Frame names are built once per id: a shot must not allocate a name string every time.
const std::string& bulletFrameName(int id) {
    static std::vector<std::string> names;
    if (id < 0) id = 0;
    // Growing the vector can move its strings, so a returned reference holds only until a call
    // with a higher id. Negative ids share slot 0.
    if (static_cast<size_t>(id) >= names.size()) names.resize(static_cast<size_t>(id) + 1);
    std::string& n = names[static_cast<size_t>(id)];
    if (n.empty()) n = "ui_and_fight_common/bullet_" + std::to_string(id) + ".png";
    return n;
}

const std::string kBoomParticlesKey = "boomParticles";

bool inSlowMotion() { return Director::getInstance()->getTimeScale() != 1.0f; }


} // namespace

bool Bullet::init() {
    if (!Node::init()) return false;
    // The sprite is made once, with picture 1 as a start, and kept across uses; initBullet() only
    // swaps its frame.
    m_sprite = Sprite::createWithSpriteFrameName(bulletFrameName(1));
    addChild(m_sprite);
    m_size = Size(15, 20);
    m_rect = Rect(0, 0, 15, 20);
    return true;
}

// Sets neither position nor rotation and does not start the flight. It clears the missile flag, so
// addMissileFlame() or setIsMissile() has to come after it.
void Bullet::initBullet(int id, int attack, int type, int zorder) {
    m_sprite->setSpriteFrame(bulletFrameName(id));
    m_dead = false;
    m_missile = false;
    m_bulletId = id;
    m_attack = attack;
    m_type = type;
    m_zorder = zorder;
    m_motion = Motion::Straight;
    m_turnRate = 0;
    const BulletDataManager* table = BulletDataManager::getInstance();
    m_size = Size(float(table->getBulletWidth(id)), float(table->getBulletHeight(id)));
    m_rectOffset = Vec2(float(table->getBulletOffsetX(id)), float(table->getBulletOffsetY(id)));
    m_rect.size = m_size;
}

void Bullet::setBulletMoveSpeed(const Vec2& v) {
    m_velocity = v;
    m_motion = Motion::Straight;
    startMove();
}

// The per-frame step stays scheduled for the bullet's whole life and is switched by a flag:
// scheduling a step costs an allocation, and a bullet starts and stops many times a second.
void Bullet::startMove() {
    m_moving = true;
    if (!m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
}

void Bullet::stopMove() { m_moving = false; }

void Bullet::cleanup() {
    Node::cleanup();
    // The flag must fall together with the scheduled step. If it stayed true, the next startMove()
    // would skip scheduleUpdate() and the bullet would hang in place.
    m_updateScheduled = false;
    m_moving = false;
}

void Bullet::curveMove(int turn) {
    m_turnRate = turn;
    m_motion = Motion::Curve;
    startMove();
}

void Bullet::preciseShoot(const Vec2& target) {
    // The position must be set before this call, as the angle is measured from it. A target
    // straight below gives an angle of -90 degrees, so the rotation is 0 and the velocity (0,
    // -15).
    Vec2 d = target - getPosition();
    float t = std::atan2(d.y, d.x);
    setRotation(-90.0f - t * 57.29578f);
    m_velocity = Vec2(std::cos(t) * 15.0f, std::sin(t) * 15.0f);
    m_motion = Motion::Straight;
    startMove();
}

void Bullet::update(float) {
    if (!m_moving) return;
    const bool slow = inSlowMotion();
    if (m_motion == Motion::Curve) {
        // Rotation 0 flies down by (0, -15) and rotation 90 flies left by (-15, 0). In slow motion
        // the turn and the step both shrink to a tenth, which keeps the shape of the curve.
        float rot = getRotation() + float(m_turnRate) * (slow ? 0.1f : 1.0f);
        setRotation(rot);
        float r = (rot - 90.0f) * 0.017453292f;
        float step = slow ? 1.5f : 15.0f;
        setPosition(getPositionX() - std::cos(r) * step, getPositionY() + std::sin(r) * step);
    } else {
        setPosition(getPosition() + m_velocity * (slow ? kSlowFactor : 1.0f));
    }
    if (m_bulletId == kTankShellId) {
        // The tank shell ignores the screen bounds and bursts once at its height.
        if (getPositionY() >= kTankBurstY) {
            // Stopping first makes the burst happen once: update() returns early on later frames
            // while the explosion still plays.
            stopMove();
            if (FightLayer* battle = getFightLayer()) battle->tankBulletBoom();
            tankBulletBoom();
        }
        return;
    }
    if (isOutOfScreen(getPosition())) removeSelf();
}

Rect Bullet::getBulletRect() {
    // The box is centred on the position, then shifted by the table's offset: at (100, 200) with
    // size 20 by 40 and offset (0, 5) its origin is (90, 185).
    m_rect.origin = Vec2(getPositionX() - m_size.width / 2 + m_rectOffset.x,
                         getPositionY() - m_size.height / 2 + m_rectOffset.y);
    m_rect.size = m_size;
    return m_rect;
}

void Bullet::playBulletEffect(int id, int frameCount) {
    std::vector<SpriteFrame*> list;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The first frame is the plain picture and the others carry a number: id 7 with a count of 4
    // asks for bullet_7, then bullet_7_1 to bullet_7_3. Frames that were not found are dropped
    // below, and with none left the picture stays as it is.
    list.push_back(cache->getSpriteFrameByName(bulletFrameName(id)));
    char name[96];
    for (int i = 1; i < frameCount; ++i) {
        std::snprintf(name, sizeof name, "ui_and_fight_common/bullet_%d_%d.png", id, i);
        list.push_back(cache->getSpriteFrameByName(name));
    }
    std::erase(list, nullptr);
    if (list.empty()) return;
    m_sprite->runAction(RepeatForever::create(Animate::create(Animation::create(list, 1.0f / 24.0f))));
}

void Bullet::addMissileFlame(int picture, float anchorY, int rotation, const Vec2& pos) {
    // Removing the old flame lets a second call replace it instead of stacking another one.
    removeChildByTag(kFlameTag);
    char name[80];
    std::snprintf(name, sizeof name, "ui_and_fight_common/missile_flame_%d.png", picture);
    Sprite* flame = Sprite::createWithSpriteFrameName(name);
    flame->setAnchorPoint(Vec2(0.5f, anchorY));
    flame->setRotation(float(rotation));
    flame->setPosition(pos);
    addChild(flame, -1, kFlameTag);
    flame->runAction(RepeatForever::create(Sequence::create({
        ScaleTo::create(0.05f, 1.0f, 0.8f), ScaleTo::create(0.05f, 1.0f, 0.9f),
        ScaleTo::create(0.05f, 1.0f, 0.8f), ScaleTo::create(0.05f, 1.0f, 0.9f),
        ScaleTo::create(0.05f, 1.0f)})));
    // This flag makes playBoomEffect() choose the 13 car explosion frames over the 4 small ones.
    m_missile = true;
}

void Bullet::playBoomEffect() {
    m_dead = true;
    stopOwnSteps();
    // The explosion plays on the same sprite, so a picture loop left running would keep changing
    // the frame under it.
    m_sprite->stopAllActions();
    FiniteTimeAction* anim;
    if (m_missile) {
        removeChildByTag(kFlameTag);
        m_sprite->setScale(0.5f);
        anim = GameUIHelp::getAnimation("effect/car_boom_%d.png", 13);
    } else {
        anim = GameUIHelp::getAnimation("effect/bullet_boom_%d.png", 4);
    }
    const uint32_t use = getPoolUse();
    m_sprite->runAction(Sequence::create({anim, CallFunc::create([this, use] {
        if (isPoolUse(use)) removeSelf();
    })}));
}

void Bullet::tankBulletBoom() {
    if (FightLayer* battle = getFightLayer()) battle->getFx()->explosion(getPosition(), 2.f);
    m_dead = true;
    stopOwnSteps();
    m_sprite->stopAllActions();
    m_sprite->setScale(1.8f);
    const uint32_t use = getPoolUse();
    m_sprite->runAction(Sequence::create({GameUIHelp::getAnimation("effect/car_boom_%d.png", 13),
                                          CallFunc::create([this, use] {
                                              if (isPoolUse(use)) removeSelf();
                                          })}));
}

void Bullet::playBoomParticlesEffect() {
    m_dead = true;
    // The sprite is hidden, not removed, because the bullet needs it again; unused() makes it
    // visible.
    m_sprite->setVisible(false);
    stopMove();
    removeChildByTag(kParticleHolderTag);
    Node* holder = Node::create();
    holder->setPosition(5, 15);
    addChild(holder, 0, kParticleHolderTag);
    for (const char* file : {"particles/enemy_bullet_deep.plist", "particles/enemy_bullet_down.plist",
                             "particles/enemy_bullet_mid.plist", "particles/enemy_bullet_up.plist"}) {
        if (ParticleSystem* p = ParticleSystem::create(file)) holder->addChild(p);
    }
    const uint32_t use = getPoolUse();
    scheduleOnce([this, use](float) {
        if (!isPoolUse(use)) return;
        removeChildByTag(kParticleHolderTag);
        removeSelf();
    }, 0.2f, kBoomParticlesKey);
}

void Bullet::removeSelf() {
    // A bullet made outside a battle has nobody to return to.
    FightLayer* battle = getFightLayer();
    if (!battle) {
        stopMove();
        removeFromParent();
        return;
    }
    battle->removeBullet(this);
}

void Bullet::stopOwnSteps() {
    // Only this bullet's own steps: dropping its whole scheduler entry would make the next
    // flight allocate it again.
    stopMove();
    unschedule(kBoomParticlesKey);
}

void Bullet::unused() {
    stopOwnSteps();
    stopAllActions();
    setRotation(0);
    // This also drops an explosion cut short, together with the callback at its end.
    m_sprite->stopAllActions();
    m_sprite->setScale(1.0f);
    m_sprite->setVisible(true);
    m_sprite->setGlobalZOrder(0);
    removeChildByTag(kFlameTag);
    removeChildByTag(kParticleHolderTag);
}
