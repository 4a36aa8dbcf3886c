// The simulated player's spending: whatever the profile, it never pays more than it holds and
// never buys what the garage's rules refuse, and it stops only when nothing it can afford helps.
#include "Spender.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace {

// The state a spending run starts from. A level of -1 is a locked technology, progress is the
// highest level completed, and the counter of achievement n is at index n - 1.
struct Garage {
    const char* what;
    int coins, diamonds, progress;
    TecDataManager::Levels levels;
    std::vector<int> cars;
    std::array<int, AchieveDataManager::kCount> counters;
};

// Everything locked except slots 9, 10 and 12, which are open at level 0.
TecDataManager::Levels fresh() {
    TecDataManager::Levels l;
    l.fill(-1);
    l[9] = l[10] = l[12] = 0;
    return l;
}

TecDataManager::Levels all(int level) {
    TecDataManager::Levels l;
    l.fill(level);
    return l;
}

} // namespace

class SpenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Every purchase saves three files; memory keeps that quick where the system has it.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                          : std::filesystem::temp_directory_path();
        dir = base / ("sk_spender_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        eng::setLogLevel(eng::LogLevel::Error);
        // The paths are set before the role data and the saves are loaded, so that the managers
        // read the test's assets and keep their files in this test's folder.
        eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        RoleDataManager::getInstance()->initRoleData();
        reset();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        // The log level belongs to the whole process, so it is put back for the tests that follow.
        eng::setLogLevel(eng::LogLevel::Info);
    }
    // The managers are singletons and carry their state from one garage to the next. The saves
    // have to be deleted before the reloads, which would otherwise read the previous garage back
    // in.
    void reset() {
        std::error_code ec;
        for (const char* f : {"userData.dat", "tecData.dat", "achData.dat"}) std::filesystem::remove(dir / f, ec);
        UserDataManager::getInstance()->reload();
        TecDataManager::getInstance()->reload();
        AchieveDataManager::getInstance()->reload();
    }
    void setUpGarage(const Garage& g) {
        reset();
        UserDataManager* user = UserDataManager::getInstance();
        // Money can only be added here, so the difference is added, and it may be negative: a
        // profile holding 100 that should hold 79 gets -21.
        user->addMoney(g.coins - user->getMoney());
        user->addDiamond(g.diamonds - user->getDiamond());
        user->setCompleteLevel(g.progress);
        for (int car : g.cars) user->unlockCar(car);
        TecDataManager::getInstance()->setLevels(g.levels);
        for (int n = 1; n <= AchieveDataManager::kCount; ++n)
            AchieveDataManager::getInstance()->setAchieveNum(n, g.counters[size_t(n - 1)]);
    }

    /// Spends and checks every promise against the garage it started from.
    void spendAndCheck(const Garage& g, double hit) {
        setUpGarage(g);
        UserDataManager* user = UserDataManager::getInstance();
        TecDataManager* tec = TecDataManager::getInstance();
        AchieveDataManager* ach = AchieveDataManager::getInstance();
        RoleDataManager* cars = RoleDataManager::getInstance();
        // The starting point is read back from the managers and not taken from the garage, so cars
        // and achievement steps a profile has by itself are included. These are copies and keep
        // their values while the spender works.
        const int coins = user->getMoney(), diamonds = user->getDiamond();
        const TecDataManager::Levels before = tec->getLevels();
        const std::vector<int> owned = user->getUnlockedCarId();
        std::array<int, AchieveDataManager::kCount> steps{};
        for (int n = 1; n <= AchieveDataManager::kCount; ++n) steps[size_t(n - 1)] = ach->getAchieveLv(n);

        GreedySpender spender;
        const std::vector<Purchase> bought = spender.spend(hit);

        // Names the garage in every failure reported below.
        SCOPED_TRACE(g.what);
        EXPECT_GE(user->getMoney(), 0);
        EXPECT_GE(user->getDiamond(), 0);
        // Coins: rewards in, the table's price of every level climbed out.
        long long coinsIn = 0, diamondsIn = 0, upgradesPaid = 0, carsPaid = 0;
        for (const Purchase& p : bought) {
            if (p.kind == Purchase::Kind::Reward) {
                // A reward is recorded as a negative price, so subtracting it counts as income:
                // -50 coins adds 50.
                coinsIn -= p.coins;
                diamondsIn -= p.diamonds;
            }
        }
        const TecDataManager::Levels after = tec->getLevels();
        for (size_t i = 0; i < TecDataManager::kSavedCount; ++i) {
            const int id = TecDataManager::kFirstId + int(i);
            EXPECT_LE(after[i], TecDataManager::kMaxLevel) << id;
            if (before[i] < 0) {
                EXPECT_EQ(after[i], before[i]) << "a locked technology was raised: " << id;
                // Skipping the rest also avoids asking for the price of a step from level -1.
                continue;
            }
            EXPECT_GE(after[i], before[i]) << id;
            // Each step is priced at the level it starts from: climbing from 2 to 4 costs the
            // prices at 2 and 3. They come from the game's table and not from the spender's own
            // list, so a wrong price in that list cannot hide.
            for (int l = before[i]; l < after[i]; ++l) upgradesPaid += tec->getTecUpPrice(id, l);
        }
        std::set<int> newCars;
        for (int id : user->getUnlockedCarId())
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) newCars.insert(id);
        // Only cars bought in this run are held to the level rule; the garage may have been given
        // others beyond its progress.
        for (int id : newCars) {
            EXPECT_LE(cars->getRoleCarUnlockLv(id), g.progress) << "car " << id << " was bought before its level";
            carsPaid += cars->getRoleCarPrice(id);
        }
        // The books must balance exactly: upgrades are paid in coins and cars in diamonds, so
        // anything lost, paid twice or taken from the wrong purse shows here or in the next line.
        EXPECT_EQ(user->getMoney(), coins + coinsIn - upgradesPaid);
        EXPECT_EQ(user->getDiamond(), diamonds + diamondsIn - carsPaid);
        EXPECT_TRUE(user->isCarUnlocked(user->getFightCardId()));
        // Rewards only for steps whose target was met, one step each.
        for (int n = 1; n <= AchieveDataManager::kCount; ++n) EXPECT_GE(ach->getAchieveLv(n), steps[size_t(n - 1)]);
        // No reward may be left unclaimed, since it could have paid for more.
        for (int n = 1; n <= AchieveDataManager::kCount; ++n) EXPECT_NE(ShopRules::canClaimAchievement(n), ShopAnswer::Done);
        // It stops only when no upgrade it can pay for adds strength.
        for (int id = 2001; id <= 2012; ++id) {
            if (ShopRules::canUpgradeTec(id) == ShopAnswer::Done) {
                // The value is asked for with the same hit the spender was given, because the
                // worth of armour depends on it.
                EXPECT_LE(spender.upgradeValue(id, hit), 0.0) << id;
            }
        }
    }

    std::filesystem::path dir;
};

