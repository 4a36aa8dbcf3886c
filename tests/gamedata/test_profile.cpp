/*
 * Checks the player profile both through UserDataManager and as the 424 bytes it leaves in
 * userData.dat. Most tests load the profile, change it through setters or by editing a copy of its
 * bytes, and then compare the getters with the file at fixed offsets. The manager is one shared
 * instance, so a test has to reload it before its values reflect the file on disk. Loading also
 * repairs: missing, short or out-of-range data is replaced by valid values and written back.
 */
#include "TestEnv.h"

#include "gamedata/GameCalendar.h"
#include "gamedata/UserDataManager.h"

#include <climits>
#include <cstring>

namespace {
// Copies the record held in memory, so a test can damage the bytes and write them out without
// touching the manager.
std::vector<uint8_t> record(const UserDataManager* u) { return {u->getRecord().begin(), u->getRecord().end()}; }
// Reads the four bytes as an integer and copies the bits into a float, since a pointer cast would
// break the aliasing rules.
float f32(const std::vector<uint8_t>& b, size_t off) {
    float f;
    uint32_t u = static_cast<uint32_t>(le32(b, off));
    std::memcpy(&f, &u, 4);
    return f;
}
} // namespace

class Profile : public DataTest {
protected:
    // Without reload() the shared instance would keep what an earlier test left in memory. Calling
    // it again within a test plays the part of a restart.
    UserDataManager* load() {
        auto* u = UserDataManager::getInstance();
        u->reload();
        return u;
    }
};

TEST_F(Profile, FirstStartWritesTheNewProfile) {
    auto* u = load();
    ASSERT_TRUE(saveExists("userData.dat"));
    std::vector<uint8_t> f = readSave("userData.dat");
    // Has to stop the test on failure, as the offsets below would run past the end of a shorter
    // file.
    ASSERT_EQ(f.size(), 424u);
    EXPECT_EQ(le32(f, 0), 50);
    EXPECT_EQ(le32(f, 4), 100);
    EXPECT_EQ(le32(f, 8), 1);
    EXPECT_EQ(f[12], 1);
    EXPECT_EQ(f[13], 1);
    EXPECT_EQ(le32(f, 332), 1001);
    for (size_t i = 1; i < 12; ++i) EXPECT_EQ(le32(f, 332 + 4 * i), 0);
    EXPECT_EQ(le32(f, 380), 1001);
    EXPECT_EQ(le32(f, 400), 1);
    EXPECT_EQ(le32(f, 404), 1);
    EXPECT_FLOAT_EQ(f32(f, 408), 1.0f);
    // Counting the non-zero bytes catches a stray default in any field not listed. 50, 100, the 1
    // at offset 8, the two flags and the two difficulties give one byte each, 7 in all; 1001 is
    // 0x03E9, two bytes, and is stored twice; 1.0f is 0x3F800000, two more: 7 + 4 + 2 = 13.
    size_t nonZero = 0;
    for (uint8_t b : f) nonZero += b != 0;
    EXPECT_EQ(nonZero, 13u); // only the bytes of the fields listed above
    EXPECT_EQ(u->getLockedCarId(), (std::vector<int>{1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012}));
    EXPECT_TRUE(u->getIsFreeLottery());
}

TEST_F(Profile, CurrenciesAndCars) {
    auto* u = load();
    // The setter adds to the count instead of replacing it: the new profile holds 1, so 1 makes 2,
    // and -2 brings it to 0.
    u->setLuckCoin(1);
    EXPECT_EQ(u->getLuckCoin(), 2);
    u->setLuckCoin(-2);
    EXPECT_EQ(u->getLuckCoin(), 0);
    // The profile starts with 100 coins, so this sum would pass the largest int.
    u->addMoney(2147483647);
    EXPECT_EQ(u->getMoney(), 2147483647); // saturates instead of wrapping
    u->unlockCar(1005);
    EXPECT_TRUE(u->isCarUnlocked(1005));
    EXPECT_EQ(u->getUnlockedCarId(), (std::vector<int>{1001, 1005}));
    u->unlockCar(1013); // no such slot: ignored
    EXPECT_EQ(u->getUnlockedCarId().size(), 2u);
    // Nothing above saves by itself.
    EXPECT_EQ(le32(readSave("userData.dat"), 8), 1);
}

