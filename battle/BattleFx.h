#pragma once
// What a battle shows and plays beyond its rules, so that hits, kills, the car's fate and its
// rewards are felt: flashes on what is hit, a knock on big vehicles, sparks by damage, layered
// explosions sized by what blew up (flash, fireball, smoke, flying debris, a scorch mark left on
// the road), the screen shaking on big blasts, coins flying to the counter, the car's death and
// revive.
//
// None of it is part of the battle: its pieces live in cosmetic layers (left out of the state
// digest), its randomness comes from the show generator, and what it moves it moves only as
// drawn (presentation offsets and scales, colours, the flash program). Switched off
// (setEnabled(false)) the battle plays the same, frame for frame and figure for figure; that is
// how the tests prove it.
//
// Coordinates: points of the battle's object layer unless a function says otherwise (the
// object, bullet, boss and top layers pan together, so they share one space).
#include "engine/Ref.h"
#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {
class FxBatch;
class Node;
class Sprite;
class SpriteFrame;
} // namespace eng

class FightLayer;
class FightMenuLayer;
class Enemy;
class Pooled;

class BattleFx {
public:
    /// Process-wide switch (tests, benchmarks, comparisons): off, nothing is shown or played
    /// beyond the battle's own pictures and sounds.
    static void setEnabled(bool on);
    static bool isEnabled();

    explicit BattleFx(FightLayer* battle);
    ~BattleFx();
    BattleFx(const BattleFx&) = delete;
    BattleFx& operator=(const BattleFx&) = delete;

    /// Adds its layers to the battle's (once they exist) and its step to the frame.
    void attach();
    /// The HUD the coins fly to (null: coins are collected without a flight).
    void setMenu(FightMenuLayer* menu);
    /// Leaves the battle: flashes, knocks and the shake are undone, the music comes back up.
    void detach();

    // ---- hits ----
    /// Any damage an enemy survives: a white flash, a knock on big vehicles.
    void enemyHit(Enemy* enemy, float damage);
    /// Where a bullet struck: sparks scaled by damage, and a clank on armour.
    void bulletStrike(const eng::Vec2& at, float damage, bool armour);
    /// A boss's or little boss's body was hit: it flashes.
    void bodyHit(eng::Node* body);
    /// The car took `damage` at `worldAt` (screen points): a red flash, sparks, a shake by the
    /// share of its hit points, the crunch.
    void carHit(int damage, float maxHp, const eng::Vec2& worldAt);

    // ---- kills and blasts ----
    void enemyKilled(Enemy* enemy);
    /// A blast of `size` (1 is a car) at `at`: flash, fireballs, smoke, debris, sparks, scorch,
    /// and for big ones a shock ring, a shake and the music ducked under the boom. `onRoad`: its
    /// fire and smoke go down with the road (a vehicle on it), else they stay (a boss holding
    /// its place above it); debris and scorch always land on the road.
    void explosion(const eng::Vec2& at, float size, bool onRoad = true);
    /// A boss weapon broke off at `at`.
    void bossPartBroken(const eng::Vec2& at);
    /// A boss or little boss went up at `at`; `size` 2 for little bosses, 3 for bosses.
    void bossKilled(const eng::Vec2& at, float size);
    /// Shakes the battle (not the HUD) with `strength` 0..1; stronger shakes win; nothing when
    /// the player turned shaking off.
    void shake(float strength);

    // ---- the car's fate ----
    void carDied();
    void carRevived();
    /// The revive offer opened over the wreck: its panel springs up from the middle.
    void offerOpened(eng::Node* offer);

    // ---- rewards ----
    /// A coin pickup of `amount` (after the car's multiplier) at `objectPos`: a coin flies to
    /// the HUD's counter, which counts it in, ticks and pops when it lands.
    void coinCollected(int itemId, const eng::Vec2& objectPos, int amount);
    /// Coins still flying to the counter (their amount is not shown yet).
    int getMoneyInFlight() const { return m_moneyInFlight; }

    /// One frame (the battle's own step calls it); `dt` in game seconds.
    void step(float dt);

