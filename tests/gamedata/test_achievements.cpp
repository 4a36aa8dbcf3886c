/*
 * Drives the achievement manager through claiming, finishing, saving and repairing, using small
 * hand-made target and reward tables. Each test loads tables into the shared singleton, changes
 * counters and steps through its methods, and then looks at the answers or at the bytes of
 * achData.dat. Because the singleton outlives the test, the fixture has to put the shipped tables
 * back afterwards.
 */
#include "TestEnv.h"

#include "gamedata/AchieveDataManager.h"

#include "engine/FileUtils.h"

class Achievements : public DataTest {
protected:
    // Both tables must be in the override folder before reload(), which reads them along with the
    // save file.
    AchieveDataManager* load(const std::string& targets, const std::string& rewards) {
        writeAsset("data/achieve.csv", targets);
        writeAsset("data/achieve_reward.csv", rewards);
        auto* a = AchieveDataManager::getInstance();
        a->reload();
        return a;
    }
    // Three steps per achievement instead of the shipped nine, so tests can step past the end of a
    // row. Row 5 starts with target 0 and a reward cell without a bar.
    AchieveDataManager* loadThree() {
        return load("n,s1,s2,s3\r\n1,10,20,50\r\n2,1,2,3\r\n3,1,2,3\r\n4,1,2,3\r\n5,0,2,3\r\n",
                    "n,s1,s2,s3\r\n1,100|2,200|3,300\r\n2,1|1,1|1,1|1\r\n3,1|1,1|1,1|1\r\n4,1|1,1|1,1|1\r\n"
                    "5,7,1|1,1|1\r\n");
    }
    // Drops the override folder from the search path first, so the two init calls read the shipped
    // tables again and later tests do not inherit these.
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS_SRC});
        AchieveDataManager::getInstance()->initAchieveConInfo();
        AchieveDataManager::getInstance()->initAchieveRewardInfo();
        DataTest::TearDown();
    }
};

TEST_F(Achievements, NewFileAndZeroTarget) {
    auto* a = loadThree();
    std::vector<uint8_t> f = readSave("achData.dat");
    // Ten int32 values: five steps at offset 4 * (id - 1), then five counters at 20 + 4 * (id -
    // 1).
    EXPECT_EQ(f, std::vector<uint8_t>(40, 0));
    EXPECT_TRUE(a->hasComAchieve()); // achievement 5 starts with target 0
    // The cell is a plain 7 with no second part, and both getters return it.
    EXPECT_EQ(a->getAchieveMoneyReward(5), 7);
    EXPECT_EQ(a->getAchieveDiamondReward(5), 7);
}

TEST_F(Achievements, ClaimStepByStepOnOneCounter) {
    auto* a = loadThree();
    // 25 passes the targets 10 and 20 but not 50, so two claims succeed on one counter value.
    a->setAchieveNum(1, 25);
    EXPECT_TRUE(a->checkAchieveComplete(1));
    EXPECT_EQ(a->getAchieveMoneyReward(1), 100);
    a->addAchieveLv(1);
    EXPECT_TRUE(a->checkAchieveComplete(1));
    EXPECT_EQ(a->getAchieveDiamondReward(1), 3);
    a->addAchieveLv(1);
    EXPECT_FALSE(a->checkAchieveComplete(1));
    EXPECT_EQ(a->getAchieveCon(1), 50);
    // A table of three steps: past its end nothing is claimable, nothing is read beyond it.
    a->setAchieveNum(1, 1000);
    a->addAchieveLv(1);
    EXPECT_FALSE(a->checkAchieveComplete(1));
    EXPECT_EQ(a->getAchieveMoneyReward(1), 0);
}

TEST_F(Achievements, FinishedAchievementsAreIgnored) {
    auto* a = loadThree();
    a->addAchieveLv(5); // the zero target is claimed
    // Twelve raises end at 9, the value that means finished.
    for (int i = 0; i < 12; ++i) a->addAchieveLv(2);
    EXPECT_EQ(a->getAchieveLv(2), 9);
    EXPECT_TRUE(a->isAchieveLvMax(2));
    a->setAchieveNum(2, 99);
    EXPECT_FALSE(a->hasComAchieve());
}

TEST_F(Achievements, SaveAndRepair) {
    auto* a = loadThree();
    a->addAchieveNum(2, 40);
    a->addAchieveNum(2, 2);
    a->setAchieveNum(5, std::max(a->getAchieveNum(5), 300));
    a->setAchieveNum(5, std::max(a->getAchieveNum(5), 200));
    EXPECT_EQ(a->getAchieveNum(5), 300);
    a->addAchieveLv(3);
    ASSERT_TRUE(a->saveAchieveData());
    std::vector<uint8_t> f = readSave("achData.dat");
    EXPECT_EQ(le32(f, 8), 1);
    EXPECT_EQ(le32(f, 24), 42);
    EXPECT_EQ(le32(f, 36), 300);

    putLe32(f, 0, 14);  // step beyond finished
    putLe32(f, 4, -3);
    putLe32(f, 20, -8); // negative counter
    // 30 bytes keep all the steps and counters 1 and 2, and cut counter 3 (bytes 28 to 31) in
    // half.
    f.resize(30);
    writeSave("achData.dat", f);
    a = loadThree();
    EXPECT_EQ(a->getAchieveLv(1), 9);
    EXPECT_EQ(a->getAchieveLv(2), 0);
    EXPECT_EQ(a->getAchieveNum(1), 0);
    EXPECT_EQ(a->getAchieveNum(2), 42);
    EXPECT_EQ(a->getAchieveNum(5), 0); // beyond the torn end
    EXPECT_EQ(readSave("achData.dat").size(), 40u);
}
