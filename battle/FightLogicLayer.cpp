/*
 * Works out which battle objects overlap and passes the damage on, leaving the objects to settle
 * what it does to them. A check typically takes the car, a boss or a beam together with a list
 * held by the battle layer, walks that list backwards and calls a damage method on what it
 * touches. Removals, the car's death and effects go back through m_fightLayer, the only state kept
 * here, so setFightLayer() must come first for them to happen. Boss checks note the boss's state
 * before the hits and compare it afterwards to show what broke.
 */
#include "battle/FightLogicLayer.h"

#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/SkeletonAnimation.h"
#include "hostiles/Enemy.h"
#include "hostiles/Obstacle.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include "player/Item.h"
#include "hostiles/Boss.h"
#include "hostiles/LittleBoss.h"
#include "player/Wingman.h"

using namespace eng;

namespace {
// Walks `list` from its last element to its first. `fn` returns false to stop. The index is
// re-checked against the list's size on every step because a hit may remove any number of
// objects (a blast takes its neighbours along).
template <class T, class Fn> void walkBackwards(std::vector<T*>& list, Fn fn) {
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) {
            // Restarts from the new end of the list. If a hit at index 4 cuts the list from 5 to
            // 2, the next index, 3, is out of range; i becomes 2 and the loop's decrement brings
            // it to 1. An emptied list sets i to 0 and ends the walk.
            i = list.size();
            continue;
        }
        if (!fn(list[i])) return;
    }
}

/// Big vehicles ring like armour when shot.
bool isArmoured(const Enemy* e) { return e->getBoomScale() >= 1.3f; }

/// A boss's breakable state, to tell what a hit broke.
struct BossState {
    bool dead = false;
    int live = 0; ///< a bit per weapon still standing
    static BossState of(const Boss* b) {
        BossState s;
        s.dead = b->isDie();
        // Weapons are numbered from 1, so bit 0 stays unused. With three weapons and the second
        // broken, the mask is 2 + 8 = 10.
        for (int w = 1; w <= b->getWeaponCount(); ++w) s.live |= b->isWeaponLive(w) ? 1 << w : 0;
        return s;
    }
};
} // namespace

// Null without a battle, so each caller tests the result before showing anything.
BattleFx* FightLogicLayer::fx() const { return m_fightLayer ? m_fightLayer->getFx() : nullptr; }

// Must run after the hits, while the boss still exists, because it reads the boss's present state
// and compares it with the values saved before.
void FightLogicLayer::showBossDamage(Boss* boss, int liveBefore, bool deadBefore) {
    BattleFx* f = fx();
    if (!f || !m_fightLayer) return;
    const BossState now = BossState::of(boss);
    Node* layer = m_fightLayer->getBossLayer();
    auto inLayer = [&](const Vec2& bossPoint) {
        // Weapon points are in the boss's own space and go through world space into the boss
        // layer. Without a layer, the boss's position stands in for each of them.
        return layer ? layer->convertToNodeSpace(boss->convertToWorldSpace(bossPoint)) : boss->getPosition();
    };
    // Picks weapons that stood before and are gone now. A mask going from 14 to 10 reports only
    // weapon 2.
    for (int w = 1; w <= boss->getWeaponCount(); ++w)
        if ((liveBefore & (1 << w)) && !(now.live & (1 << w))) f->bossPartBroken(inLayer(boss->getWeaponPos(w)));
    // Only the change from alive to dead counts, so later hits on a dead boss do not show its end
    // again.
    if (!deadBefore && now.dead) f->bossKilled(boss->getPosition(), 3.f);
}

void FightLogicLayer::checkRoleBulletHitEnemy(std::vector<Bullet*>& roleBullets, std::vector<Enemy*>& enemies) {
    walkBackwards(enemies, [&](Enemy* enemy) {
        if (!enemy->hitEnable()) return true;
        const Rect er = enemy->getEnemyRect();
        walkBackwards(roleBullets, [&](Bullet* bullet) {
            // Tested again for each bullet, because an earlier one in this same walk may have
            // destroyed the enemy.
            if (!enemy->hitEnable()) return false;
            // The tank shell does no contact damage here; its burst is handled by
            // tankBulletBoom().
            if (bullet->isDie() || bullet->getBulletId() == kTankShellId) return true;
            if (!bullet->getBulletRect().intersectsRect(er)) return true;
            // A bullet that destroys its enemy flies on to the next one.
            const Vec2 at = bullet->getPosition();
            // beHit() returns what is left of the enemy, so above zero means it survived and the
            // bullet bursts on it. The bullet's position is copied beforehand for the strike
            // effect.
            const bool survived = enemy->beHit(static_cast<float>(bullet->getBulletAttack())) > 0;
            if (survived) bullet->playBoomEffect();
            if (BattleFx* f = fx()) f->bulletStrike(at, float(bullet->getBulletAttack()), isArmoured(enemy));
            return true;
        });
        return true;
    });
}

