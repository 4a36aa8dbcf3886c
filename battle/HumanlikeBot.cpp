#include "battle/HumanlikeBot.h"

#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/GameIds.h"
#include "hostiles/Boss.h"
#include "hostiles/Enemy.h"
#include "hostiles/Fire.h"
#include "hostiles/Frisbee.h"
#include "hostiles/Laser.h"
#include "hostiles/LittleBoss.h"
#include "hostiles/Obstacle.h"
#include "player/Bullet.h"
#include "player/Item.h"
#include "player/RoleCar.h"
#include "ui/RelifeLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace eng;

namespace {

const Rect kScreen(0, 0, 720, 1280);
constexpr float kCarHalfWidth = 50.f;
// How far ahead a plan looks, and in what steps (frames).
constexpr int kHorizon = 64;
constexpr int kTimeStep = 4;
// Beams and flames hang on for a while; the time spent in them is weighed this far ahead.
constexpr int kLineHorizon = 48;
// Lanes are weighed every this many points.
constexpr float kLaneStep = 10.f;
// A moving thing whose two glances lie further apart than this per frame was not the same thing
// (pooled objects come back elsewhere).
constexpr float kMaxTrackSpeed = 60.f;
// Player bullets climb this many points a frame: how soon a lane's fire reaches an enemy.
constexpr float kOwnBulletSpeed = 15.f;

bool shown(Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect toScreen(Node* space, const Rect& r) {
    if (!space) return r;
    const Vec2 a = space->convertToWorldSpace(r.origin);
    const Vec2 b = space->convertToWorldSpace(Vec2(r.getMaxX(), r.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

/// Where a beam or flame hanging from `n` (down its own -y axis) crosses screen height `y`;
/// false when it points away from that height or ends above it.
bool crossing(Node* n, float y, float reach, float& x) {
    const Vec2 o = n->convertToWorldSpace(Vec2());
    const Vec2 d = n->convertToWorldSpace(Vec2(0, -100)) - o;
    if (d.y > -1.f || o.y < y) return false;
    const float k = (y - o.y) / d.y; // hundreds of points along the line
    if (k * std::hypot(d.x, d.y) > reach) return false;
    x = o.x + d.x * k;
    return true;
}

/// Beams and flames a boss carries, on itself or on its turrets.
void lookForLines(Node* n, float carY, float pan, std::vector<Sighting>& out) {
    for (Node* c : n->getChildren()) {
        if (!c->isVisible()) continue;
        float x = 0;
        if (auto* beam = dynamic_cast<Laser*>(c)) {
            const float width = std::max(30.f, beam->getBeamSize().width);
            if (crossing(beam, carY, 1e9f, x)) {
                x -= pan;
                Sighting s;
                s.kind = Sighting::Kind::Beam;
                s.id = beam;
                s.lineX = x;
                s.lineWidth = width;
                s.firing = beam->isShot();
                s.box = Rect(x - width / 2, carY, width, 1);
                out.push_back(s);
            }
        } else if (auto* flame = dynamic_cast<Fire*>(c)) {
            if (crossing(flame, carY, Fire::kLength, x)) {
                x -= pan;
                Sighting s;
                s.kind = Sighting::Kind::Flame;
                s.id = flame;
                s.lineX = x;
                s.lineWidth = 2 * Fire::kHalfWidth;
                s.firing = true;
                s.box = Rect(x - Fire::kHalfWidth, carY, 2 * Fire::kHalfWidth, 1);
                out.push_back(s);
            }
        }
        lookForLines(c, carY, pan, out);
    }
}

/// The finger's speed next frame (points a frame) for a spot `error` points away: fast across,
/// braking in time to stop on it, gaining or losing no more speed a frame than a thumb can.
float fingerSpeedToward(float error, float speed, const HumanlikeTraits& hand) {
    const float vmax = hand.maxFingerSpeed, amax = hand.maxFingerAccel;
    const float stoppable = std::sqrt(2.f * amax * std::max(0.f, std::abs(error) - 0.5f));
    const float wanted = std::copysign(std::min({vmax, stoppable, std::abs(error)}), error);
    return speed + std::clamp(wanted - speed, -amax, amax);
}

/// How much a pickup icon draws the eye: power-ups most, coins least.
float pickupPull(int id) {
    if (ItemId::isMoney(id)) return id == ItemId::kDiamond ? 0.45f : 0.2f;
    if (id == ItemId::kLuckyCoin) return 0.45f;
    return 0.6f;
}

} // namespace

HumanlikeBot::HumanlikeBot(uint32_t seed, HumanlikeTraits traits)
    : m_traits(traits), m_rng(seed), m_scatter(0.f, std::max(0.f, traits.aimScatter)) {}

void HumanlikeBot::look(FightLayer* battle, std::vector<Sighting>& out) {
    out.clear();
    // Places are taken on the road, which leans sideways with the car: a player reads where
    // things are against the road, not against the glass.
    const float pan = battle->getObjectLayer()->convertToWorldSpace(Vec2()).x;
    auto add = [&](Sighting::Kind kind, const void* id, const Rect& box) {
        if (!box.intersectsRect(kScreen)) return;
        Sighting s;
        s.kind = kind;
        s.id = id;
        s.box = Rect(box.origin.x - pan, box.origin.y, box.size.width, box.size.height);
        out.push_back(s);
    };
    for (Bullet* b : battle->getEnemyBullets())
        if (!b->isDie() && shown(b)) add(Sighting::Kind::Bullet, b, toScreen(b->getParent(), b->getBulletRect()));
    for (Enemy* e : battle->getEnemies()) {
        if (e->isDie() || !shown(e)) continue;
        const bool missile = e->getEnemySkinId() == FightLayer::kMissileSkinId;
        add(missile ? Sighting::Kind::Missile : Sighting::Kind::Enemy, e, toScreen(e->getParent(), e->getEnemyRect()));
    }
    for (Obstacle* o : battle->getObstacles())
        if (!o->isDie() && shown(o)) add(Sighting::Kind::Obstacle, o, toScreen(o->getParent(), o->getObstacleRect()));
    for (Item* i : battle->getItems()) {
        if (!shown(i)) continue;
        add(Sighting::Kind::Pickup, i, toScreen(i->getParent(), i->getItemRect()));
        if (!out.empty() && out.back().id == i) out.back().pickup = i->getItemId();
    }
    for (Frisbee* d : battle->getFrisbees())
        if (shown(d)) add(Sighting::Kind::Disc, d, toScreen(d->getParent(), d->getFrisbeeRect()));
    const float carY = battle->convertToWorldSpace(battle->getRolePos()).y;
    if (Boss* b = battle->getBoss(); b && !b->isDie() && shown(b)) {
        for (int w = 1; w <= b->getWeaponCount(); ++w)
            if (b->isWeaponLive(w)) add(Sighting::Kind::BossWeapon, b, toScreen(b, b->getPartRect(w)));
        lookForLines(b, carY, pan, out);
    }
    if (LittleBoss* l = battle->getLittleBoss(); l && !l->isDie() && shown(l)) {
        add(Sighting::Kind::LittleBoss, l, toScreen(l->getParent(), l->getLittleBossRect()));
        lookForLines(l, carY, pan, out);
    }
}

void HumanlikeBot::step() {
    ++m_frame;
    if (!FightLayer::hasInstance()) return;
    FightLayer* battle = FightLayer::getInstance();
    if (!battle->isRunning()) return;
    // The eye never stops: every frame is a glance, acted on a reaction time later.
    Glance g;
    g.frame = m_frame;
    if (!m_glances.empty() && m_glances.size() > size_t(m_traits.reactionFrames + m_traits.motionFrames)) {
        g.seen.swap(m_glances.front().seen);
        m_glances.pop_front();
    }
    look(battle, g.seen);
    m_glances.push_back(std::move(g));
    play(battle);
}

void HumanlikeBot::play(FightLayer* battle) {
    RoleCar* car = battle->getRole();
    if (g_GameInfo.isBossGuide) {
        release();
        tapThroughTutorial();
        return;
    }
    m_tutorialFrames = 0;
    const bool canPlay = !car->isDie() && !battle->isBattleWon() && !battle->isBattleOver();
    if (!canPlay) {
        release();
        if (car->isDie() && !battle->isBattleOver()) answerOffer(battle);
        return;
    }
    m_offerFrames = 0;
    const Vec2 carPos = battle->convertToWorldSpace(battle->getRolePos());
    if (!m_touching) {
        // A moment to see the road before the thumb goes down on the car.
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        m_finger = Vec2(carPos.x, carPos.y + 100);
        Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(kTouchId, m_finger);
        m_touching = battle->isTouchHeld();
        m_fingerSpeed = 0;
        m_plannedX = m_targetX = carPos.x;
        m_wait = 20;
        return;
    }
    if (!battle->isTouchControl()) return;
    if (m_frame % uint64_t(std::max(1, m_traits.decisionFrames)) == 0) plan(battle, carPos.x);
    steer(carPos.x);
}

void HumanlikeBot::plan(FightLayer* battle, float carX) {
    // What was seen a reaction time ago, moving as it moved between two glances then.
    const Glance* seen = nullptr;
    const Glance* before = nullptr;
    const uint64_t seenFrame = m_frame > uint64_t(m_traits.reactionFrames) ? m_frame - uint64_t(m_traits.reactionFrames) : 0;
    for (const Glance& g : m_glances) {
        if (g.frame + uint64_t(m_traits.motionFrames) == seenFrame) before = &g;
        if (g.frame == seenFrame) seen = &g;
    }
    if (!seen) return;
    std::vector<Track> tracks;
    tracks.reserve(seen->seen.size());
    for (const Sighting& s : seen->seen) {
        Track t;
        t.s = s;
        t.age = int(m_frame - seen->frame);
        if (before) {
            const bool line = s.kind == Sighting::Kind::Beam || s.kind == Sighting::Kind::Flame;
            for (const Sighting& p : before->seen) {
                if (p.id != s.id || p.kind != s.kind) continue;
                // A line's motion is how its crossing at the car's height sweeps sideways.
                const Vec2 v = line ? Vec2(s.lineX - p.lineX, 0)
                                    : Vec2(s.box.getMidX(), s.box.getMidY()) - Vec2(p.box.getMidX(), p.box.getMidY());
                const Vec2 perFrame = v * (1.f / float(m_traits.motionFrames));
                if (std::abs(perFrame.x) < kMaxTrackSpeed && std::abs(perFrame.y) < kMaxTrackSpeed) t.velocity = perFrame;
                break;
            }
        }
        tracks.push_back(t);
    }
    const Rect carBox = toScreen(battle, battle->getRole()->getRoleCarNodeRect(battle->getRolePos()));
    // Lanes are the car's own range of travel, in screen points.
    const float offset = battle->convertToWorldSpace(Vec2()).x;
    float best = carX, bestCost = 1e30f;
    for (float x = FightLayer::kDragMinX + offset; x <= FightLayer::kDragMaxX + offset + 0.1f; x += kLaneStep) {
        const float c = cost(tracks, carX, carBox.getMinY(), carBox.getMaxY(), x);
        if (c < bestCost) {
            bestCost = c;
            best = x;
        }
    }
    // A plan is kept unless another is clearly better: a hand does not twitch between equals.
    const float keep = cost(tracks, carX, carBox.getMinY(), carBox.getMaxY(), m_plannedX);
    if (keep - bestCost > 0.05f) m_plannedX = best;
    if (m_frame % 15 == 0) m_scatterNow = m_scatter(m_rng);
    // The hand lands a little off the spot, though not into something that plainly hurts.
    const float lo = FightLayer::kDragMinX + offset, hi = FightLayer::kDragMaxX + offset;
    m_targetX = std::clamp(m_plannedX + m_scatterNow, lo, hi);
    const float planned = cost(tracks, carX, carBox.getMinY(), carBox.getMaxY(), m_plannedX);
    if (cost(tracks, carX, carBox.getMinY(), carBox.getMaxY(), m_targetX) > planned + 0.5f) m_targetX = std::clamp(m_plannedX, lo, hi);
}

float HumanlikeBot::cost(const std::vector<Track>& tracks, float carX, float carBottom, float carTop, float x) const {
    // A little reluctance to travel, or to drop the plan, and to hug the kerbs.
    float c = 0.0003f * std::abs(x - carX);
    if (x < 100.f || x > 620.f) c += 0.1f;
    // Where the car will be on the road, frame by frame, if the hand heads for x now: the same
    // hand that steers, from the speed it has.
    std::array<float, kHorizon + 1> path;
    float at = carX, speed = m_fingerSpeed;
    for (float& p : path) {
        p = at - FightLayer::panOffset(at);
        speed = fingerSpeedToward(x - at, speed, m_traits);
        at = std::clamp(at + speed, FightLayer::kDragMinX, FightLayer::kDragMaxX);
    }
    auto carAt = [&](float t) { return path[size_t(std::clamp(int(t), 0, kHorizon))]; };
    const float roadX = x - FightLayer::panOffset(x);
    for (const Track& tr : tracks) {
        const Sighting& s = tr.s;
        switch (s.kind) {
        case Sighting::Kind::Beam:
        case Sighting::Kind::Flame: {
            // Lines burn for as long as the car stays in them: what counts is the time spent
            // inside, along the way and at the end, as they sweep.
            const float weight = s.kind == Sighting::Kind::Flame ? 6.f : (s.firing ? 8.f : 3.f);
            int inside = 0, samples = 0;
            for (int t = 0; t <= kLineHorizon; t += kTimeStep, ++samples) {
                const float lx = s.lineX + tr.velocity.x * float(tr.age + t);
                inside += std::abs(carAt(float(t)) - lx) < kCarHalfWidth + s.lineWidth / 2 + 10.f;
            }
            c += weight * float(inside) / float(samples);
            break;
        }
        case Sighting::Kind::BossWeapon:
        case Sighting::Kind::LittleBoss: {
            // Under a live weapon the guns do their work.
            const float half = std::max(20.f, s.box.size.width / 2);
            const float dx = std::abs(roadX - s.box.getMidX());
            if (dx < half) c -= 1.2f * (1.f - dx / half);
            break;
        }
        default: {
            float weight = 1.f, margin = 6.f;
            switch (s.kind) {
            case Sighting::Kind::Enemy: weight = 1.6f, margin = 8.f; break;
            case Sighting::Kind::Missile: weight = 4.f, margin = 10.f; break;
            case Sighting::Kind::Obstacle: weight = 60.f, margin = 30.f; break;
            case Sighting::Kind::Disc: weight = 4.f, margin = 10.f; break;
            case Sighting::Kind::Pickup: weight = -pickupPull(s.pickup), margin = 0.f; break;
            default: break;
            }
            // A car ahead is only in the way once it is close: until then it is a target.
            const int horizon = s.kind == Sighting::Kind::Enemy ? kHorizon / 2 : kHorizon;
            float worst = 0; // the worst moment of this thing's passing
            for (int t = 0; t <= horizon; t += kTimeStep) {
                const float ft = float(tr.age + t);
                const float minY = s.box.getMinY() + tr.velocity.y * ft, maxY = s.box.getMaxY() + tr.velocity.y * ft;
                if (maxY < carBottom - margin || minY > carTop + margin) continue;
                const float minX = s.box.getMinX() + tr.velocity.x * ft, maxX = s.box.getMaxX() + tr.velocity.x * ft;
                const float cx = carAt(float(t));
                // Touching costs the whole weight; only coming close, a little, growing with
                // closeness, so a car that is already close is drawn away rather than held.
                const float gap = std::max(minX - (cx + kCarHalfWidth), (cx - kCarHalfWidth) - maxX);
                if (gap >= margin) continue;
                const float closeness = gap <= 0 || margin <= 0 ? 1.f : 0.1f * (1.f - gap / margin);
                const float now = weight * closeness * (1.f - float(t) / float(kHorizon + 16));
                if (std::abs(now) > std::abs(worst)) worst = now;
                if (closeness >= 1.f) break;
            }
            c += worst;
            // Enemies further up are worth lining the guns up with.
            if (s.kind == Sighting::Kind::Enemy && s.box.getMinY() > carTop) {
                const float dy = s.box.getMidY() - carTop;
                if (dy < 1100.f) {
                    const float reach = dy / (kOwnBulletSpeed + std::max(0.f, -tr.velocity.y));
                    const float ex = s.box.getMidX() + tr.velocity.x * (float(tr.age) + reach);
                    if (std::abs(roadX - ex) < s.box.size.width / 2 + 12.f) c -= 1.2f * (1.f - dy / 1400.f);
                }
            }
            break;
        }
        }
    }
    return c;
}

void HumanlikeBot::steer(float carX) {
    m_fingerSpeed = fingerSpeedToward(m_targetX - carX, m_fingerSpeed, m_traits);
    const float x = std::clamp(m_finger.x + m_fingerSpeed, 0.f, kScreen.size.width);
    if (x == m_finger.x) return;
    m_finger.x = x;
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(kTouchId, m_finger);
}

void HumanlikeBot::answerOffer(FightLayer* battle) {
    for (Node* n : battle->getChildren()) {
        auto* offer = dynamic_cast<RelifeLayer*>(n);
        if (!offer || !offer->getConfirmButton()) continue;
        // Read the price off the button, as a player does, after a moment to see it.
        if (++m_offerFrames < 40) return;
        m_offerFrames = 0;
        int price = g_GameInfo.relifePrice;
        if (ui::TextBMFont* label = offer->getPriceLabel()) price = std::atoi(label->getString().c_str());
        if (price == 0) {
            tap(offer->getConfirmButton()->convertToWorldSpaceAR(Vec2()));
            ++m_revives;
        } else {
            // Diamonds are for cars: a tap beside the button turns the offer down.
            tap(Vec2(360, 150));
            ++m_declined;
        }
        return;
    }
}

void HumanlikeBot::tapThroughTutorial() {
    // Reading a line takes a moment; then a tap moves it on.
    if (++m_tutorialFrames % 45 == 0) tap(Vec2(360, 500));
}

void HumanlikeBot::tap(const Vec2& p) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(kTapId, p);
    events->dispatchTouchEnded(kTapId, p);
}

void HumanlikeBot::release() {
    if (!m_touching) return;
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(kTouchId, m_finger);
    m_touching = false;
    m_fingerSpeed = 0;
    m_wait = 20;
}
