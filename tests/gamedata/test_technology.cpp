/*
 * Checks technology levels, the values derived from them and the save file that keeps them. A
 * level is -1 while locked and 0 to 10 once open; ids 2001 to 2012 are stored in order as 32-bit
 * little-endian numbers, 48 bytes in total. The tests build a table, load it through the fixture,
 * move levels with unlockTec and upTecLv, then compare getters or saved bytes. Id 2013 has a table
 * row but no place in the save.
 */
#include "TestEnv.h"

#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"

namespace {
// 13 rows: id, unlock lv, ten prices, unlock price, base, add, third, f1, f2.
std::string table(const std::vector<std::string>& overrides = {}) {
    std::string t = "id,lv,p0,p1,p2,p3,p4,p5,p6,p7,p8,p9,unlock,base,add,third,f1,f2\r\n";
    for (int i = 0; i < 13; ++i) {
        // Overrides go by row index, so entry 4 replaces id 2005. A missing or empty entry keeps
        // the default row, which lets a test spell out just the rows it cares about.
        if (static_cast<size_t>(i) < overrides.size() && !overrides[static_cast<size_t>(i)].empty()) {
            t += overrides[static_cast<size_t>(i)] + "\r\n";
            continue;
        }
        // In the default row the price of step n is (n + 1) * 100, the base is 10 and the gain is
        // 2.
        t += std::to_string(2001 + i) + ",20,100,200,300,400,500,600,700,800,900,1000,50,10,2,30,1.5,0.1\r\n";
    }
    return t;
}
} // namespace

class Technology : public DataTest {
protected:
    // A test that needs a prepared tecData.dat must write it before calling this, because the load
    // reads the save as well as the table.
    TecDataManager* load(const std::string& csv) {
        writeAsset("data/technology.csv", csv);
        UserDataManager::getInstance()->reload();
        auto* t = TecDataManager::getInstance();
        t->reload();
        return t;
    }
    // Unlocking brings a locked technology to 0 and each upgrade adds one, so the result equals
    // `level` for one that starts at -1 or 0, up to the top level of 10.
    void setLevel(TecDataManager* t, int id, int level) {
        t->unlockTec(id);
        for (int i = 0; i < level; ++i) t->upTecLv(id);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS_SRC});
        TecDataManager::getInstance()->initTecInfo();
        DataTest::TearDown();
    }
};

TEST_F(Technology, NewPlayer) {
    auto* t = load(table());
    std::vector<uint8_t> f = readSave("tecData.dat");
    ASSERT_EQ(f.size(), 48u);
    for (int id = 2001; id <= 2012; ++id) {
        int want = (id == 2010 || id == 2011) ? 0 : -1;
        EXPECT_EQ(t->getTecLv(id), want) << id;
        // The offset is four bytes per id: 2001 sits at 0 and 2012 at 44.
        EXPECT_EQ(le32(f, 4 * size_t(id - 2001)), want) << id;
    }
    EXPECT_EQ(t->getTecLv(2013), 0);
    EXPECT_EQ(t->getMainWeaponLv(), 1);
    EXPECT_EQ(t->getSideWeaponLv(), 0);
}

TEST_F(Technology, CheckUnlockTakesOneAtATimeInIdOrder) {
    std::vector<std::string> rows(13);
    for (int i = 0; i < 12; ++i) rows[size_t(i)] = std::to_string(2001 + i) + ",99,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    // The needed level equals the level passed below, so this row also proves that reaching it
    // exactly is enough.
    rows[2] = "2003,5,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    rows[1] = "2002,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    auto* t = load(table(rows));
    t->checkUnlockTec(5);
    EXPECT_EQ(t->getTecLv(2002), 0);
    EXPECT_EQ(t->getTecLv(2003), -1);
    EXPECT_EQ(le32(readSave("tecData.dat"), 4), 0); // saved
    t->checkUnlockTec(5);
    EXPECT_EQ(t->getTecLv(2003), 0);
    // Nothing else qualifies at level 5: the other saved ids ask for 99, so a third call must
    // leave 2001 locked.
    t->checkUnlockTec(5);
    EXPECT_EQ(t->getTecLv(2001), -1);
}

