/*
 * Decides whether a purchase, upgrade, car choice or achievement claim is allowed, and carries it
 * out. The can... functions check without changing anything, and the matching action repeats that
 * check before it touches the managers. An action changes the data in memory first and saves
 * afterwards, using SaveSet when more than one save file is involved.
 */
#include "gamedata/ShopRules.h"

#include "gamedata/SaveSet.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

namespace {
// Achievement counter of technology upgrades.
constexpr int kUpgradeAchievement = 3;

// The upper bound is exclusive: the last valid id is kFirstId + kSavedCount - 1.
bool isTechnology(int id) { return id >= TecDataManager::kFirstId && id < TecDataManager::kFirstId + TecDataManager::kSavedCount; }
bool isCar(int id) { return id >= UserDataManager::kFirstCarId && id < UserDataManager::kFirstCarId + UserDataManager::kCarCount; }
} // namespace

namespace ShopRules {

ShopAnswer canUpgradeTec(int id) {
    if (!isTechnology(id)) return ShopAnswer::NoSuchThing;
    TecDataManager* tec = TecDataManager::getInstance();
    const int level = tec->getTecLv(id);
    // A negative level means locked. This and the top level are ruled out before the level is used
    // to look up a price.
    if (level < 0) return ShopAnswer::Locked;
    if (level >= TecDataManager::kMaxLevel) return ShopAnswer::AtTop;
    if (UserDataManager::getInstance()->getMoney() < tec->getTecUpPrice(id, level)) return ShopAnswer::TooFewCoins;
    return ShopAnswer::Done;
}

// May be called without canUpgradeTec, whose answer is passed back unchanged when it is not Done.
ShopAnswer upgradeTec(int id) {
    const ShopAnswer answer = canUpgradeTec(id);
    if (answer != ShopAnswer::Done) return answer;
    TecDataManager* tec = TecDataManager::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // The price belongs to the current level, so it must be taken before upTecLv raises it.
    user->addMoney(-tec->getTecUpPrice(id, tec->getTecLv(id)));
    tec->upTecLv(id);
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ach->addAchieveNum(kUpgradeAchievement, 1);
    // The level, its price and its count stand or fall together, whenever the game stops.
    SaveSet::saveTogether(SaveSet::kTechnologies | SaveSet::kProfile | SaveSet::kAchievements);
    return ShopAnswer::Done;
}

// The first obstacle found is the answer: an owned car reports Owned even when diamonds are short,
// and missing progress is reported before the price. Having exactly the price is enough.
ShopAnswer canBuyCar(int id) {
    if (!isCar(id)) return ShopAnswer::NoSuchThing;
    UserDataManager* user = UserDataManager::getInstance();
    if (user->isCarUnlocked(id)) return ShopAnswer::Owned;
    RoleDataManager* cars = RoleDataManager::getInstance();
    if (user->getSimpleComLv() < cars->getRoleCarUnlockLv(id)) return ShopAnswer::ProgressTooLow;
    if (user->getDiamond() < cars->getRoleCarPrice(id)) return ShopAnswer::TooFewDiamonds;
    return ShopAnswer::Done;
}

ShopAnswer buyCar(int id) {
    const ShopAnswer answer = canBuyCar(id);
    if (answer != ShopAnswer::Done) return answer;
    UserDataManager* user = UserDataManager::getInstance();
    user->addDiamond(-RoleDataManager::getInstance()->getRoleCarPrice(id));
    user->unlockCar(id);
    // Diamonds and the unlocked car both belong to the user data, so one save covers the purchase
    // and no set is needed.
    user->saveUserData();
    return ShopAnswer::Done;
}

// Ownership is checked first, so a car that is not unlocked cannot become the fight car.
ShopAnswer chooseCar(int id) {
    if (!isCar(id)) return ShopAnswer::NoSuchThing;
    UserDataManager* user = UserDataManager::getInstance();
    if (!user->isCarUnlocked(id)) return ShopAnswer::NotOwned;
    user->setFightCarId(id);
    user->saveUserData();
    return ShopAnswer::Done;
}

// Achievements count from 1 up to and including kCount.
ShopAnswer canClaimAchievement(int n) {
    if (n < 1 || n > AchieveDataManager::kCount) return ShopAnswer::NoSuchThing;
    return AchieveDataManager::getInstance()->checkAchieveComplete(n) ? ShopAnswer::Done : ShopAnswer::NotReady;
}

ShopAnswer claimAchievement(int n) {
    const ShopAnswer answer = canClaimAchievement(n);
    if (answer != ShopAnswer::Done) return answer;
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // Both rewards are fetched before addAchieveLv moves the achievement on; fetched later, they
    // could be those of the next step.
    user->addMoney(ach->getAchieveMoneyReward(n));
    user->addDiamond(ach->getAchieveDiamondReward(n));
    ach->addAchieveLv(n);
    // Paid and moved on together: a stop between the two files can never pay the step twice.
    SaveSet::saveTogether(SaveSet::kProfile | SaveSet::kAchievements);
    return ShopAnswer::Done;
}

} // namespace ShopRules