void FightLogicLayer::checkChainsawHitEnemy(RoleCar* car, std::vector<Enemy*>& enemies) {
    if (!car) return;
    // Slot 1 is the left wingman and slot 2 the right. With a saw on both sides, each gets its own
    // pass over the enemies.
    if (car->getLeftWingmanId() == kChainsawWingmanId) chainsawHitEnemy(car->getChainsawRect(1), enemies);
    if (car->getRightWingmanId() == kChainsawWingmanId) chainsawHitEnemy(car->getChainsawRect(2), enemies);
}

void FightLogicLayer::chainsawHitEnemy(const Rect& rect, std::vector<Enemy*>& enemies) {
    const Rect saw = intoLayer(rect, m_fightLayer ? m_fightLayer->getObjectLayer() : nullptr);
    walkBackwards(enemies, [&](Enemy* enemy) {
        // There is no per-frame limit: each hit-enabled enemy touching the saw takes damage meant
        // to destroy it outright.
        if (enemy->hitEnable() && enemy->getEnemyRect().intersectsRect(saw)) enemy->beHit(kKillDamage);
        return true;
    });
}

Rect FightLogicLayer::intoLayer(const Rect& r, Node* layer) const {
    if (!layer || !m_fightLayer) return r;
    Rect out = r;
    // Only the origin is moved and the size is kept, which holds because the layer is panned but
    // not scaled against the battle. For a layer shifted by -50 in x, an origin at 100 becomes
    // 150.
    out.origin = layer->convertToNodeSpace(m_fightLayer->convertToWorldSpace(r.origin));
    return out;
}

Vec2 FightLogicLayer::outOfLayer(Node* layer, const Vec2& p) const {
    if (!layer || !m_fightLayer) return p;
    return m_fightLayer->convertToNodeSpace(layer->convertToWorldSpace(p));
}

void FightLogicLayer::checkRoleHitEnemy(RoleCar* car, std::vector<Enemy*>& enemies, std::vector<Bullet*>&) {
    if (!car) return;
    const Rect cr = car->getRoleCarRect();
    walkBackwards(enemies, [&](Enemy* enemy) {
        // Tests isDie() rather than hitEnable(), so an enemy that bullets cannot hit yet can still
        // be rammed.
        if (enemy->isDie() || !enemy->getEnemyRect().intersectsRect(cr)) return true;
        // The car takes its damage first, but the enemy is struck with kill damage either way,
        // even when the crash ends the run.
        const int left = car->beHit(enemy->getEnemyAtk(), false);
        enemy->beHit(kKillDamage);
        if (left <= 0) {
            if (m_fightLayer) m_fightLayer->roleDie();
            // Stopping here keeps roleDie() to one call per check, however many enemies overlap
            // the car. The bullet and obstacle checks stop in the same way.
            return false;
        }
        return true;
    });
}

void FightLogicLayer::checkRoleHitItem(RoleCar* car, std::vector<Item*>& items) {
    if (!car || !m_fightLayer) return;
    const Rect cr = car->getRoleCarRect();
    walkBackwards(items, [&](Item* item) {
        if (!item->getItemRect().intersectsRect(cr)) return true;
        // The effect comes before the removal, because roleHitItem() still reads the item's id and
        // position.
        m_fightLayer->roleHitItem(item);
        m_fightLayer->removeItem(item);
        return true;
    });
}

void FightLogicLayer::checkEnemyBulletHitRole(RoleCar* car, std::vector<Bullet*>& enemyBullets) {
    if (!car) return;
    const Rect cr = car->getRoleCarRect();
    walkBackwards(enemyBullets, [&](Bullet* bullet) {
        if (!bullet->getBulletRect().intersectsRect(cr)) return true;
        if (car->beHit(bullet->getBulletAttack(), false) <= 0) {
            // The bullet that killed the car stays where it is.
            if (m_fightLayer) m_fightLayer->roleDie();
            return false;
        }
        // The car places its spark in world space; bullets live in the panned bullet layers.
        const Vec2 at = bullet->getParent() ? bullet->getParent()->convertToWorldSpace(bullet->getPosition())
                                            : bullet->getPosition();
        if (bullet->isMissile()) {
            car->playMissileHitEffect(at);
            if (BattleFx* f = fx()) f->explosion(bullet->getPosition(), 0.8f);
        } else {
            car->playBulletHitEffect(at, bullet->getBulletId());
        }
        // Removed last, since the effects above need the bullet's parent, position and id.
        if (m_fightLayer) m_fightLayer->removeBullet(bullet);
        return true;
    });
}

