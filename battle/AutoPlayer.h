#pragma once
// A simple bot that plays a battle through the same touch path as a finger: it holds a touch
// down through the director's event dispatcher and drags it toward the safest lane, leaning
// toward enemies ahead so the guns meet them. It never reaches into the battle's state other
// than to read where things are. Used by `skarnwell --autoplay` and by scenario tests.
#include "engine/Types.h"

#include <cstdint>
#include <string>

class FightLayer;

class AutoPlayer {
public:
    static constexpr int kTouchId = 7;
    static constexpr int kTapId = 8;          ///< a second finger for taps on buttons
    static constexpr float kMaxStep = 14.f;   ///< points a frame the finger slides at most
    static constexpr float kLookAhead = 560.f; ///< how far up the road threats are weighed
    static constexpr int kGuideTapFrames = 30; ///< frames between two taps on the boss tutorial
    static constexpr eng::Vec2 kGuideTapAt{360, 900};

    /// Call once per frame, after the director's tick.
    void step();
    /// Lifts the finger if it is down.
    void release();
    bool isTouching() const { return m_touching; }
    uint64_t getTouchCount() const { return m_touches; }
    /// Revive offers the bot took.
    int getReviveCount() const { return m_revives; }
    /// The lane the bot steers for this frame (object-layer x of the car's centre).
    float getTargetX() const { return m_targetX; }
    /// Danger and attraction of a lane at object-layer x; lower is better.
    static float laneCost(FightLayer* battle, float x);

private:
    void answerReviveOffer(FightLayer* battle);

    bool m_touching = false;
    int m_offerFrames = 0;
    int m_revives = 0;
    uint64_t m_touches = 0;
    eng::Vec2 m_finger{360, 300};
    float m_targetX = 360;
    int m_wait = 0;
    int m_guideFrames = 0;
};

/// What a finished (or cut short) battle came to.
struct BattleSummary {
    std::string outcome;  ///< "won", "lost", "running" (frames ran out) or "not started"
    int distance = 0;     ///< totalMoveDis
    int score = 0;
    int maxScore = 0;
    int coins = 0;
    int diamonds = 0;
    int kills = 0;
    float hp = 0, maxHp = 0;
    uint64_t frames = 0;
    bool tutorialScript = false; ///< a new player's story battle: the tutorial script played
};

BattleSummary summarizeBattle();
std::string formatSummary(const BattleSummary& s);