TEST_F(Technology, DerivedValues) {
    std::vector<std::string> rows(13);
    rows[4] = "2005,1,1,1,1,1,1,1,1,1,1,1,1,100,10,20,2.5,0";
    rows[3] = "2004,1,1,1,1,1,1,1,1,1,1,1,1,40,5,12,2.0,0.1";
    auto* t = load(table(rows));
    EXPECT_FLOAT_EQ(t->getShieldDefenseRatio(), 0.20f); // locked: p3 / 100
    setLevel(t, 2005, 3);
    // 20 + 3 * 2.5 is 27.5; the fraction is dropped before dividing by 100, which gives 0.27 and
    // not 0.275.
    EXPECT_FLOAT_EQ(t->getShieldDefenseRatio(), 0.27f);
    EXPECT_EQ(t->getShieldDefenseNum(), 130);

    // Levels 1 to 5 raise the attack, from 40 to 65, and levels 6 to 10 leave it there and
    // lengthen the duration by 2 each. Both are sampled at level 5 to separate the two halves.
    setLevel(t, 2004, 5);
    int at5 = t->getWingmanAttack(2004);
    int dur5 = t->getWingmanDuration(2004);
    for (int i = 0; i < 5; ++i) t->upTecLv(2004);
    EXPECT_EQ(t->getTecLv(2004), 10);
    EXPECT_EQ(t->getWingmanAttack(2004), at5);
    EXPECT_EQ(at5, 40 + 5 * 5);
    EXPECT_EQ(t->getWingmanDuration(2004), dur5 + 5 * 2);
    EXPECT_FLOAT_EQ(t->getWingmanShootInterval(2013), 2.0f - 10 * 0.1f); // 2013 shares 2004's interval
    t->upTecLv(2004);
    EXPECT_EQ(t->getTecLv(2004), 10); // top level holds

    // Locked 2001 uses its level (-1) as it is in the interval.
    EXPECT_FLOAT_EQ(t->getWingmanShootInterval(2001), 1.5f + 0.1f);
    // Unlike the interval, the attack ignores the -1 of a locked level: it is the base 10, not 10
    // - 2 = 8.
    EXPECT_EQ(t->getWingmanAttack(2001), 10);
    EXPECT_EQ(t->getWingmanAttack(2013), 10);
    EXPECT_FLOAT_EQ(t->getHpNum(), 0.10f);
    EXPECT_EQ(t->getAutoRepairCDTime(), 1);
}