TEST_F(Profile, OpenHardRaisesTheHintWithoutSaving) {
    auto* u = load();
    u->setGameOpenHard(2);
    EXPECT_TRUE(u->needShowHardTip());
    EXPECT_EQ(le32(readSave("userData.dat"), 400), 1);
    u->saveUserData();
    EXPECT_EQ(le32(readSave("userData.dat"), 400), 2);
    // The hint is part of the record, in byte 420, and so reaches the disk with the same save as
    // the difficulty.
    EXPECT_EQ(readSave("userData.dat")[420], 1);
}

TEST_F(Profile, RatingsByDifficultyAndLevel) {
    auto* u = load();
    // Difficulty 2 is opened and then made current, because ratings and completed levels are
    // stored under the current difficulty.
    u->setGameOpenHard(2);
    u->setGameCurHard(2);
    u->setLevelRating(3, 3);
    u->setCompleteLevel(3);
    u->saveUserData();
    std::vector<uint8_t> f = readSave("userData.dat");
    // Ratings start at offset 32 with 25 levels of 4 bytes for each difficulty, so difficulty 2,
    // level 3 lies at 32 + 100 + 2 * 4 = 140.
    EXPECT_EQ(le32(f, 140), 3);
    // The completed level of difficulty 2 follows that of difficulty 1 at offset 16, which stays 0
    // as getSimpleComLv() shows below.
    EXPECT_EQ(le32(f, 20), 3);
    EXPECT_EQ(u->getLevelRating(3), 3);
    EXPECT_EQ(u->getSRatingCount(), 1);
    EXPECT_EQ(u->getCurHardCompleteLevel(), 3);
    EXPECT_EQ(u->getSimpleComLv(), 0);
    EXPECT_EQ(u->getCompleteLvCount(), 3);
    // Levels count from 1 to 25; a level on either side of that range reads as unrated.
    EXPECT_EQ(u->getLevelRating(0), 0);
    EXPECT_EQ(u->getLevelRating(26), 0);
    u->setLevelRating(26, 3); // no slot: ignored
    EXPECT_EQ(u->getSRatingCount(), 1);
}

TEST_F(Profile, FreeLotteryDate) {
    auto* u = load();
    u->setFreeLotteryMonth(3);
    u->setFreeLotteryDay(14);
    EXPECT_FALSE(u->isFreeLotteryOn(3, 14));
    EXPECT_TRUE(u->isFreeLotteryOn(3, 15));
    EXPECT_TRUE(u->isFreeLotteryOn(4, 14));
}

