/*
 * Runs the garage's purchases, choices and claims through ShopRules and checks the answer, the
 * managers' values and what is on disk. One purchase can change several save files, so a pending
 * set is written first, and the next reload uses it to finish a change that was cut short. The
 * tests imitate such a stop by throwing from a hook that runs after a file is saved, then call
 * reload() as the next start. Prices, targets and rewards have to be read before the action, since
 * it moves the item to its next level.
 */
#include "TestEnv.h"

#include "gamedata/AchieveDataManager.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/ShopRules.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"

#include <filesystem>
#include <memory>

// The garage's purchases on the shipped tables; prices are read from the managers, so the
// tests hold whatever the tables are tuned to.
class ShopRulesTest : public DataTest {
protected:
    // The managers outlive a test, so they are reloaded after the base set-up to drop values left
    // in memory. The car table is loaded separately because reload() covers only the three saved
    // managers.
    void SetUp() override {
        DataTest::SetUp();
        reload();
        user = UserDataManager::getInstance();
        tec = TecDataManager::getInstance();
        ach = AchieveDataManager::getInstance();
        cars = RoleDataManager::getInstance();
        cars->initRoleData();
    }
    // Stands for a restart of the game: unsaved changes are lost, and a pending set is finished or
    // dropped. The instances stay the same, so the pointers kept by the fixture remain valid.
    static void reload() {
        UserDataManager::getInstance()->reload();
        TecDataManager::getInstance()->reload();
        AchieveDataManager::getInstance()->reload();
    }
    // There are only adding calls, so the difference is added: with 100 coins held, setCoins(30)
    // adds -70. Nothing is saved here.
    void setCoins(int n) { user->addMoney(n - user->getMoney()); }
    void setDiamonds(int n) { user->addDiamond(n - user->getDiamond()); }
    // Replaces one entry in a copy of all levels, without price or unlock checks. The id must
    // belong to the table, because it is used as an index unchecked.
    void setLevel(int id, int level) {
        TecDataManager::Levels l = tec->getLevels();
        l[size_t(id - TecDataManager::kFirstId)] = level;
        tec->setLevels(l);
    }

    UserDataManager* user = nullptr;
    TecDataManager* tec = nullptr;
    AchieveDataManager* ach = nullptr;
    RoleDataManager* cars = nullptr;
};

TEST_F(ShopRulesTest, UpgradeWithTheExactPriceEmptiesThePurseAndIsSaved) {
    const int price = tec->getTecUpPrice(2010, 0);
    setCoins(price);
    const int upgrades = ach->getAchieveNum(3);
    // canUpgradeTec() only asks; the purchase after it must still find the full price in the
    // purse.
    ASSERT_EQ(ShopRules::canUpgradeTec(2010), ShopAnswer::Done);
    EXPECT_EQ(ShopRules::upgradeTec(2010), ShopAnswer::Done);
    EXPECT_EQ(user->getMoney(), 0);
    EXPECT_EQ(tec->getTecLv(2010), 1);
    EXPECT_EQ(ach->getAchieveNum(3), upgrades + 1);
    // What was paid and bought is on disk.
    reload();
    EXPECT_EQ(UserDataManager::getInstance()->getMoney(), 0);
    EXPECT_EQ(TecDataManager::getInstance()->getTecLv(2010), 1);
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveNum(3), upgrades + 1);
}

TEST_F(ShopRulesTest, UpgradeRefusalsChangeNothing) {
    struct Case {
        const char* what;
        int id;
        int level;
        // A negative number means coins to spare: -100000 leaves the price plus 100000, so lack of
        // money cannot be the reason for the refusal.
        int coinsShort; ///< coins held: the price minus this (the price of level 0 when locked)
        ShopAnswer answer;
    };
    const Case cases[] = {
        {"locked, however rich", 2001, -1, -100000, ShopAnswer::Locked},
        {"one coin short", 2011, 3, 1, ShopAnswer::TooFewCoins},
        {"at the top", 2010, TecDataManager::kMaxLevel, -100000, ShopAnswer::AtTop},
        {"no such technology", 2013, 0, -100000, ShopAnswer::NoSuchThing},
    };
    for (const Case& c : cases) {
        // 2013 has no entry in the level array, so no level is set for it and its price counts as
        // 0.
        if (c.id <= 2012) setLevel(c.id, c.level);
        // The clamp keeps the price lookup within levels 0 to 9: the locked level -1 uses the
        // price of level 0.
        const int price = c.id <= 2012 ? tec->getTecUpPrice(c.id, std::clamp(c.level, 0, 9)) : 0;
        setCoins(price - c.coinsShort);
        const int coins = user->getMoney();
        // All levels are compared, not just the one asked for, so an upgrade that hit the wrong
        // technology would show.
        const TecDataManager::Levels levels = tec->getLevels();
        EXPECT_EQ(ShopRules::canUpgradeTec(c.id), c.answer) << c.what;
        EXPECT_EQ(ShopRules::upgradeTec(c.id), c.answer) << c.what;
        EXPECT_EQ(user->getMoney(), coins) << c.what;
        EXPECT_EQ(tec->getLevels(), levels) << c.what;
    }
}