TEST_F(Technology, WeaponGradesByLevel) {
    auto* t = load(table());
    const int mainLv[] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    const int bullets[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    // Values are compared before the upgrade, so `lv` is the current level. The last upgrade, at
    // level 10, changes nothing.
    for (int lv = 0; lv <= 10; ++lv) {
        EXPECT_EQ(t->getMainWeaponLv(), mainLv[lv]) << lv;
        EXPECT_EQ(t->getMainWeaponBulletNum(), bullets[lv]) << lv;
        t->upTecLv(2011);
    }
    const int side[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3};
    // The side weapon starts locked, with grade 0, so it must be opened before level 0 can give
    // grade 1.
    t->unlockTec(2012);
    for (int lv = 0; lv <= 10; ++lv) {
        EXPECT_EQ(t->getSideWeaponLv(), side[lv]) << lv;
        t->upTecLv(2012);
    }
}

TEST_F(Technology, UpgradeHintCountsOnlyEquipment) {
    auto* t = load(table());
    auto* u = UserDataManager::getInstance();
    u->addMoney(10000);
    EXPECT_FALSE(t->hasTecUpEnable()); // only 2010/2011 are open
    t->unlockTec(2005);
    EXPECT_TRUE(t->hasTecUpEnable());
    // Sets the balance to exactly 99 whatever it was, one short of the cheapest step.
    u->addMoney(-u->getMoney() + 99);
    EXPECT_FALSE(t->hasTecUpEnable()); // price of step 0 is 100
    EXPECT_EQ(t->getTecUpPrice(2005, 9), 1000);
    // Steps run from 0 to 9; at level 10 there is nothing left to buy and the price reads as 0.
    EXPECT_EQ(t->getTecUpPrice(2005, 10), 0);
}

TEST_F(Technology, DamagedFileIsRepaired) {
    std::vector<uint8_t> f(48, 0);
    for (int i = 0; i < 12; ++i) putLe32(f, 4 * size_t(i), 3);
    putLe32(f, 0, 57);   // above the top level
    putLe32(f, 4, -9);   // below locked
    putLe32(f, 36, -1);  // armour can never be locked
    // Id 2011 occupies bytes 40 to 43, so a 42-byte file holds half of it and nothing of 2012.
    f.resize(42);        // level 11 torn, level 12 missing
    writeSave("tecData.dat", f);
    auto* t = load(table());
    EXPECT_EQ(t->getTecLv(2001), 10);
    EXPECT_EQ(t->getTecLv(2002), -1);
    EXPECT_EQ(t->getTecLv(2005), 3);
    EXPECT_EQ(t->getTecLv(2010), 0);
    EXPECT_EQ(t->getTecLv(2011), 0);  // torn: its starting value
    EXPECT_EQ(t->getTecLv(2012), -1); // missing: starting value (locked), not 0
    std::vector<uint8_t> g = readSave("tecData.dat");
    // Loading also writes the repaired levels back at full length.
    ASSERT_EQ(g.size(), 48u);
    EXPECT_EQ(le32(g, 0), 10);
}

TEST_F(Technology, HugeOrNegativeTableValuesAreClampedSoDerivedValuesHold) {
    const std::string huge = "99999999999";
    std::string row = "2001";
    for (int c = 1; c <= 15; ++c) row += "," + huge;
    row += ",1e999,1e999";
    std::vector<std::string> rows(13, "");
    for (int i = 0; i < 13; ++i) {
        std::string r = row;
        // Swaps the four digits of the leading id and leaves the oversized columns as they are.
        r.replace(0, 4, std::to_string(2001 + i));
        rows[size_t(i)] = r;
    }
    rows[5] = "2006,-3,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-8,-2,-1,-1.5,-2";
    auto* t = load(table(rows));
    for (int id = 2001; id <= 2012; ++id) setLevel(t, id, 10);

    // The limit for the value columns; prices have their own, a thousand times higher. Ten gains
    // on top of the base make 11,000,000, which still fits an int.
    constexpr int kV = 1'000'000;
    EXPECT_EQ(t->getTecUpPrice(2001, 0), 1'000'000'000);
    EXPECT_EQ(t->getWingmanAttack(2001), kV + 10 * kV);
    EXPECT_EQ(t->getWingmanAttack(2004), kV + 5 * kV);
    EXPECT_EQ(t->getWingmanDuration(2004), kV + 5 * kV);
    EXPECT_EQ(t->getDefenseNum(), kV + 10 * kV);
    EXPECT_EQ(t->getAutoRepairCDTime(), kV);
    EXPECT_FLOAT_EQ(t->getShieldDefenseRatio(), (10.f * kV + kV) / 100.f);
    // The interval has no lower bound here: 1,000,000 - 10 * 1,000,000 comes out as -9,000,000.
    EXPECT_FLOAT_EQ(t->getWingmanShootInterval(2001), kV - 10.f * kV);
    // Negative values read as 0.
    EXPECT_EQ(t->getUnlockLv(2006), 0);
    EXPECT_EQ(t->getTraceMissileAttack(), 0);
    EXPECT_FLOAT_EQ(t->getTraceMissileShootInterval(), 0.f);
}
