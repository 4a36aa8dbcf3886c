#include "battle/AutoPlayer.h"

#include "common/GameInfo.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include "engine/ui/Button.h"
#include "hostiles/Boss.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"
#include "hostiles/LittleBoss.h"
#include "hostiles/Obstacle.h"
#include "ui/RelifeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace eng;

namespace {
/// Where a beam or flame hanging from `origin` (pointing down its own -y axis) crosses the
/// screen height `y`, in screen x; false when it points away from that height.
bool crossingAt(Node* n, float y, float& x) {
    const Vec2 o = n->convertToWorldSpace(Vec2());
    const Vec2 d = n->convertToWorldSpace(Vec2(0, -100)) - o;
    if (d.y > -1.f) return false;
    x = o.x + d.x * (y - o.y) / d.y;
    return true;
}

/// What a lane's cost depends on, read from the battle once a frame: the bot weighs some fifty
/// lanes against the same road, and reading the road once for each of them cost more than the
/// rest of the frame.
struct RoadView {
    struct Threat {
        float x, dy;
    };
    struct Beam {
        float x;      ///< object-layer x where it crosses the car's height
        float reach;  ///< how near is too near
        float weight;
    };
    struct Thing {
        int z;
        float x, dy;
    };
    Vec2 car;
    std::vector<Threat> bullets;
    std::vector<Thing> objects;
    std::vector<Rect> obstacles; ///< live ones level with the car or soon to be
    float carWidth = 0;
    bool boss = false;
    std::vector<float> weaponXs; ///< live weapons of the boss
    std::vector<Beam> bossBeams;
    bool littleBoss = false;
    float littleBossX = 0;
    std::vector<Beam> littleBossBeams;
    std::vector<Threat> discs;
};

void addBeams(FightLayer* battle, Node* n, float carScreenY, std::vector<RoadView::Beam>& out) {
    float at = 0;
    if (auto* beam = dynamic_cast<Laser*>(n)) {
        // A charging beam is a warning: keep out of its line before it fires.
        if (crossingAt(beam, carScreenY, at))
            out.push_back({battle->getObjectNodePos(Vec2(at, carScreenY)).x, 110.f, beam->isShot() ? 12.f : 6.f});
    } else if (auto* flame = dynamic_cast<Fire*>(n)) {
        if (crossingAt(flame, carScreenY, at)) out.push_back({battle->getObjectNodePos(Vec2(at, carScreenY)).x, 100.f, 10.f});
    }
    for (Node* c : n->getChildren()) addBeams(battle, c, carScreenY, out);
}

void readRoad(FightLayer* battle, RoadView& v) {
    for (auto* list : {&v.bullets, &v.discs}) list->clear();
    v.objects.clear();
    v.obstacles.clear();
    v.weaponXs.clear();
    v.bossBeams.clear();
    v.littleBossBeams.clear();
    v.boss = v.littleBoss = false;
    v.car = battle->getRoleCarConvertPos();
    for (Bullet* b : battle->getEnemyBullets()) {
        const Vec2 p = b->getPosition();
        const float dy = p.y - v.car.y;
        if (dy < -60.f || dy > AutoPlayer::kLookAhead) continue;
        v.bullets.push_back({p.x, dy});
    }
    for (Node* n : battle->getObjectLayer()->getChildren()) {
        const int z = n->getLocalZOrder();
        if (z != FightLayer::kObstacleZ && z != FightLayer::kEnemyZ && z != FightLayer::kMissileEnemyZ) continue;
        if (!n->isVisible()) continue;
        const Vec2 p = n->getPosition();
        const float dy = p.y - v.car.y;
        if (dy < -100.f || dy > 1200.f) continue;
        v.objects.push_back({z, p.x, dy});
    }
    const Rect carBox = battle->getRole()->getRoleCarRect();
    v.carWidth = carBox.size.width;
    for (Obstacle* o : battle->getObstacles()) {
        if (o->isDie()) continue;
        const Rect r = o->getObstacleRect();
        if (r.getMaxY() < carBox.getMinY() - 10.f || r.getMinY() > carBox.getMaxY() + AutoPlayer::kLookAhead) continue;
        v.obstacles.push_back(r);
    }
    const float carScreenY = battle->getRole()->getParent()->convertToWorldSpace(battle->getRolePos()).y;
    if (Boss* b = battle->getBoss(); b && !b->isDie()) {
        v.boss = true;
        for (int w = 1; w <= b->getWeaponCount(); ++w)
            if (b->isWeaponLive(w)) v.weaponXs.push_back(b->getPositionX() + b->getPartRect(w).getMidX());
        addBeams(battle, b, carScreenY, v.bossBeams);
    }
    if (LittleBoss* l = battle->getLittleBoss(); l && !l->isDie()) {
        v.littleBoss = true;
        v.littleBossX = l->getPositionX();
        addBeams(battle, l, carScreenY, v.littleBossBeams);
    }
    // Discs fly like heavy bullets.
    for (Frisbee* d : battle->getFrisbees()) {
        const Vec2 p = d->getPosition();
        const float dy = p.y - v.car.y;
        if (dy < -80.f || dy > AutoPlayer::kLookAhead) continue;
        v.discs.push_back({p.x, dy});
    }
}

void addBeamCosts(const std::vector<RoadView::Beam>& beams, float x, float& cost) {
    for (const RoadView::Beam& b : beams) {
        const float dx = std::abs(b.x - x);
        if (dx < b.reach) cost += (b.reach - dx) * b.weight;
    }
}

/// Bosses: line up under a live weapon (a little boss: under its body) and stay out of the
/// lines of beams and flames.
float bossCost(const RoadView& v, float x) {
    float cost = 0;
    if (v.boss) {
        float best = 1e9f;
        for (float wx : v.weaponXs) best = std::min(best, std::abs(wx - x));
        if (best < 60.f) cost -= (60.f - best) * 0.8f;
        addBeamCosts(v.bossBeams, x, cost);
    }
    if (v.littleBoss) {
        const float dx = std::abs(v.littleBossX - x);
        if (dx < 60.f) cost -= (60.f - dx) * 0.8f;
        addBeamCosts(v.littleBossBeams, x, cost);
    }
    for (const RoadView::Threat& d : v.discs) {
        const float dx = std::abs(d.x - x);
        if (dx < 100.f) cost += (100.f - dx) * 6.f;
    }
    return cost;
}

float costOf(const RoadView& v, float x) {
    constexpr float kLookAhead = AutoPlayer::kLookAhead;
    float cost = std::abs(x - v.car.x) * 0.02f;  // a little inertia: do not wander for nothing
    // Hostile bullets: the nearer in time, the worse.
    for (const RoadView::Threat& b : v.bullets) {
        const float dx = std::abs(b.x - x);
        if (dx < 70.f) cost += (70.f - dx) * (kLookAhead - std::max(0.f, b.dy)) / kLookAhead * 4.f;
    }
    // Objects on the road: enemies (7000, 7500) and obstacles (6000) are in the way; enemies a
    // good way up the road are worth lining up with, so the guns meet them.
    for (const RoadView::Thing& n : v.objects) {
        const float dx = std::abs(n.x - x);
        if (n.dy < kLookAhead) {
            if (dx < 110.f) cost += (110.f - dx) * (kLookAhead - std::max(0.f, n.dy)) / kLookAhead * 6.f;
        } else if (n.z != FightLayer::kObstacleZ && dx < 60.f) {
            cost -= (60.f - dx) * 0.5f;
        }
    }
    // An obstacle kills outright: any lane where the car's box would meet one soon is closed.
    for (const Rect& r : v.obstacles) {
        const float gap = std::max(r.getMinX() - (x + v.carWidth / 2), (x - v.carWidth / 2) - r.getMaxX());
        if (gap < 12.f) cost += 20000.f + (12.f - gap) * 4.f;
    }
    cost += bossCost(v, x);
    // Stay off the very edges, where nothing can be dodged.
    if (x < 110.f || x > 610.f) cost += 15.f;
    return cost;
}
} // namespace