TEST_F(ShopRulesTest, CarsAreSoldOnlyForProgressAndDiamonds) {
    const int car = 1003;
    const int price = cars->getRoleCarPrice(car), unlock = cars->getRoleCarUnlockLv(car);
    // The check with unlock - 1 below means something only if the car needs progress at all.
    ASSERT_GT(unlock, 0);
    // Ten times the price rules out the purse as the reason, so the first refusal can come only
    // from progress. Afterwards progress is met and one diamond is missing.
    setDiamonds(price * 10);
    user->setCompleteLevel(unlock - 1);
    EXPECT_EQ(ShopRules::buyCar(car), ShopAnswer::ProgressTooLow);
    user->setCompleteLevel(unlock);
    setDiamonds(price - 1);
    EXPECT_EQ(ShopRules::buyCar(car), ShopAnswer::TooFewDiamonds);
    EXPECT_FALSE(user->isCarUnlocked(car));
    EXPECT_EQ(user->getDiamond(), price - 1);

    setDiamonds(price);
    EXPECT_EQ(ShopRules::buyCar(car), ShopAnswer::Done);
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_TRUE(user->isCarUnlocked(car));
    EXPECT_EQ(user->getFightCardId(), 1001) << "buying does not choose";
    // The purse is empty by now, so the answer Owned also shows that ownership is tested before
    // the price.
    EXPECT_EQ(ShopRules::buyCar(car), ShopAnswer::Owned);
    reload();
    EXPECT_TRUE(UserDataManager::getInstance()->isCarUnlocked(car));
    EXPECT_EQ(UserDataManager::getInstance()->getDiamond(), 0);
}

TEST_F(ShopRulesTest, OnlyAnOwnedCarIsChosen) {
    EXPECT_EQ(ShopRules::chooseCar(1005), ShopAnswer::NotOwned);
    EXPECT_EQ(user->getFightCardId(), 1001);
    EXPECT_EQ(ShopRules::chooseCar(1013), ShopAnswer::NoSuchThing);
    user->unlockCar(1005);
    EXPECT_EQ(ShopRules::chooseCar(1005), ShopAnswer::Done);
    // unlockCar() does not save, so the save made by chooseCar() must carry the new car along with
    // the choice. If the car were missing from the file, loading would set the choice back to
    // 1001.
    reload();
    EXPECT_EQ(UserDataManager::getInstance()->getFightCardId(), 1005);
}

TEST_F(ShopRulesTest, AnAchievementPaysEachStepOnce) {
    ASSERT_EQ(ShopRules::claimAchievement(1), ShopAnswer::NotReady);
    // Puts the counter exactly on the target, the lowest value that must be accepted.
    ach->setAchieveNum(1, ach->getAchieveCon(1));
    const int coins = user->getMoney(), diamonds = user->getDiamond();
    // Read before the claim, which moves the achievement to its next step.
    const int rewardCoins = ach->getAchieveMoneyReward(1), rewardDiamonds = ach->getAchieveDiamondReward(1);
    EXPECT_EQ(ShopRules::claimAchievement(1), ShopAnswer::Done);
    EXPECT_EQ(user->getMoney(), coins + rewardCoins);
    EXPECT_EQ(user->getDiamond(), diamonds + rewardDiamonds);
    EXPECT_EQ(ach->getAchieveLv(1), 1);
    // The counter has not reached the next step's target.
    if (ach->getAchieveCon(1) > ach->getAchieveNum(1)) {
        EXPECT_EQ(ShopRules::claimAchievement(1), ShopAnswer::NotReady);
    }
    EXPECT_EQ(ShopRules::claimAchievement(6), ShopAnswer::NoSuchThing);
    reload();
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveLv(1), 1);
    EXPECT_EQ(UserDataManager::getInstance()->getMoney(), coins + rewardCoins);
}

namespace {
// Stands for the game being killed right after the `n`-th file a save replaces.
struct StopAfterWrites {};
// The hook runs after each saved file and throws when the count reaches 0, so stopAfter(2) lets
// two files be replaced and ends the action there. The count sits behind a shared pointer so that
// copies of the callback count together.
void stopAfter(int n) {
    auto left = std::make_shared<int>(n);
    eng::FileUtils::getInstance()->setAfterSaveHook([left](const std::string&) {
        if (--*left == 0) throw StopAfterWrites{};
    });
}
// Has to be called once the throw is caught, so that saves in the following steps or tests run
// without the hook.
void keepGoing() { eng::FileUtils::getInstance()->setAfterSaveHook(nullptr); }
} // namespace