TEST_F(Profile, FreeLotteryYearLivesInTheReservedWord) {
    auto* u = load();
    // Taken before the date is set, so the loop below can show that nothing else in the record
    // moved.
    const std::vector<uint8_t> before = record(u);
    u->setFreeLotteryMonth(3);
    u->setFreeLotteryDay(14);
    u->setFreeLotteryYear(2024);
    ASSERT_TRUE(u->saveUserData());
    std::vector<uint8_t> f = readSave("userData.dat");
    ASSERT_EQ(f.size(), 424u);
    EXPECT_EQ(le32(f, 416), 2024);
    for (size_t i = 0; i < f.size(); ++i) {
        // Month and day fill bytes 384 to 391 and the year 416 to 419, so a file with a year keeps
        // its size and layout.
        const bool lotteryDate = (i >= 384 && i < 392) || (i >= 416 && i < 420);
        if (!lotteryDate) {
            EXPECT_EQ(f[i], before[i]) << "byte " << i;
        }
    }

    u = load();
    EXPECT_EQ(u->getFreeLotteryYear(), 2024);
    EXPECT_FALSE(u->isFreeLotteryOn(3, 14, 2024));
    EXPECT_TRUE(u->isFreeLotteryOn(3, 14, 2025)) << "the same date a year later is another day";
    EXPECT_TRUE(u->isFreeLotteryOn(3, 15, 2024));
    // getIsFreeLottery() takes the day from GameCalendar, so the date is fixed here to make the
    // answer independent of the real clock.
    GameCalendar::setToday({2025, 3, 14});
    EXPECT_TRUE(u->getIsFreeLottery());
    GameCalendar::setToday({2024, 3, 14});
    EXPECT_FALSE(u->getIsFreeLottery());

    // A profile written before the year was kept holds 0 there: month and day decide.
    u->setFreeLotteryYear(0);
    EXPECT_FALSE(u->isFreeLotteryOn(3, 14, 2025));
    EXPECT_TRUE(u->isFreeLotteryOn(3, 13, 2025));
    // The fixed date is shared by the whole process and would otherwise leak into later tests.
    GameCalendar::useSystemClock();
}

TEST_F(Profile, SaveKeepsPaddingAndReservedBytes) {
    auto* u = load();
    std::vector<uint8_t> f = record(u);
    // Byte 15 belongs to no field and the word at 416 gets an arbitrary value; both must survive a
    // load, an unrelated change and a save.
    f[15] = 0xAB;
    putLe32(f, 416, 12345);
    writeSave("userData.dat", f);
    u = load();
    u->addDiamond(5);
    u->saveUserData();
    std::vector<uint8_t> g = readSave("userData.dat");
    EXPECT_EQ(g[15], 0xAB);
    EXPECT_EQ(le32(g, 416), 12345);
    EXPECT_EQ(le32(g, 0), 55);
}

TEST_F(Profile, ScreenShakeSwitchLivesInByte14) {
    auto* u = load();
    EXPECT_TRUE(u->isScreenShakeOn()) << "a new profile shakes";
    std::vector<uint8_t> f = record(u);
    // The byte stores the switch inverted: 0 means shaking, so a profile with zero there has the
    // effect on.
    EXPECT_EQ(f[14], 0);
    // Like every flag, a value other than 0 or 1 is taken as 1: here, still.
    f[14] = 0xAB;
    writeSave("userData.dat", f);
    u = load();
    EXPECT_FALSE(u->isScreenShakeOn());
    // Loading has already rewritten 0xAB as 1 on disk, without a call to saveUserData().
    EXPECT_EQ(readSave("userData.dat")[14], 1);
    u->setScreenShakeOn(true);
    EXPECT_EQ(readSave("userData.dat")[14], 0);
    EXPECT_EQ(readSave("userData.dat").size(), 424u);
}

TEST_F(Profile, ShortFileKeepsItsBytesAndTakesDefaultsForTheRest) {
    auto* u = load();
    std::vector<uint8_t> f = record(u);
    putLe32(f, 0, 777);
    putLe32(f, 16, 4);
    // The cut at 30 keeps the fields at 0 and 16 whole but splits the four-byte value at 28. The
    // difficulty, car and sensitivity lie beyond the cut and must take their defaults.
    f.resize(30);
    writeSave("userData.dat", f);
    u = load();
    EXPECT_EQ(u->getDiamond(), 777);
    EXPECT_EQ(u->getSimpleComLv(), 4);
    EXPECT_EQ(u->getGameCurHard(), 1);
    EXPECT_EQ(u->getFightCardId(), 1001);
    EXPECT_FLOAT_EQ(u->getMoveRatio(), 1.0f);
    EXPECT_EQ(readSave("userData.dat").size(), 424u); // repaired on disk at once
}

