#include "battle/AutoPlayer.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include "engine/ui/Button.h"
#include "ui/RelifeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

float AutoPlayer::laneCost(FightLayer* battle, float x) {
    const Vec2 car = battle->getRoleCarConvertPos();
    float cost = std::abs(x - car.x) * 0.02f;  // a little inertia: do not wander for nothing
    // Hostile bullets: the nearer in time, the worse.
    for (Bullet* b : battle->getEnemyBullets()) {
        const Vec2 p = b->getPosition();
        const float dy = p.y - car.y;
        if (dy < -60.f || dy > kLookAhead) continue;
        const float dx = std::abs(p.x - x);
        if (dx < 70.f) cost += (70.f - dx) * (kLookAhead - std::max(0.f, dy)) / kLookAhead * 4.f;
    }
    // Objects on the road: enemies (7000, 7500) and obstacles (6000) are in the way; enemies a
    // good way up the road are worth lining up with, so the guns meet them.
    for (Node* n : battle->getObjectLayer()->getChildren()) {
        const int z = n->getLocalZOrder();
        if (z != FightLayer::kObstacleZ && z != FightLayer::kEnemyZ && z != FightLayer::kMissileEnemyZ) continue;
        if (!n->isVisible()) continue;
        const Vec2 p = n->getPosition();
        const float dy = p.y - car.y;
        if (dy < -100.f || dy > 1200.f) continue;
        const float dx = std::abs(p.x - x);
        if (dy < kLookAhead) {
            if (dx < 110.f) cost += (110.f - dx) * (kLookAhead - std::max(0.f, dy)) / kLookAhead * 6.f;
        } else if (z != FightLayer::kObstacleZ && dx < 60.f) {
            cost -= (60.f - dx) * 0.5f;
        }
    }
    // Stay off the very edges, where nothing can be dodged.
    if (x < 110.f || x > 610.f) cost += 15.f;
    return cost;
}

void AutoPlayer::step() {
    if (!FightLayer::hasInstance()) return;
    FightLayer* battle = FightLayer::getInstance();
    if (!battle->isRunning()) return;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    RoleCar* car = battle->getRole();
    const bool canPlay = !car->isDie() && !battle->isBattleWon() && !battle->isBattleOver();
    if (!canPlay) {
        release();
        if (car->isDie() && !battle->isBattleOver()) answerReviveOffer(battle);
        return;
    }
    if (!m_touching) {
        // A short pause between touches, as a player would take after a revive or a lift.
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        m_finger = Vec2(battle->getRolePos().x, 300);
        events->dispatchTouchBegan(kTouchId, m_finger);
        m_touching = battle->isTouchHeld();
        if (m_touching) ++m_touches;
        m_wait = 10;
        return;
    }
    if (!battle->isTouchControl()) return;
    // Pick the cheapest lane in object-layer space and slide the finger toward it.
    const float offset = battle->getRolePos().x - battle->getRoleCarConvertPos().x;
    float best = battle->getRoleCarConvertPos().x, bestCost = 1e30f;
    for (float x = FightLayer::kDragMinX; x <= FightLayer::kDragMaxX; x += 10.f) {
        const float c = laneCost(battle, x - offset);
        if (c < bestCost) {
            bestCost = c;
            best = x;
        }
    }
    m_targetX = best;
    const float dx = std::clamp(best - battle->getRolePos().x, -kMaxStep, kMaxStep);
    if (std::abs(dx) >= 0.5f) {
        m_finger.x += dx;
        events->dispatchTouchMoved(kTouchId, m_finger);
    }
}

void AutoPlayer::answerReviveOffer(FightLayer* battle) {
    // The offer only opens when the player can pay: take it, as a player keen to go on would,
    // by tapping its button like a finger. Wait a moment first so the offer is seen.
    for (Node* n : battle->getChildren()) {
        auto* offer = dynamic_cast<RelifeLayer*>(n);
        if (!offer || !offer->getConfirmButton()) continue;
        if (++m_offerFrames < 30) return;
        m_offerFrames = 0;
        const Vec2 p = offer->getConfirmButton()->convertToWorldSpaceAR(Vec2());
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(kTapId, p);
        events->dispatchTouchEnded(kTapId, p);
        ++m_revives;
        return;
    }
}

void AutoPlayer::release() {
    if (!m_touching) return;
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(kTouchId, m_finger);
    m_touching = false;
}

BattleSummary summarizeBattle() {
    BattleSummary s;
    s.distance = g_GameInfo.totalMoveDis;
    s.score = g_GameInfo.score;
    s.maxScore = g_GameInfo.maxScore;
    s.coins = g_GameInfo.moneyNum;
    s.diamonds = g_GameInfo.diamondNum;
    s.kills = g_GameInfo.killNum;
    s.frames = Director::getInstance()->getTotalFrames();
    if (!FightLayer::hasInstance()) {
        s.outcome = "not started";
        return s;
    }
    FightLayer* battle = FightLayer::getInstance();
    s.hp = battle->getRole()->getHp();
    s.maxHp = battle->getRole()->getMaxHp();
    if (battle->isBattleWon() && battle->isBattleOver()) s.outcome = "won";
    else if (battle->isBattleOver()) s.outcome = "lost";
    else if (!g_GameInfo.isStarted) s.outcome = "not started";
    else s.outcome = "running";
    return s;
}

std::string formatSummary(const BattleSummary& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "battle: %s\nlevel: %d (%s)\nframes: %llu\ndistance: %d\nscore: %d of %d\ncoins: %d\n"
                  "diamonds: %d\nkills: %d\nhp: %d of %d\n",
                  s.outcome.c_str(), g_GameInfo.curLevel, g_GameInfo.gameMode == 2 ? "challenge" : "story",
                  static_cast<unsigned long long>(s.frames), s.distance, s.score, s.maxScore, s.coins, s.diamonds,
                  s.kills, std::max(0, int(s.hp)), int(s.maxHp));
    return buf;
}