    // ---- state, for tests ----
    float getShake() const { return m_trauma; }
    eng::FxBatch* getAirLayer() const { return m_air; }
    eng::FxBatch* getGroundLayer() const { return m_ground; }
    eng::FxBatch* getOverlayLayer() const { return m_overlay; }
    int getFlashCount() const { return int(m_flashes.size()); }
    int getCoinFlightCount() const;
    bool isShowingDeath() const { return m_deathTime >= 0; }

private:
    struct Looks {
        int flash = -1, glow = -1, fireball0 = -1, smoke0 = -1, debris0 = -1, spark = -1, scorch0 = -1, ring = -1;
        int fire = -1, wreck = -1;
    };
    struct Flash {
        eng::RefPtr<eng::Node> node;
        const Pooled* owner;  ///< the pooled object it belongs to (null: not pooled)
        uint32_t use;
        float age, seconds;
        eng::Color3B lift;    ///< the colour at full flash
        eng::Color3B restore;
    };
    struct Knock {
        Enemy* enemy;
        uint32_t use;
        float offset, speed;
    };
    struct Coin {
        eng::Sprite* sprite; ///< one of m_coinSprites, or null when idle
        eng::Vec2 from, via, to;
        float age, seconds;
        int amount;
    };

    void registerLooks();
    void flash(eng::Node* node, const Pooled* owner, uint32_t use, float seconds, eng::Color3B lift);
    void endFlash(Flash& f);
    void stepFlashes(float realDt);
    void stepKnocks(float realDt);
    void stepShake(float realDt);
    void stepCoins(float realDt);
    void stepDeath(float dt);
    void stepOffer(float realDt);
    void stepGuard(float realDt);
    void sparks(eng::FxBatch* layer, const eng::Vec2& at, int count, float speed, float size, eng::Color3B hot,
                eng::Color3B cool, float upward);
    void smoke(eng::FxBatch* layer, const eng::Vec2& at, int count, float size, float seconds, bool scrolls);
    void debris(eng::FxBatch* layer, const eng::Vec2& at, int count, float size, bool scrolls);
    void scorch(const eng::Vec2& at, float size);
    void ring(eng::FxBatch* layer, const eng::Vec2& at, float size, eng::Color3B c, float seconds, float delay = 0);
    /// A point of the battle layer's own space (the car's) in the top layer's.
    eng::Vec2 battleToObject(const eng::Vec2& p) const;
    void landCoin(Coin& c);
    float roadSpeed() const;

    FightLayer* m_battle;
    FightMenuLayer* m_menu = nullptr;
    eng::FxBatch* m_ground = nullptr;  ///< scorch marks, on the road under everything
    eng::FxBatch* m_air = nullptr;     ///< blasts, smoke, debris, sparks, over the road's objects
    eng::FxBatch* m_overlay = nullptr; ///< the car's fate, over everything of the battle
    eng::FxBatch* m_hud = nullptr;     ///< sparkles where coins land
    eng::Node* m_coinHolder = nullptr; ///< the HUD's flying coins
    eng::Node* m_driver = nullptr;     ///< runs step() every frame
    eng::Node* m_halo = nullptr;       ///< under the player's car
    Looks m_looks;
    std::vector<Flash> m_flashes;
    std::vector<Knock> m_knocks;
    std::vector<Coin> m_coins;
    std::vector<eng::Sprite*> m_coinSprites;
    std::array<eng::RefPtr<eng::SpriteFrame>, 3> m_coinFrames;
    int m_moneyInFlight = 0;
    float m_trauma = 0;      ///< shake strength now, 0..1
    float m_shakeTime = 0;
    float m_counterPop = 0;  ///< the counter's pop, 0..1
    float m_deathTime = -1;  ///< seconds since the car died; -1 while it lives
    float m_fireTimer = 0;
    eng::Vec2 m_wreckAt;     ///< battle-layer space
    eng::RefPtr<eng::Node> m_offer;
    float m_guardTime = 0;   ///< seconds of the revive's protection still shown
    float m_offerAge = 0;
    bool m_attached = false;
};