TEST_F(Profile, OutOfRangeFieldsAreRepaired) {
    auto* u = load();
    // Each edit breaks a different rule and a single load has to mend them all. Numbers go to the
    // nearest limit, so -50 coins become 0, level 99 becomes 25 and rating 7 becomes 3; a NaN has
    // no nearest limit and takes the default 1.0.
    std::vector<uint8_t> f = record(u);
    putLe32(f, 4, -50);   // coins
    putLe32(f, 16, 99);   // completed level
    putLe32(f, 32, 7);    // rating
    putLe32(f, 332, 0);   // starting car slot
    putLe32(f, 336, 42);  // slot 1 holding a foreign id
    putLe32(f, 380, 1007); // chosen car not owned
    putLe32(f, 400, 0);   // opened difficulty
    putLe32(f, 404, 9);   // current difficulty
    putLe32(f, 408, 0x7fc00000); // NaN sensitivity
    f[412] = 5;
    writeSave("userData.dat", f);
    u = load();
    EXPECT_EQ(u->getMoney(), 0);
    EXPECT_EQ(u->getSimpleComLv(), 25);
    EXPECT_EQ(u->getGameOpenHard(), 1);
    EXPECT_EQ(u->getGameCurHard(), 1);
    EXPECT_EQ(u->getLevelRating(1), 3);
    // Slot 0 gets 1001 back, and 42 is cleared because a slot may hold only its own car's id, here
    // 1002.
    EXPECT_EQ(u->getUnlockedCarId(), (std::vector<int>{1001}));
    EXPECT_EQ(u->getFightCardId(), 1001);
    EXPECT_FLOAT_EQ(u->getMoveRatio(), 1.0f);
    EXPECT_TRUE(u->getOpenNewLevel());
    EXPECT_EQ(readSave("userData.dat")[412], 1);
}

TEST_F(Profile, OnlyCarsOfTheTableCountAsOwned) {
    auto* u = load();
    // Empty slots hold 0, and no id outside 1001..1012 is a car.
    for (int id : {0, -1, 1000, 1013, 2001, INT_MIN}) EXPECT_FALSE(u->isCarUnlocked(id)) << id;
    EXPECT_TRUE(u->isCarUnlocked(1001));
    EXPECT_FALSE(u->isCarUnlocked(1002));

    std::vector<uint8_t> f = record(u);
    // Empty slots also hold 0, so a plain search of the slots would find car 0 and take it for
    // owned.
    putLe32(f, 380, 0); // chosen car 0
    writeSave("userData.dat", f);
    u = load();
    EXPECT_EQ(u->getFightCardId(), 1001);
    EXPECT_EQ(le32(readSave("userData.dat"), 380), 1001);
}

TEST_F(Profile, FailedSaveLeavesTheOldFile) {
    auto* u = load();
    u->addDiamond(1);
    ASSERT_TRUE(u->saveUserData());
    std::vector<uint8_t> before = readSave("userData.dat");
    // A directory squatting on the temporary name makes the write fail.
    std::filesystem::create_directory(saves_ / "userData.dat.tmp");
    // The save writes to the temporary name first, so the extra 100 diamonds never reach
    // userData.dat.
    u->addDiamond(100);
    EXPECT_FALSE(u->saveUserData());
    EXPECT_EQ(readSave("userData.dat"), before);
}

// Each of these setters is followed directly by a read of the file, with no saveUserData()
// between, so a setter that stopped saving would fail here.
TEST_F(Profile, SettersThatSave) {
    auto* u = load();
    u->setMusicOn(false);
    EXPECT_EQ(readSave("userData.dat")[12], 0);
    u->setMoveRatio(1.1f);
    EXPECT_FLOAT_EQ(f32(readSave("userData.dat"), 408), 1.1f);
    u->setGuideOver();
    EXPECT_EQ(readSave("userData.dat")[413], 1);
    u->setLastPlayLv(7);
    EXPECT_EQ(le32(readSave("userData.dat"), 396), 7);
    u->setGameCurHard(4); // rejected
    EXPECT_EQ(u->getGameCurHard(), 1);
}
