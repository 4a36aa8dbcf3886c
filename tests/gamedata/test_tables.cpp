/*
 * Feeds hand-written tables to the game-data singletons and checks what their getters return for
 * good rows, repeated or absent ids, short rows and numbers outside the accepted range. A test
 * writes its files first and then calls the manager's load method, since the table getters answer
 * from what was loaded. The managers outlive a test, so the fixture's teardown has to load them
 * again from the shipped files.
 */
#include "TestEnv.h"

#include "gamedata/BossDataManager.h"
#include "gamedata/BulletDataManager.h"
#include "gamedata/EnemyDataManager.h"
#include "gamedata/LaserDataManager.h"
#include "gamedata/MoneyShopData.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

// Small hand-made tables in the override folder; each manager is loaded again from them.
class Tables : public DataTest {
protected:
    void TearDown() override {
        // Leave the singletons holding the shipped tables for the tests that follow.
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS_SRC});
        // The search path has to be switched back before these loads; otherwise they could pick up
        // the test's tables again and carry them into later tests.
        BossDataManager::getInstance()->initBossData();
        EnemyDataManager::getInstance()->initEnemyData();
        RoleDataManager::getInstance()->initRoleData();
        BulletDataManager::getInstance()->initBulletData();
        LaserDataManager::getInstance()->initLaserData();
        MoneyShopData::getInstance()->initData();
        UserDataManager::getInstance()->reload();
        DataTest::TearDown();
    }
};

// Id 7 appears twice. The expected effect 1 and height 30 come from its first row, so the row of
// nines must neither overwrite nor add to it.
TEST_F(Tables, KeyedLookupFirstRowWins) {
    writeAsset("data/bullet.csv", "id,e,f,w,h,x,y\r\n7,1,6,20,30,1,2\r\n7,9,9,9,9,9,9\r\n8,2,4,10,11,0,-3\r\n");
    auto* b = BulletDataManager::getInstance();
    b->initBulletData();
    EXPECT_EQ(b->getHitEffectId(7), 1);
    EXPECT_EQ(b->getBulletHeight(7), 30);
    EXPECT_EQ(b->getBulletOffsetY(8), -3);
    EXPECT_EQ(b->getBulletWidth(99), 0); // absent id: neutral value
}

// A gun position is found by row number, not by its id column: 3001 means data row 1 and 3002
// means data row 2. The ids 9999 and 0 are there to prove that column is ignored.
TEST_F(Tables, EnemyGunPositionsArePositional) {
    writeAsset("data/enemy.csv",
               "id,skin,hp,atk,bs,cd,bullet,score,drop,w,h,ox,oy,boom,interval\r\n"
               "3005,105,300,40,10,3,6,12,3001,90,150,1,-2,1.25,0.3\r\n");
    writeAsset("data/enemy_gun_pos.csv", "id,x,y,gun\r\n9999,4,-8,2\r\n0,6,7,3\r\n");
    auto* e = EnemyDataManager::getInstance();
    e->initEnemyData();
    // The index counts data rows from 0, so a missing enemy has to be -1; 0 would look like the
    // first row.
    EXPECT_EQ(e->getEnemyIndex(3005), 0);
    EXPECT_EQ(e->getEnemyIndex(3006), -1);
    EXPECT_EQ(e->getEnemyHp(3005), 300);
    EXPECT_EQ(e->getEnemyOffsetY(3005), -2);
    EXPECT_FLOAT_EQ(e->getEnemyBoomScale(3005), 1.25f);
    EXPECT_FLOAT_EQ(e->getEnemyShootInterval(3005), 0.3f);
    EXPECT_EQ(e->getEnemyGunPos(3001), eng::Vec2(4, -8)); // data row 1, whatever column 0 says
    EXPECT_EQ(e->getEnemyGunId(3002), 3);
    // The table has two data rows, so 3003 points past its end and reads as 0.
    EXPECT_EQ(e->getEnemyGunId(3003), 0);
    EXPECT_EQ(e->getSkinId(4242), 0);
}

