#include "Spender.h"

#include "gamedata/AchieveDataManager.h"
#include "gamedata/CSVParser.h"
#include "gamedata/EnemyDataManager.h"
#include "gamedata/GameIds.h"
#include "gamedata/LevelScript.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// The main and side guns fire every 0.11 s; the side guns every 0.09 s from level 8 of their
// technology.
constexpr double kVolleySeconds = 0.11, kFastSideSeconds = 0.09;
// Shares of their fire that meet something: side bullets fly outwards, the rotating gun
// sweeps a fan, missiles fly straight up.
constexpr double kSideShare = 0.35, kGunShare = 0.5, kMissileShare = 0.8;
// A battle lasts about two minutes and brings about one pickup of each kind: the share of it
// a timed pickup is active.
constexpr double kBattleSeconds = 120;
constexpr int kMainWeapon = 2011, kSideWeapon = 2012, kGun = 2002, kRepair = 2003, kMissiles = 2006;

double uptime(double seconds) { return std::clamp(seconds / kBattleSeconds, 0.0, 1.0); }

/// Runs `f` with technology `id` raised by `steps` levels, then puts the levels back.
template <class F> auto withRaised(int id, int steps, F f) {
    TecDataManager* tec = TecDataManager::getInstance();
    const TecDataManager::Levels saved = tec->getLevels();
    TecDataManager::Levels tried = saved;
    tried[size_t(id - TecDataManager::kFirstId)] += steps;
    tec->setLevels(tried);
    auto result = f();
    tec->setLevels(saved);
    return result;
}

} // namespace

GearStrength estimateGear(int carId, double hit) {
    TecDataManager* tec = TecDataManager::getInstance();
    RoleDataManager* cars = RoleDataManager::getInstance();
    GearStrength g;
    const double attack = cars->getRoleCarAttack(carId) + tec->getTecBaseNum(kMainWeapon) +
                          double(tec->getTecLv(kMainWeapon)) * tec->getTecAddNum(kMainWeapon);
    const double bullets = tec->getMainWeaponBulletNum();
    double dps = attack * bullets / kVolleySeconds;
    if (const int grade = tec->getSideWeaponLv(); grade > 0) {
        const double interval = tec->getTecLv(kSideWeapon) >= 8 ? kFastSideSeconds : kVolleySeconds;
        dps += attack * 2 * grade / interval * kSideShare;
    }
    if (tec->getTecLv(kMissiles) >= 0 && tec->getTraceMissileShootInterval() > 0)
        dps += 2.0 * tec->getTraceMissileAttack() / tec->getTraceMissileShootInterval() * kMissileShare;
    if (tec->getTecLv(kGun) >= 0 && tec->getGunShootInterval() > 0) {
        const double burst = tec->getGunDuration(), rest = tec->getGunCdTime();
        if (burst + rest > 0) dps += attack / tec->getGunShootInterval() * burst / (burst + rest) * kGunShare;
    }
    // A wingman pickup brings one of three kinds, each as likely.
    for (int kind : {WingmanId::kMissile, WingmanId::kLaser, WingmanId::kChainsaw}) {
        const double interval = std::max(0.05, double(tec->getWingmanShootInterval(kind)));
        dps += tec->getWingmanAttack(kind) / interval * uptime(tec->getWingmanDuration(kind)) / 3.0;
    }
    dps += double(tec->getExtraAtk()) * bullets / kVolleySeconds * uptime(tec->getTecUpTime());
    g.damagePerSecond = dps;

    const double hp = cars->getRoleCarHp(carId);
    double held = hp * (1.0 + tec->getHpNum()) + tec->getShieldDefenseNum();
    if (tec->getTecLv(kRepair) >= 0)
        held += hp * tec->getAutoRepairNum() / 100.0 * kBattleSeconds / std::max(1, tec->getAutoRepairCDTime());
    // Armour takes its points off every hit; a hit it swallows whole still costs a little
    // (beams and flames go through it).
    const double taken = std::max(0.1 * hit, hit - tec->getDefenseNum());
    g.toughness = held * hit / taken;
    // The magnet gathers coins, which buy strength later.
    g.toughness *= 1.0 + 0.15 * uptime(tec->getMagnetTime());
    return g;
}

double typicalHit(int level, int difficulty) {
    char path[48];
    std::snprintf(path, sizeof path, "data/levelData_%d.csv", level);
    std::string text;
    CSVParser::Csv::Load(path, text);
    LevelScript script;
    if (text.empty() || !script.parse(text, difficulty, path)) return 50.0 * difficulty;
    EnemyDataManager* enemies = EnemyDataManager::getInstance();
    double sum = 0;
    int n = 0;
    for (const LevelScriptRow& row : script.rows()) {
        for (int lane : row.lanes) {
            if (lane < 1001 || lane > 3999 || enemies->getEnemyIndex(lane) < 0) continue;
            const int atk = enemies->getEnemyAtk(lane);
            if (atk <= 0) continue;
            sum += atk;
            ++n;
        }
    }
    return n ? sum / n * difficulty : 50.0 * difficulty;
}

