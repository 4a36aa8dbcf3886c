#pragma once
// What the garage's purchases do to the saved state, and when they are allowed: upgrading a
// technology with coins, buying a car with diamonds, choosing an owned car, claiming an
// achievement step's reward. The screens call these and only add their pictures, sounds and
// tips around them, so a screen and a simulated player can never disagree on a price or a rule.
// Every operation that pays saves what it changed before it returns.

enum class ShopAnswer {
    Done,
    TooFewCoins,
    TooFewDiamonds,
    ProgressTooLow, ///< the car's unlock level (difficulty 1) is not completed yet
    Locked,         ///< the technology is not unlocked
    AtTop,          ///< the technology is at its top level
    Owned,          ///< the car is owned already
    NotOwned,       ///< only an owned car can be chosen
    NotReady,       ///< the achievement's current step is not reached, or all are paid
    NoSuchThing,    ///< an id no table holds
};

namespace ShopRules {

/// Whether technology `id` (2001..2012) can be raised one level now: unlocked, below its top
/// level, and its price in coins held.
ShopAnswer canUpgradeTec(int id);
/// Raises technology `id` one level when canUpgradeTec allows: pays the coins, counts the
/// upgrade for its achievement, saves the technologies, the profile and the achievements as
/// one change.
ShopAnswer upgradeTec(int id);

/// Whether car `id` (1001..1012) can be bought now: not owned, its unlock level completed on
/// difficulty 1, its price in diamonds held.
ShopAnswer canBuyCar(int id);
/// Buys car `id` when canBuyCar allows: pays the diamonds, adds the car, saves the profile.
/// The car chosen for battle does not change.
ShopAnswer buyCar(int id);
/// Makes the owned car `id` the one driven into battle and saves the profile.
ShopAnswer chooseCar(int id);

/// Whether achievement `n` (1..5) has a reward to claim: its current step's target is met.
ShopAnswer canClaimAchievement(int n);
/// Pays the current step's coins and diamonds when canClaimAchievement allows, moves the
/// achievement to its next step and saves the profile and the achievements as one change.
ShopAnswer claimAchievement(int n);

} // namespace ShopRules