// A drop cell is split at the bar: "3003|12" gives the pair (3003, 12). A cell without a bar puts
// its one number in both halves, so "3004" gives (3004, 3004).
TEST_F(Tables, BossDropsSplitIntoPairs) {
    writeAsset("data/boss.csv", "id,skin,skill,hp,atk,bullets,n,n,score,d1,d2\r\n"
                                "5001,77,301|302,10|20|30|40|50,5|6,15|16,x,y,900,3003|12,3004\r\n");
    auto* b = BossDataManager::getInstance();
    b->initBossData();
    EXPECT_EQ(b->getBossSkinId(5001), 77);
    // The hit points come back as the raw cell text, with the bars still in it.
    EXPECT_EQ(b->getBossHp(5001), "10|20|30|40|50");
    EXPECT_EQ(b->getBossScore(5001), 900);
    EXPECT_EQ(b->getBossDropInfo1(5001), std::make_pair(3003, 12));
    EXPECT_EQ(b->getBossDropInfo2(5001), std::make_pair(3004, 3004));
    EXPECT_EQ(b->getBossSkillId(5002), "");
}

TEST_F(Tables, ShortRowIsReportedNotFatal) {
    // The second car lacks its coin multiplier; the cars after it keep their ids.
    writeAsset("data/car.csv", "id,lv,price,hp,atk,name,money\r\n1,0,0,1000,20,a,1.5\r\n2,1,5,900\r\n"
                               "3,2,9,800,30,c,1.25\r\n");
    auto* r = RoleDataManager::getInstance();
    r->initRoleData();
    EXPECT_FLOAT_EQ(r->getRoleCarMoney(1001), 1.5f);
    // The cast cuts off fractions, so a multiplier stored slightly under 1.5 would give 149 here
    // even if it passed the float comparison above.
    EXPECT_EQ(static_cast<int>(r->getRoleCarMoney(1001) * 100), 150);
    EXPECT_EQ(r->getRoleCarHp(1002), 900);
    // Row 2 ends after its hit points: 900 is still read, and the missing attack counts as 0.
    EXPECT_EQ(r->getRoleCarAttack(1002), 0);
    EXPECT_EQ(r->getRoleCarPrice(1003), 9);
    EXPECT_FLOAT_EQ(r->getRoleCarMoney(1003), 1.25f);
    EXPECT_EQ(r->getRoleCarHp(1013), 0);
}