double GreedySpender::upgradeValue(int id, double hit) const {
    TecDataManager* tec = TecDataManager::getInstance();
    const int level = tec->getTecLv(id);
    if (level < 0 || level >= TecDataManager::kMaxLevel) return 0;
    const int car = UserDataManager::getInstance()->getFightCardId();
    const double now = estimateGear(car, hit).value();
    if (now <= 0) return 0;
    // Some steps only pay off at the next one (a second bullet, the next side guns): the value
    // of a step is the best of the strength per coin of every run of steps it starts.
    double best = 0;
    long long price = 0;
    for (int k = 1; level + k <= TecDataManager::kMaxLevel; ++k) {
        price += tec->getTecUpPrice(id, level + k - 1);
        if (price <= 0) continue;
        const double then = withRaised(id, k, [&] { return estimateGear(car, hit).value(); });
        best = std::max(best, std::log(then / now) / double(price));
    }
    return best;
}

int GreedySpender::nextUpgrade(double hit, int* price) const {
    int bestId = 0;
    double best = 0;
    for (int id = TecDataManager::kFirstId; id < TecDataManager::kFirstId + TecDataManager::kSavedCount; ++id) {
        const double v = upgradeValue(id, hit);
        if (v > best) {
            best = v;
            bestId = id;
        }
    }
    if (price) {
        TecDataManager* tec = TecDataManager::getInstance();
        *price = bestId ? tec->getTecUpPrice(bestId, tec->getTecLv(bestId)) : 0;
    }
    return bestId;
}

int GreedySpender::strongestOwnedCar(double hit) const {
    UserDataManager* user = UserDataManager::getInstance();
    int best = user->getFightCardId();
    double bestValue = estimateGear(best, hit).value();
    for (int id : user->getUnlockedCarId()) {
        const double v = estimateGear(id, hit).value();
        if (v > bestValue) {
            bestValue = v;
            best = id;
        }
    }
    return best;
}

std::vector<Purchase> GreedySpender::spend(double hit) {
    std::vector<Purchase> bought;
    // Upgrades count towards an achievement, whose reward may buy more: round after round
    // until a round buys nothing.
    for (size_t before = SIZE_MAX; before != bought.size();) {
        before = bought.size();
        claimRewards(bought);
        buyCars(hit, bought);
        buyUpgrades(hit, bought);
    }
    return bought;
}

void GreedySpender::claimRewards(std::vector<Purchase>& bought) {
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    for (bool again = true; again;) {
        again = false;
        for (int n = 1; n <= AchieveDataManager::kCount; ++n) {
            const int coins = ach->getAchieveMoneyReward(n), diamonds = ach->getAchieveDiamondReward(n);
            if (ShopRules::claimAchievement(n) != ShopAnswer::Done) continue;
            bought.push_back({Purchase::Kind::Reward, n, -coins, -diamonds});
            again = true;
        }
    }
}

void GreedySpender::buyCars(double hit, std::vector<Purchase>& bought) {
    // The strongest car for sale, when it beats the strongest one owned.
    UserDataManager* user = UserDataManager::getInstance();
    for (bool again = true; again;) {
        again = false;
        const double owned = estimateGear(strongestOwnedCar(hit), hit).value();
        int pick = 0;
        double pickValue = owned * 1.05;
        for (int id : user->getLockedCarId()) {
            if (ShopRules::canBuyCar(id) != ShopAnswer::Done) continue;
            const double v = estimateGear(id, hit).value();
            if (v > pickValue) {
                pickValue = v;
                pick = id;
            }
        }
        if (!pick) break;
        const int price = RoleDataManager::getInstance()->getRoleCarPrice(pick);
        if (ShopRules::buyCar(pick) == ShopAnswer::Done) {
            bought.push_back({Purchase::Kind::Car, pick, 0, price});
            again = true;
        }
    }
    if (const int car = strongestOwnedCar(hit); car != user->getFightCardId()) ShopRules::chooseCar(car);
}

void GreedySpender::buyUpgrades(double hit, std::vector<Purchase>& bought) {
    // The most strength per coin among the upgrades the coins reach, until none is left.
    TecDataManager* tec = TecDataManager::getInstance();
    for (;;) {
        int pick = 0;
        double pickValue = 0;
        for (int id = TecDataManager::kFirstId; id < TecDataManager::kFirstId + TecDataManager::kSavedCount; ++id) {
            if (ShopRules::canUpgradeTec(id) != ShopAnswer::Done) continue;
            const double v = upgradeValue(id, hit);
            if (v > pickValue) {
                pickValue = v;
                pick = id;
            }
        }
        if (!pick) return;
        const int price = tec->getTecUpPrice(pick, tec->getTecLv(pick));
        if (ShopRules::upgradeTec(pick) != ShopAnswer::Done) return;
        bought.push_back({Purchase::Kind::Upgrade, pick, price, 0});
    }
}