TEST_F(ShopRulesTest, AClaimOrUpgradeCutShortBetweenItsFilesIsFinishedOnceAtTheNextStart) {
    // Writes in order: the pending set, then the files (claim: profile, achievements;
    // upgrade: technologies, profile, achievements), then the pending set goes.
    struct Case {
        const char* what;
        bool claim;
        int stopAfter;
    };
    for (Case c : {Case{"claim, only the pending set written", true, 1}, Case{"claim, the profile written", true, 2},
                   Case{"claim, both files written", true, 3}, Case{"upgrade, only the pending set written", false, 1},
                   Case{"upgrade, the technologies written", false, 2}, Case{"upgrade, the profile too", false, 3},
                   Case{"upgrade, all three written", false, 4}}) {
        SCOPED_TRACE(c.what);
        // An empty folder and a reload give each case a new profile; otherwise the level gained in
        // the case before would carry over.
        std::filesystem::remove_all(saves_);
        std::filesystem::create_directories(saves_);
        reload();
        setCoins(10000);
        // The starting values are saved before the hook is set: the reload must find them on disk,
        // and these writes must not count towards stopAfter.
        user->saveUserData();
        ach->setAchieveNum(1, ach->getAchieveCon(1));
        ach->saveAchieveData();
        const int coins = user->getMoney(), diamonds = user->getDiamond();
        const int upgrades = ach->getAchieveNum(3);
        // Signed so that one check fits both actions: a reward is added to the coins, a price is
        // taken off.
        const int paid = c.claim ? ach->getAchieveMoneyReward(1) : -tec->getTecUpPrice(2010, 0);
        const int paidDiamonds = c.claim ? ach->getAchieveDiamondReward(1) : 0;
        stopAfter(c.stopAfter);
        EXPECT_THROW(c.claim ? ShopRules::claimAchievement(1) : ShopRules::upgradeTec(2010), StopAfterWrites);
        keepGoing();
        ASSERT_TRUE(saveExists("pendingSaves.dat"));
        // Two starts: the first finishes the change, the second finds nothing more to do.
        for (int start = 0; start < 2; ++start) {
            reload();
            EXPECT_FALSE(saveExists("pendingSaves.dat"));
            // Both starts must give the same sum. If the second applied the change again, a claim
            // would end at coins + 2 * paid.
            EXPECT_EQ(user->getMoney(), coins + paid);
            EXPECT_EQ(user->getDiamond(), diamonds + paidDiamonds);
            EXPECT_EQ(ach->getAchieveLv(1), c.claim ? 1 : 0);
            EXPECT_EQ(tec->getTecLv(2010), c.claim ? 0 : 1);
            EXPECT_EQ(ach->getAchieveNum(3), upgrades + (c.claim ? 0 : 1));
            EXPECT_EQ(readSave("userData.dat").size(), UserDataManager::kRecordSize);
            EXPECT_EQ(readSave("achData.dat").size(), AchieveDataManager::kFileSize);
            EXPECT_EQ(readSave("tecData.dat").size(), TecDataManager::kFileSize);
        }
    }
}

TEST_F(ShopRulesTest, APendingSetThatLaterSavesOvertookOrThatIsDamagedIsDropped) {
    ach->setAchieveNum(1, ach->getAchieveCon(1));
    ach->saveAchieveData();
    const int reward = ach->getAchieveMoneyReward(1);
    // The game stopped after writing both files but before the pending set went; the
    // next session paid for more and saved the profile again.
    stopAfter(3);
    // The third write is the achievements file, so both files are complete and only the removal of
    // the pending set is left undone.
    EXPECT_THROW(ShopRules::claimAchievement(1), StopAfterWrites);
    keepGoing();
    const int afterClaim = user->getMoney();
    // Spending exactly the reward makes the profile differ from the one in the pending set.
    // Applying the set again would bring back afterClaim and undo the payment.
    user->addMoney(-reward);
    user->saveUserData();
    reload();
    EXPECT_EQ(user->getMoney(), afterClaim - reward) << "the later save stands";
    EXPECT_EQ(ach->getAchieveLv(1), 1);
    EXPECT_FALSE(saveExists("pendingSaves.dat"));

    // A damaged pending set changes nothing: torn, foreign, or a real one with a byte flipped.
    setCoins(10000);
    user->saveUserData();
    const int level = tec->getTecLv(2010);
    // Only the pending set is written, so the files still hold the state before the upgrade, and
    // applying a damaged set would show as a raised level or a changed profile.
    stopAfter(1);
    EXPECT_THROW(ShopRules::upgradeTec(2010), StopAfterWrites);
    keepGoing();
    std::vector<uint8_t> flipped = readSave("pendingSaves.dat");
    ASSERT_GT(flipped.size(), 40u);
    // Flips a single bit in the middle and keeps the length, so the size alone cannot reveal the
    // damage.
    flipped[flipped.size() / 2] ^= 0x10;
    const std::vector<uint8_t> profile = readSave("userData.dat");
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{'S', 'K', 'P', '1', 1, 0}, std::vector<uint8_t>(600, 0xAB), flipped}) {
        // The set is put back each time, because the reload removes it even when it is not used.
        writeSave("pendingSaves.dat", bad);
        reload();
        EXPECT_FALSE(saveExists("pendingSaves.dat"));
        EXPECT_EQ(readSave("userData.dat"), profile);
        EXPECT_EQ(tec->getTecLv(2010), level);
    }
}
