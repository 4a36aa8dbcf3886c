#pragma once
// A bot that plays a battle as a person can, for the balance simulator (skarnwell-sim):
// - it only looks at the screen: where the visible objects are, how big they are, which
//   pickup icon shows, whether a beam glows or fires; never hit points, scripts or timers;
// - it acts on what it saw a reaction time ago (0.2 s), judging motion from two glances;
// - it drags one finger, whose speed and acceleration are a hand's, and lands a little off
//   where it meant to.
// It holds the finger down all battle (it never lifts to slow time, which a skilled player
// does in a tight spot), takes a revive only when it is free and taps the boss tutorial away.
// Its own scatter comes from its own generator, so it never moves the battle's random draws.
// The simpler AutoPlayer stays behind `--autoplay`, where scenario tests rely on its play.
#include "engine/Types.h"

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

class FightLayer;

/// What the bot's hand and eye can do.
struct HumanlikeTraits {
    int reactionFrames = 12;     ///< from seeing to acting, frames of 1/60 s
    int motionFrames = 4;        ///< the two glances motion is judged from lie this far apart
    int decisionFrames = 3;      ///< the plan is made again this often
    float maxFingerSpeed = 18.f; ///< points a frame (about 1100 points a second)
    float maxFingerAccel = 2.5f; ///< points a frame, gained or lost per frame
    float aimScatter = 8.f;      ///< spread (one standard deviation) of where the hand lands
};

/// One thing seen on the screen, in screen (world) points.
struct Sighting {
    enum class Kind : uint8_t { Bullet, Enemy, Missile, Obstacle, Pickup, Disc, Beam, Flame, BossWeapon, LittleBoss };
    Kind kind = Kind::Bullet;
    const void* id = nullptr; ///< the same thing in two glances (what the eye follows)
    eng::Rect box;            ///< its extent on screen
    float lineX = 0;          ///< beams and flames: where their line crosses the car's height
    float lineWidth = 0;      ///< beams and flames: their width
    bool firing = false;      ///< beams: fired (else still glowing, about to fire)
    int pickup = 0;           ///< pickups: the item the icon shows
};

class HumanlikeBot {
public:
    static constexpr int kTouchId = 9;
    static constexpr int kTapId = 10; ///< a second finger for taps on buttons and overlays

    explicit HumanlikeBot(uint32_t seed, HumanlikeTraits traits = {});

    /// Call once per frame, after the director's tick.
    void step();
    /// Lifts the finger if it is down.
    void release();

    bool isTouching() const { return m_touching; }
    /// Free revives taken, and paid ones turned down.
    int getReviveCount() const { return m_revives; }
    int getDeclinedRevives() const { return m_declined; }
    /// Where the hand is heading (screen x of the car's centre), scatter included.
    float getTargetX() const { return m_targetX; }
    const HumanlikeTraits& getTraits() const { return m_traits; }

    /// Everything of the battle that shows on the screen now.
    static void look(FightLayer* battle, std::vector<Sighting>& out);

private:
    struct Glance {
        uint64_t frame = 0;
        std::vector<Sighting> seen;
    };
    struct Track {
        Sighting s;
        eng::Vec2 velocity; ///< points a frame, judged from two glances
        int age = 0;        ///< frames since it was seen
    };

    void play(FightLayer* battle);
    void plan(FightLayer* battle, float carX);
    void steer(float carX);
    void answerOffer(FightLayer* battle);
    void tapThroughTutorial();
    void tap(const eng::Vec2& p);
    /// How bad it is to head for screen x `x` from `carX`, given what was seen.
    float cost(const std::vector<Track>& tracks, float carX, float carBottom, float carTop, float x) const;

    HumanlikeTraits m_traits;
    std::mt19937 m_rng;
    std::normal_distribution<float> m_scatter;
    std::deque<Glance> m_glances;
    uint64_t m_frame = 0;
    bool m_touching = false;
    eng::Vec2 m_finger{360, 300};
    float m_fingerSpeed = 0;
    float m_plannedX = 360;
    float m_targetX = 360;
    float m_scatterNow = 0;
    int m_wait = 30;
    int m_offerFrames = 0;
    int m_tutorialFrames = 0;
    int m_revives = 0;
    int m_declined = 0;
};
