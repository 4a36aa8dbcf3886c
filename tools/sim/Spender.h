#pragma once
// How the simulated player spends between battles, through the garage's own rules
// (ShopRules): it claims every achievement reward that is due, buys the strongest car it may
// and can afford when that beats the car it drives, drives its strongest car, and then buys
// technology upgrades greedily, always the affordable one that adds the most strength per coin.
//
// Strength is an estimate a player could make from the garage's figures: damage per second of
// every gun the car carries (pickup gear counted for the share of a battle it is likely to be
// active) times how much punishment the car takes, against the hits of the level ahead.
// The estimate is read from the technology manager's own figures, trying each upgrade on a
// copy of the levels, so a rule of the game is never restated here.
#include "gamedata/ShopRules.h"

#include <string>
#include <vector>

struct GearStrength {
    double damagePerSecond = 0;
    double toughness = 0; ///< hit points worth of the car against hits of `hit` damage
    double value() const { return damagePerSecond * toughness; }
};

/// Strength of car `carId` with the technology levels held now, against enemy hits of `hit`.
GearStrength estimateGear(int carId, double hit);

/// The mean damage of one hit by an enemy of level `level`'s script on difficulty
/// `difficulty` (the attack of its enemies times the difficulty); 50 when the script is absent.
double typicalHit(int level, int difficulty);

/// One purchase, as the spender made it.
struct Purchase {
    enum class Kind { Upgrade, Car, Reward } kind = Kind::Upgrade;
    int id = 0;        ///< technology, car or achievement
    int coins = 0;     ///< coins paid (negative: received)
    int diamonds = 0;  ///< diamonds paid (negative: received)
};

class GreedySpender {
public:
    /// Spends what the profile holds; `hit` is the typical enemy hit of the level ahead.
    std::vector<Purchase> spend(double hit);
    /// The upgrade the spender ranks best now, affordable or not (what it saves for), and its
    /// price; 0 when every technology is locked or at its top.
    int nextUpgrade(double hit, int* price = nullptr) const;
    /// Gain in strength per coin of raising technology `id` one level (0 when it cannot be).
    double upgradeValue(int id, double hit) const;
    /// The owned car with the most strength.
    int strongestOwnedCar(double hit) const;

private:
    void claimRewards(std::vector<Purchase>& bought);
    void buyCars(double hit, std::vector<Purchase>& bought);
    void buyUpgrades(double hit, std::vector<Purchase>& bought);
};