TEST_F(SpenderTest, GaragesAtTheEdgesOfTheRules) {
    // Its length has to match kCount, as it is copied into the counters.
    const std::array<int, 5> none{};
    // Built inside the test because one case reads the price of car 1002 from the role data, which
    // SetUp() loads first.
    const Garage cases[] = {
        {"a new profile", 100, 50, 0, fresh(), {}, none},
        {"coins one short of the cheapest step", 79, 0, 1, fresh(), {}, none},
        {"rich but every technology locked but two", 1000000, 0, 1, fresh(), {}, none},
        {"rich and diamonds, but no progress for a car", 500, 100000, 0, fresh(), {}, none},
        {"diamonds exactly the second car's price", 0, RoleDataManager::getInstance()->getRoleCarPrice(1002), 25, fresh(), {}, none},
        {"everything at the top", 1000000, 100000, 25, all(10), {}, none},
        {"rewards waiting on every achievement", 0, 0, 25, all(3), {1002, 1003}, {1000, 100000, 1000, 1000, 100000}},
    };
    for (const Garage& g : cases) spendAndCheck(g, 40);
}

TEST_F(SpenderTest, RandomGaragesAgainstEveryRule) {
    // The fixed seed gives the same hundred garages in every run with the same standard library,
    // so a failure can be repeated by its number.
    std::mt19937 rng(20240);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 100; ++i) {
        Garage g{"random", pick(0, 40000), pick(0, 2000), pick(0, 25), {}, {}, {}};
        // Anything from locked to the top level, including mixes that normal play might not reach.
        for (size_t t = 0; t < g.levels.size(); ++t) g.levels[t] = pick(-1, 10);
        for (int car = 1002; car <= 1012; ++car)
            if (pick(0, 3) == 0) g.cars.push_back(car);
        for (int& c : g.counters) c = pick(0, 3000);
        spendAndCheck(g, pick(10, 400));
        // Stops at the first garage that fails, so that its report is not buried under those of
        // later ones.
        if (HasFailure()) {
            ADD_FAILURE() << "garage " << i << " broke a rule";
            return;
        }
    }
}

TEST_F(SpenderTest, StrengthGrowsWithEveryUsefulUpgradeAndTheBetterCar) {
    setUpGarage({"", 0, 0, 25, fresh(), {}, {}});
    TecDataManager* tec = TecDataManager::getInstance();
    // Strength for car 1001 against hits of 40, taken before any upgrade, is what the next
    // estimate is measured against.
    const double base = estimateGear(1001, 40).value();
    TecDataManager::Levels l = tec->getLevels();
    l[10] = 3; // main weapon: more attack and a second bullet
    tec->setLevels(l);
    EXPECT_GT(estimateGear(1001, 40).value(), base);
    // Both cars are estimated with the same technologies, so the difference comes from the car
    // alone.
    EXPECT_GT(estimateGear(1012, 40).value(), estimateGear(1001, 40).value());
    // Armour matters more against many small hits than against a few big ones.
    l[9] = 10;
    tec->setLevels(l);
    // Both values must be taken before slot 9 is set back to 0, because the estimate reads the
    // levels the manager holds at that moment.
    const double armouredSmall = estimateGear(1001, 40).value(), armouredBig = estimateGear(1001, 400).value();
    l[9] = 0;
    tec->setLevels(l);
    // Compares what armour multiplies the strength by, not the strengths themselves, which already
    // differ between hits of 40 and 400. The weapon stays at level 3 on both sides, so slot 9 is
    // all that changes.
    EXPECT_GT(armouredSmall / estimateGear(1001, 40).value(), armouredBig / estimateGear(1001, 400).value());
}