TEST_F(Tables, OutOfRangeValuesAreClampedWithOneLogLineEach) {
    std::vector<std::string> logged;
    // The test counts log lines, and a line already logged is not repeated, so the memory of
    // earlier lines is cleared before the sink goes in.
    eng::resetLogOnce();
    // The sink holds a reference to the local vector, so it must be removed before this test
    // returns.
    eng::setLogSink([&](eng::LogLevel, const std::string& l) { logged.push_back(l); });
    writeAsset("data/enemy.csv", "id,skin,hp,atk,bs,cd,bullet,score,drop,w,h,ox,oy,boom,interval\r\n"
                                 "3001,101,99999999999,-5,10,3,6,-1,3001,90,150,0,0,1e999,-0.5\r\n");
    writeAsset("data/bullet.csv", "id,effect,frames,w,h,ox,oy\r\n1,1,2147483647,20,40,0,0\r\n");
    writeAsset("data/boss.csv", "id,skin,skill,hp,atk,bullets,n,n,score,d1,d2\r\n"
                                "5001,77,301,10,5,15,x,y,900,3003|99999999,3004|-4\r\n");
    writeAsset("data/item.csv", "id,v\r\n3001,-5\r\n");
    auto* e = EnemyDataManager::getInstance();
    e->initEnemyData();
    e->initEnemyData(); // a second load says nothing new
    BulletDataManager::getInstance()->initBulletData();
    auto* b = BossDataManager::getInstance();
    b->initBossData();
    UserDataManager::getInstance()->reload();
    // Looked up while the sink is still in place, so a range line written by the lookup itself is
    // counted too.
    const int item = UserDataManager::getInstance()->getItemData(3001);
    eng::setLogSink(nullptr);

    EXPECT_EQ(e->getEnemyHp(3001), 10'000'000);
    EXPECT_EQ(e->getEnemyAtk(3001), 0);
    EXPECT_EQ(e->getEnemyScore(3001), 0);
    // 1e999 is too large for a double, yet it must end at the upper limit of 100 and not as
    // infinity.
    EXPECT_FLOAT_EQ(e->getEnemyBoomScale(3001), 100.f);
    EXPECT_FLOAT_EQ(e->getEnemyShootInterval(3001), 0.f);
    EXPECT_EQ(BulletDataManager::getInstance()->getEffectFrameNum(1), 100);
    EXPECT_EQ(b->getBossDropInfo1(5001), std::make_pair(3003, 10'000));
    EXPECT_EQ(b->getBossDropInfo2(5001), std::make_pair(3004, 0));
    EXPECT_EQ(item, 0);
    size_t rangeLines = 0;
    for (const std::string& l : logged) rangeLines += l.find(" is outside ") != std::string::npos;
    // Five lines come from the enemy row (hit points, attack, score, boom scale, interval), one
    // from the bullet frames, two from the boss drop counts and one from the item: 5 + 1 + 2 + 1 =
    // 9.
    EXPECT_EQ(rangeLines, 9u);
    // Row and column in the message count from 0, with the header as row 0. Column 2 is therefore
    // hp, after id and skin.
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "data/enemy.csv row 1 column 2: \"99999999999\" is outside 0..10000000, set to 10000000"),
              logged.end());
}

TEST_F(Tables, ItemObstacleAndStrings) {
    writeAsset("data/item.csv", "id,v\r\n3001,5\r\n3001,99\r\n3004,2\r\n");
    writeAsset("data/obstacle.csv", "id,w,h,y\r\n6001,110,380,10\r\n");
    writeAsset("data/string.xml",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>Hello &amp; bye</string>"
               "</dict></plist>");
    auto* u = UserDataManager::getInstance();
    u->reload();
    EXPECT_EQ(u->getItemData(3001), 5);
    EXPECT_EQ(u->getItemDataById(3004), 2);
    EXPECT_EQ(u->getItemData(3999), 0);
    EXPECT_EQ(u->getObstacleData(6001), (std::vector<int>{110, 380, 10}));
    // An unknown obstacle still yields three numbers, so a caller can index the result without
    // checking its size.
    EXPECT_EQ(u->getObstacleData(6999), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(u->getStringTextByKey("k"), "Hello & bye");
    // Read afresh on every call.
    writeAsset("data/string.xml",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>New</string></dict></plist>");
    EXPECT_EQ(u->getStringTextByKey("k"), "New");
    // A key that is not in the file comes back as its own text.
    EXPECT_EQ(u->getStringTextByKey("absent"), "absent");
}

// These getters take a position counted from 1: 2 is the second data row. Position 0 and position
// 3, one past the end, both read as 0.
TEST_F(Tables, PositionalOneBased) {
    writeAsset("data/laser.csv", "k,f\r\n1,6\r\n2,8\r\n");
    writeAsset("data/money_shop.csv", "n,c,p\r\n1,1000,10\r\n2,3000,25\r\n");
    LaserDataManager::getInstance()->initLaserData();
    MoneyShopData::getInstance()->initData();
    EXPECT_EQ(LaserDataManager::getInstance()->getHeadFrameNum(2), 8);
    EXPECT_EQ(LaserDataManager::getInstance()->getHeadFrameNum(0), 0);
    EXPECT_EQ(MoneyShopData::getInstance()->getMoneyNum(2), 3000);
    EXPECT_EQ(MoneyShopData::getInstance()->getMoneyPrice(1), 10);
    EXPECT_EQ(MoneyShopData::getInstance()->getMoneyPrice(3), 0);
}