float AutoPlayer::laneCost(FightLayer* battle, float x) {
    RoadView v;
    readRoad(battle, v);
    return costOf(v, x);
}

void AutoPlayer::step() {
    if (!FightLayer::hasInstance()) return;
    FightLayer* battle = FightLayer::getInstance();
    if (!battle->isRunning()) return;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    if (g_GameInfo.isBossGuide) {
        // The boss tutorial holds the battle until its lines are tapped away: lift the finger
        // and tap once in a while, as a player reading along would.
        release();
        if (++m_guideFrames % kGuideTapFrames == 0) {
            events->dispatchTouchBegan(kTapId, kGuideTapAt);
            events->dispatchTouchEnded(kTapId, kGuideTapAt);
        }
        return;
    }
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
    static RoadView road; // kept: its lists reuse their storage frame to frame
    readRoad(battle, road);
    for (float x = FightLayer::kDragMinX; x <= FightLayer::kDragMaxX; x += 10.f) {
        const float c = costOf(road, x - offset);
        if (c < bestCost) {
            bestCost = c;
            best = x;
        }
    }
    m_targetX = best;
    float dx = std::clamp(best - battle->getRolePos().x, -kMaxStep, kMaxStep);
    // Never slide sideways into an obstacle that is level with the car, or will be by the time
    // the car is across it (a lane change takes about 20 frames): wait for it to pass.
    const Rect carRect = car->getRoleCarRect();
    const float reach = 40.f + g_GameInfo.moveSpeed / 60.f * 20.f;
    for (Obstacle* o : battle->getObstacles()) {
        if (o->isDie()) continue;
        const Rect r = o->getObstacleRect();
        if (r.getMaxY() < carRect.getMinY() - 10.f || r.getMinY() > carRect.getMaxY() + reach) continue;
        if (dx > 0 && r.getMinX() >= carRect.getMaxX()) dx = std::min(dx, std::max(0.f, r.getMinX() - carRect.getMaxX() - 4.f));
        if (dx < 0 && r.getMaxX() <= carRect.getMinX()) dx = std::max(dx, std::min(0.f, r.getMaxX() - carRect.getMinX() + 4.f));
    }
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
    if (const CreateEnemyCtr* spawner = battle->getSpawner())
        s.tutorialScript = g_GameInfo.gameMode != 2 && spawner->getScriptName() == CreateEnemyCtr::scriptPath(0);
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
                  s.outcome.c_str(), g_GameInfo.curLevel,
                  g_GameInfo.gameMode == 2 ? "challenge" : s.tutorialScript ? "story, tutorial script" : "story",
                  static_cast<unsigned long long>(s.frames), s.distance, s.score, s.maxScore, s.coins, s.diamonds,
                  s.kills, std::max(0, int(s.hp)), int(s.maxHp));
    return buf;
}