void FightLogicLayer::checkRoleHitObstacle(RoleCar* car, std::vector<Obstacle*>& obstacles) {
    if (!car) return;
    const Rect cr = car->getRoleCarRect();
    walkBackwards(obstacles, [&](Obstacle* o) {
        // Obstacles already dead are skipped, so a smashed one still in the list does not strike
        // the car again.
        if (o->isDie() || !o->getObstacleRect().intersectsRect(cr)) return true;
        // Invulnerability, the shield or the tank may absorb it; then the obstacle is smashed.
        if (car->beHit(kKillDamage, false) <= 0) {
            if (m_fightLayer) m_fightLayer->roleDie();
            return false;
        }
        // The blast shows where the car is on screen (the sprint zooms the battle layer).
        const Vec2 carOnScreen = car->getParent() ? car->getParent()->convertToWorldSpace(car->getPosition())
                                                  : car->getPosition();
        o->obstacleBoom(carOnScreen);
        return true;
    });
}

void FightLogicLayer::checkBossBeHit(Boss* boss, std::vector<Bullet*>& roleBullets) {
    if (!boss) return;
    // Taken once before the walk, so the damage of all bullets in this frame is shown as a single
    // change.
    const BossState before = BossState::of(boss);
    bool struck = false;
    walkBackwards(roleBullets, [&](Bullet* bullet) {
        if (bullet->isDie()) return true;
        bool killed = false;
        const Vec2 at = bullet->getPosition();
        if (boss->checkBulletHitBoss(bullet->getBulletRect(), bullet->getBulletAttack(), killed)) {
            struck = true;
            if (BattleFx* f = fx()) f->bulletStrike(at, float(bullet->getBulletAttack()), true);
            if (m_fightLayer) m_fightLayer->removeBullet(bullet);
        }
        // Once a bullet kills the boss, the remaining ones are left untouched and fly on.
        return !killed;
    });
    if (!struck) return;
    // One body effect per frame, however many bullets struck. The little boss gets one for each
    // bullet instead.
    if (BattleFx* f = fx()) f->bodyHit(boss->getBody());
    showBossDamage(boss, before.live, before.dead);
}

void FightLogicLayer::checkLittleBossBeHit(LittleBoss* littleBoss, std::vector<Bullet*>& roleBullets) {
    if (!littleBoss) return;
    const Rect br = littleBoss->getLittleBossRect();
    // Saved before the walk so that the killing effect below plays only in the check where the
    // little boss dies.
    const bool wasDead = littleBoss->isDie();
    walkBackwards(roleBullets, [&](Bullet* bullet) {
        if (bullet->isDie() || !bullet->getBulletRect().intersectsRect(br)) return true;
        const Vec2 at = bullet->getPosition();
        const bool dead = littleBoss->beHit(bullet->getBulletAttack());
        bullet->playBoomParticlesEffect();
        if (BattleFx* f = fx()) {
            f->bulletStrike(at, float(bullet->getBulletAttack()), true);
            f->bodyHit(littleBoss->getBody());
        }
        // Ends the walk at the killing bullet. Bullets that struck are told to burst but are not
        // removed from the list here.
        return !dead;
    });
    if (!wasDead && littleBoss->isDie())
        if (BattleFx* f = fx()) f->bossKilled(littleBoss->getPosition(), 2.2f);
}

void FightLogicLayer::checkDetectedItem(RoleCar* car, std::vector<Item*>& items) {
    if (!car) return;
    const Rect dr = car->getRoleDetectedRect();
    walkBackwards(items, [&](Item* item) {
        // An item that is already detected keeps its state; only newly reached ones are given the
        // car as their target.
        if (!item->beDetected() && item->getItemRect().intersectsRect(dr)) item->setTarget(car);
        return true;
    });
}

void FightLogicLayer::tankerBoom(const Vec2& p, std::vector<Enemy*>& enemies) {
    walkBackwards(enemies, [&](Enemy* enemy) {
        if (!enemy->hitEnable()) return true;
        const Vec2 q = enemy->getPosition();
        const float dx = q.x - p.x, dy = q.y - p.y;
        // Compares squared distances, which avoids a square root. An enemy 240 across and 320 up
        // gives 57600 + 102400 = 160000, exactly on the edge and still hit. The enemy's position
        // counts, not its rectangle.
        if (dx * dx + dy * dy <= kTankerBlastRadius2) enemy->beHit(kKillDamage);
        return true;
    });
}

void FightLogicLayer::tankBulletBoom(std::vector<Enemy*>& enemies, std::vector<Obstacle*>& obstacles) {
    walkBackwards(enemies, [&](Enemy* enemy) {
        if (enemy->hitEnable()) enemy->beHit(kKillDamage);
        return true;
    });
    // No distance or state test: each obstacle the walk reaches is smashed. The enemies above must
    // at least be hit-enabled.
    walkBackwards(obstacles, [&](Obstacle* o) {
        o->obstacleBoom(Vec2(0, -1));
        return true;
    });
}

// Centred on the wingman in x and rising from its y. For p at (200, 100) it covers x 185 to 215
// and y 100 to 1380.
Rect FightLogicLayer::beamRect(const Vec2& p) { return Rect(p.x - kBeamWidth / 2, p.y, kBeamWidth, kBeamHeight); }

Vec2 FightLogicLayer::laserHit(const Rect& beam, int attack, std::vector<Enemy*>& enemies, LittleBoss* littleBoss,
                               Boss* boss) {
    // The beam is given in battle-layer space; the hostiles live in the panned object and
    // boss layers, so it is shifted into theirs before it is compared.
    auto into = [&](Node* layer) { return intoLayer(beam, layer); };
    auto out = [&](Node* layer, const Vec2& p) { return outOfLayer(layer, p); };
    Node* objectLayer = m_fightLayer ? m_fightLayer->getObjectLayer() : nullptr;
    Node* bossLayer = m_fightLayer ? m_fightLayer->getBossLayer() : nullptr;
    const Vec2 fullLength(kBeamEndX, kBeamEndY);

    const Rect enemyBeam = into(objectLayer);
    Enemy* first = nullptr;
    for (Enemy* enemy : enemies) {
        if (!enemy->hitEnable() || !enemy->getEnemyRect().intersectsRect(enemyBeam)) continue;
        // Lowest first: the first one the beam meets going up; on a tie the earlier one.
        if (!first || enemy->getPositionY() < first->getPositionY()) first = enemy;
    }
    if (first) {
        // Copied before the hit, because beHit() may remove the enemy. Returning here means an
        // enemy in the beam shields both bosses for this frame, wherever they stand.
        const Vec2 at = first->getPosition();
        first->beHit(static_cast<float>(attack));
        return out(objectLayer, at);
    }

    Vec2 end = fullLength;
    if (littleBoss) {
        // A dead little boss neither stops the beam nor lets it reach the boss check below.
        if (littleBoss->isDie()) return end;
        if (littleBoss->getLittleBossRect().intersectsRect(into(bossLayer))) {
            const Vec2 at = littleBoss->getPosition();
            littleBoss->beHit(attack);
            if (BattleFx* f = fx()) {
                f->bodyHit(littleBoss->getBody());
                // The little boss was alive a few lines up, so being dead now means this very hit
                // killed it.
                if (littleBoss->isDie()) f->bossKilled(at, 2.2f);
            }
            end = out(bossLayer, at);
        }
    }
    if (boss) {
        if (boss->isDie()) return fullLength;
        Vec2 hit;
        // The boss takes a screen rectangle and answers a screen point.
        Rect screenBeam = beam;
        if (m_fightLayer) screenBeam.origin = m_fightLayer->convertToWorldSpace(beam.origin);
        // Must be read before checkLaserHitBoss(), or a weapon broken by this beam would already
        // be missing and go unnoticed.
        const BossState before = BossState::of(boss);
        if (boss->checkLaserHitBoss(screenBeam, attack, hit)) {
            end = m_fightLayer ? m_fightLayer->convertToNodeSpace(hit) : hit;
            if (BattleFx* f = fx()) f->bodyHit(boss->getBody());
            showBossDamage(boss, before.live, before.dead);
        } else {
            end = fullLength;
        }
    }
    return end;
}

void FightLogicLayer::checkWingmanLaserHit(Wingman* wingman) {
    if (!wingman || !m_fightLayer) return;
    // The wingman's own parent space (the battle layer's) is not the screen while the sprint
    // zooms the battle out.
    const Vec2 onScreen = wingman->getParent() ? wingman->getParent()->convertToWorldSpace(wingman->getPosition())
                                               : wingman->getPosition();
    // laserHit() works in battle-layer space, so the wingman's position goes through world space
    // into it and the result goes back out again.
    const Vec2 p = m_fightLayer->convertToNodeSpace(onScreen);
    const Vec2 end = laserHit(beamRect(p), wingman->getWingmanAtk(), m_fightLayer->getEnemies(),
                              m_fightLayer->getLittleBoss(), m_fightLayer->getBoss());
    // The end point is handed over in world space, whether it is a hit or the full length.
    wingman->setLaserLength(m_fightLayer->convertToWorldSpace(end));
}
