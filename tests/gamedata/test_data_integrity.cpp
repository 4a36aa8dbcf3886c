// Checks the shipped tables as the game will read them: syntax, row lengths, the element
// counts the game expects, and that every id a script or table names exists where the
// game looks it up.
#include "gamedata/BossDataManager.h"
#include "gamedata/BulletDataManager.h"
#include "gamedata/CSVParser.h"
#include "gamedata/EnemyDataManager.h"
#include "gamedata/GameMath.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Plist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using CSVParser::Csv;

namespace {
const std::string kData = std::string(SKARNWELL_ASSETS_SRC) + "/data/";

// Parses a shipped table by its path in the source assets, without going through a manager. Row 0
// of the result is the header, which is why the loops over data in these tests start at 1. Syntax
// errors are not reported here; EveryTableParsesWithFullRows does that for all tables.
Csv table(const std::string& name) {
    Csv c;
    c.ParseText(eng::FileUtils::getInstance()->getStringFromFile(kData + name));
    return c;
}

// Splits a list cell, so 100|2 becomes the two numbers 100 and 2.
std::vector<int> ints(const std::string& s) {
    std::vector<int> v;
    GameMath::splitStrToNum(s, '|', v);
    return v;
}

// Collects the first column. Being a set, it tells which ids exist, not how many rows carry them.
std::set<int> idsOf(const std::string& name) {
    std::set<int> ids;
    Csv c = table(name);
    for (unsigned r = 1; r < c.getRowCount(); ++r) ids.insert(Csv::toInt(c[r][0]));
    return ids;
}

// One level's script, reduced to what the reference checks need. The three vectors run in
// parallel: index i in each belongs to table row i + 1, which is why the messages below print r +
// 1.
struct Script {
    int level;
    std::vector<std::vector<int>> lanes;
    std::vector<float> dist;
    std::vector<int> drops;
};

std::vector<Script> scripts() {
    std::vector<Script> out;
    // Levels 0 to 25, with level 0 being the tutorial.
    for (int lv = 0; lv <= 25; ++lv) {
        Csv c = table("levelData_" + std::to_string(lv) + ".csv");
        Script s{lv, {}, {}, {}};
        for (unsigned r = 1; r < c.getRowCount(); ++r) {
            std::vector<int> lanes;
            // Columns 1 to 6 become lanes 0 to 5, so a lane index is one less than its column.
            for (unsigned k = 1; k <= 6; ++k) lanes.push_back(Csv::toInt(c[r][k]));
            s.lanes.push_back(lanes);
            s.dist.push_back(Csv::toFloat(c[r][0]));
            s.drops.push_back(Csv::toInt(c[r][9]));
        }
        out.push_back(s);
    }
    return out;
}

// Id ranges decide what a lane value spawns: 1001 to 3999 is an enemy, the 4000s and 5000s are
// bosses, the 6000s obstacles, and anything from 10001 up is decoration.
bool isEnemy(int v) { return v >= 1001 && v <= 3999; }
bool isDecoration(int v) { return v >= 10001; }

class ShippedData : public ::testing::Test {
protected:
    // Runs once for the whole suite, since the tests only read the managers. The search path comes
    // first because another fixture in the same run may have left it pointing at a temporary
    // folder, and the managers must hold the shipped tables.
    static void SetUpTestSuite() {
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS_SRC});
        BossDataManager::getInstance()->initBossData();
        BulletDataManager::getInstance()->initBulletData();
        EnemyDataManager::getInstance()->initEnemyData();
        RoleDataManager::getInstance()->initRoleData();
    }
};
} // namespace

TEST_F(ShippedData, EveryTableParsesWithFullRows) {
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(kData)) {
        if (e.path().extension() != ".csv") continue;
        ++files;
        std::string name = e.path().filename().string();
        Csv c = table(name);
        EXPECT_TRUE(c.getErrorMessage().empty()) << name << ": " << c.getErrorMessage();
        // A header and at least one data row. This also catches a file that could not be read,
        // which would parse as an empty table without an error.
        ASSERT_GE(c.getRowCount(), 2u) << name;
        for (unsigned r = 1; r < c.getRowCount(); ++r)
            EXPECT_EQ(c[r].size(), c.getHeader().size()) << name << " row " << r;
        std::string raw = eng::FileUtils::getInstance()->getStringFromFile(kData + name);
        // Checked on the raw bytes because the parser accepts a last row without a line end. Rows
        // appended to such a file would run into that last row.
        EXPECT_TRUE(raw.size() >= 2 && raw.substr(raw.size() - 2) == "\r\n") << name << " must end in CR LF";
    }
    // 13 general tables plus 26 level scripts (0 to 25). Adding a table means raising this number.
    EXPECT_EQ(files, 13 + 26);
}

TEST_F(ShippedData, ElementCounts) {
    // Row counts include the header, so 13 rows are twelve cars.
    EXPECT_EQ(table("car.csv").getRowCount(), 13u);
    EXPECT_EQ(table("technology.csv").getRowCount(), 14u);
    EXPECT_EQ(table("money_shop.csv").getRowCount(), 5u);
    EXPECT_EQ(table("laser.csv").getRowCount(), 5u);
    EXPECT_EQ(idsOf("item.csv"), (std::set<int>{3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012}));
    std::set<int> obstacles;
    for (int id = 6001; id <= 6016; ++id) obstacles.insert(id);
    // Comparing whole sets catches an id that was added as well as one that was removed.
    EXPECT_EQ(idsOf("obstacle.csv"), obstacles);

    for (const char* name : {"achieve.csv", "achieve_reward.csv"}) {
        Csv c = table(name);
        EXPECT_EQ(c.getRowCount(), 6u) << name;
        EXPECT_EQ(c.getHeader().size(), 10u) << name; // nine steps
    }
    Csv targets = table("achieve.csv"), rewards = table("achieve_reward.csv");
    for (unsigned r = 1; r <= 5; ++r) {
        // Starting from 0 makes the first target at least 1, so no shipped achievement is complete
        // before the player has done anything.
        int last = 0;
        for (unsigned s = 1; s <= 9; ++s) {
            int t = Csv::toInt(targets[r][s]);
            EXPECT_GT(t, last) << "achievement " << r << " step " << s << " must raise the target";
            last = t;
            std::vector<int> pair = ints(rewards[r][s]);
            EXPECT_EQ(pair.size(), 2u) << "reward " << r << "/" << s << " is coins|diamonds";
        }
    }

    // Lottery: twelve positions; the weights pass 100 and every position can be drawn
    // (position k wins the draws from S(k-1) to S(k)-1 out of 1..100).
    Csv lot = table("lottery.csv");
    ASSERT_EQ(lot.getRowCount(), 13u);
    int sum = 0, before = 0;
    for (unsigned r = 1; r <= 12; ++r) {
        int kind = Csv::toInt(lot[r][1]);
        EXPECT_TRUE(kind == 3001 || kind == 3004) << "position " << r;
        EXPECT_GT(Csv::toInt(lot[r][2]), 0);
        before = sum;
        sum += Csv::toInt(lot[r][3]);
        // With weights 10 and 20, position 1 wins draws 1 to 9 and position 2 wins 10 to 29. A
        // weight of 0 after them gives lo = 30 and hi = 29, an empty range. Position 1 needs a
        // weight of at least 2, because draws start at 1 and a weight of 1 would give hi = 0.
        int lo = std::max(before, 1), hi = std::min(sum - 1, 100);
        EXPECT_LE(lo, hi) << "lottery position " << r << " can never be drawn";
    }
    // The last position wins draws up to sum - 1, so a sum of exactly 100 would leave draw 100
    // without a winner.
    EXPECT_GT(sum, 100);
}

TEST_F(ShippedData, BossesHaveTheListsTheirCodeSplits) {
    auto* b = BossDataManager::getInstance();
    std::set<int> bullets = idsOf("bullet.csv"), items = idsOf("item.csv");
    for (int id = 5001; id <= 5005; ++id) {
        std::vector<int> hp = ints(b->getBossHp(id));
        ASSERT_EQ(hp.size(), 5u) << id;
        // How many weapons each of the bosses 5001 to 5005 has. The hit point list is five entries
        // long for all of them, but only the entries of existing weapons must be above zero: boss
        // 5001 is checked on its first three.
        const int weapons[] = {3, 5, 4, 5, 5};
        for (int w = 0; w < weapons[id - 5001]; ++w) EXPECT_GT(hp[size_t(w)], 0) << id << " weapon " << w + 1;
        std::vector<int> skills = ints(b->getBossSkillId(id));
        EXPECT_GE(skills.size(), 5u) << id;
        std::set<int> used;
        // A skill entry packs two values: the last digit is the attack, 1 to 5, and the hundreds
        // and above are the wait. 203 means attack 3 with a wait of 2, while 53 would have a wait
        // of 0 and fail.
        for (int n : skills) {
            EXPECT_GE(n % 10, 1) << id;
            EXPECT_LE(n % 10, 5) << id;
            EXPECT_GE(n / 100, 1) << id << ": a skill needs a wait";
            used.insert(n % 10);
        }
        // The digits were held to 1 to 5 above, so five different ones means that each attack
        // occurs.
        EXPECT_EQ(used.size(), 5u) << id << " should use all five of its attacks";
        std::vector<int> atk = ints(b->getBossAtk(id));
        EXPECT_EQ(atk.size(), 5u) << id;
        for (int a : atk) EXPECT_GT(a, 0) << id;
        EXPECT_TRUE(items.count(b->getBossDropInfo1(id).first)) << id;
        EXPECT_TRUE(items.count(b->getBossDropInfo2(id).first)) << id;
    }
    // The little bosses have shorter lists than the chapter bosses: one hit point value, three
    // attack values and three bullets, and six skill entries.
    for (int id = 4001; id <= 4005; ++id) {
        EXPECT_EQ(ints(b->getBossSkillId(id)).size(), 6u) << id;
        EXPECT_EQ(ints(b->getBossAtk(id)).size(), 3u) << id;
        std::vector<int> bl = ints(b->getBulletId(id));
        ASSERT_EQ(bl.size(), 3u) << id;
        for (int x : bl) EXPECT_TRUE(bullets.count(x)) << id << " bullet " << x;
        EXPECT_EQ(ints(b->getBossHp(id)).size(), 1u) << id;
        EXPECT_GT(Csv::toInt(b->getBossHp(id)), 0) << id;
        EXPECT_TRUE(items.count(b->getBossDropInfo1(id).first)) << id;
    }
}

TEST_F(ShippedData, EveryBulletAShooterUsesExists) {
    std::set<int> bullets = idsOf("bullet.csv");
    // Player and boss bullet ids are written out here instead of being read from a table, so a new
    // one must be added by hand to be covered.
    for (int id : {1, 2, 3, 4, 5, 31}) EXPECT_TRUE(bullets.count(id)) << "player bullet " << id;
    for (int id = 15; id <= 29; ++id) EXPECT_TRUE(bullets.count(id)) << "boss bullet " << id;
    auto* e = EnemyDataManager::getInstance();
    for (int id : e->getIds()) EXPECT_TRUE(bullets.count(e->getBulletId(id))) << "enemy " << id;
}

TEST_F(ShippedData, EnemiesAreComplete) {
    auto* e = EnemyDataManager::getInstance();
    std::set<int> items = idsOf("item.csv");
    // Collects the special kinds found among the enemies. Only the number of keys matters, and it
    // is compared at the end, so a kind that vanishes from the table fails the test even though no
    // single row is wrong.
    std::map<std::string, bool> kinds;
    for (int id : e->getIds()) {
        EXPECT_GT(e->getEnemyHp(id), 0) << id;
        EXPECT_GT(e->getWidth(id), 0) << id;
        EXPECT_GT(e->getHeight(id), 0) << id;
        EXPECT_TRUE(items.count(e->getDropId(id))) << "enemy " << id << " drops " << e->getDropId(id);
        int skin = e->getSkinId(id);
        // An enemy shoots if its id is in the twin range (3001 to 3010) or the turret range (3011
        // to 3020), or if it has skin 309. Only these need a cooldown and a shoot interval.
        bool shoots = (id >= 3001 && id <= 3020) || skin == 309;
        if (shoots) {
            EXPECT_GT(e->getShootCD(id), 0) << id;
            EXPECT_GT(e->getEnemyShootInterval(id), 0.0f) << id;
        }
        if (id >= 3001 && id <= 3010) {
            EXPECT_GT(e->getEnemyGunId(id), 0) << id << " needs a gun row";
            kinds["twin"] = true;
        }
        if (id >= 3011 && id <= 3020) kinds["turret"] = true;
        if (skin == 309) {
            // Its own gun placement is only used outside the twin and turret id ranges.
            EXPECT_FALSE(id >= 3001 && id <= 3020) << id;
            kinds["heavy"] = true;
        }
        if (id == 2010) kinds["police"] = true;
        if (skin == 303) {
            // Fails if a row with the missile skin is given an id from the shooting range.
            EXPECT_FALSE(shoots) << "a missile shows no gun";
            EXPECT_EQ(e->getEnemyScore(id), 0) << "a missile cannot be shot, so it must not count in the score on offer";
            kinds["missile"] = true;
        }
        if (skin == 306) kinds["tanker"] = true;
        // Skins 304 to 307 each add their own key, and 306 counts as the tanker as well.
        if (skin >= 304 && skin <= 307) kinds["lit" + std::to_string(skin)] = true;
        if (skin == 302) {
            EXPECT_LE(e->getDropId(id), 3003) << "money car drops coins";
            kinds["money"] = true;
        }
    }
    // Twin, turret, heavy, police, missile, tanker and money, plus the four lit skins, make 11.
    EXPECT_EQ(kinds.size(), 11u);
    EXPECT_EQ(e->getGunRowCount(), 10u);
}

// Works in both directions. Every id in a script must exist in its table, and the ids collected on
// the way must in the end equal the full tables, so an enemy, obstacle or boss that no level uses
// fails too.
TEST_F(ShippedData, ScriptsReferToExistingThings) {
    auto* e = EnemyDataManager::getInstance();
    std::set<int> bosses = idsOf("boss.csv"), obstacles = idsOf("obstacle.csv"), items = idsOf("item.csv");
    std::set<int> seenEnemies, seenObstacles, seenDecorations, seenLittle, seenBoss;
    for (const Script& s : scripts()) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        // The boss checks at the end of the loop call back() on the lanes, which needs at least
        // one row.
        ASSERT_FALSE(s.lanes.empty());
        Csv c = table("levelData_" + std::to_string(s.level) + ".csv");
        // The header's third cell holds the three rating thresholds. 50|50|95 passes; 50|95|95
        // fails, because the last must be above the second.
        std::vector<int> rating = ints(c.getHeader().at(2));
        ASSERT_EQ(rating.size(), 3u);
        EXPECT_TRUE(rating[0] <= rating[1] && rating[1] < rating[2] && rating[2] <= 95);
        for (size_t r = 0; r < s.lanes.size(); ++r) {
            if (r > 0) {
                // Rows may share a distance but never go back.
                EXPECT_GE(s.dist[r], s.dist[r - 1]) << "row " << r + 1;
            }
            bool hasEnemy = false;
            for (size_t k = 0; k < 6; ++k) {
                int v = s.lanes[r][k];
                if (v == 0) continue;
                if (k == 5) {
                    EXPECT_TRUE(isDecoration(v)) << "lane 5 is off screen: row " << r + 1;
                }
                if (isEnemy(v)) {
                    // A negative index means the manager has no such enemy.
                    EXPECT_GE(e->getEnemyIndex(v), 0) << "enemy " << v;
                    seenEnemies.insert(v);
                    hasEnemy = true;
                } else if (v >= 4001 && v <= 4999) {
                    EXPECT_TRUE(bosses.count(v)) << v;
                    seenLittle.insert(v);
                } else if (v >= 5001 && v <= 5999) {
                    EXPECT_TRUE(bosses.count(v)) << v;
                    seenBoss.insert(v);
                } else if (v >= 6001 && v <= 6999) {
                    EXPECT_TRUE(obstacles.count(v)) << v;
                    seenObstacles.insert(v);
                } else if (isDecoration(v)) {
                    // Decorations come in two series with the same twelve types: 10007 and 20007
                    // are both type 7. 10013 would be type 13 and fail.
                    int t = v >= 20000 ? v - 20000 : v - 10000;
                    EXPECT_TRUE(t >= 1 && t <= 12) << "decoration " << v;
                    seenDecorations.insert(t);
                } else {
                    // Catches the gaps between the ranges, such as 4000 or 7000 to 10000, and
                    // negative values.
                    ADD_FAILURE() << "lane value " << v << " spawns nothing";
                }
            }
            if (s.drops[r] != 0) {
                EXPECT_TRUE(items.count(s.drops[r])) << "drop " << s.drops[r];
                EXPECT_TRUE(hasEnemy) << "row " << r + 1 << " has a special drop but no enemy to carry it";
            }
        }
        // Every fifth level ends with its chapter's boss; the third has the little boss.
        if (s.level > 0 && s.level % 5 == 0) {
            // The boss stands in lane 2 of the last row: level 10 needs 5002. Level 0 is left out
            // because 0 % 5 is also 0.
            EXPECT_EQ(s.lanes.back()[2], 5000 + s.level / 5) << "boss level";
        }
        if (s.level > 0 && s.level % 5 == 3) {
            // Levels 3, 8, 13, 18 and 23 need 4001 to 4005: level 8 gives (8 + 2) / 5 = 2.
            EXPECT_EQ(s.lanes.back()[2], 4000 + (s.level + 2) / 5);
        }
    }
    std::set<int> allEnemies(e->getIds().begin(), e->getIds().end());
    EXPECT_EQ(seenEnemies, allEnemies);
    EXPECT_EQ(seenObstacles, obstacles);
    EXPECT_EQ(seenDecorations.size(), 12u);
    EXPECT_EQ(seenLittle, (std::set<int>{4001, 4002, 4003, 4004, 4005}));
    EXPECT_EQ(seenBoss, (std::set<int>{5001, 5002, 5003, 5004, 5005}));
}

TEST_F(ShippedData, ChaptersGetHarder) {
    // Sum of enemy hit points (table hp + row extra) per chapter must grow.
    auto* e = EnemyDataManager::getInstance();
    // Indexed by chapter number 1 to 5, with slot 0 unused. (lv - 1) / 5 + 1 puts level 5 in
    // chapter 1 and level 6 in chapter 2.
    double chapter[6] = {};
    for (int lv = 1; lv <= 25; ++lv) {
        Csv c = table("levelData_" + std::to_string(lv) + ".csv");
        for (unsigned r = 1; r < c.getRowCount(); ++r)
            for (unsigned k = 1; k <= 6; ++k)
                if (int v = Csv::toInt(c[r][k]); isEnemy(v)) chapter[(lv - 1) / 5 + 1] += e->getEnemyHp(v) + Csv::toInt(c[r][7]);
    }
    // Growth alone is not enough: after a chapter of 10000 hit points the next needs more than
    // 12000.
    for (int ch = 2; ch <= 5; ++ch) EXPECT_GT(chapter[ch], chapter[ch - 1] * 1.2) << "chapter " << ch;
}

TEST_F(ShippedData, NewPlayerCanAffordTheTutorialUpgrade) {
    // The upgrade guide presses armour's upgrade with whatever the player holds: at worst
    // the 100 coins of a new profile.
    Csv t = table("technology.csv");
    EXPECT_LE(Csv::toInt(t[10][2]), 100) << "armour step 0 price";
    EXPECT_EQ(Csv::toInt(t[10][1]), 0);
    EXPECT_EQ(Csv::toInt(t[11][1]), 0);
    // Cars: ids in order, the first free and owned from the start, prices rising.
    auto* r = RoleDataManager::getInstance();
    ASSERT_EQ(r->getCarCount(), 12u);
    EXPECT_EQ(r->getRoleCarPrice(1001), 0);
    for (int id = 1002; id <= 1012; ++id) {
        // Prices must rise strictly, while neighbouring cars may share an unlock level. No unlock
        // level may pass 25, the last level with a script.
        EXPECT_GT(r->getRoleCarPrice(id), r->getRoleCarPrice(id - 1)) << id;
        EXPECT_GE(r->getRoleCarUnlockLv(id), r->getRoleCarUnlockLv(id - 1)) << id;
        EXPECT_LE(r->getRoleCarUnlockLv(id), 25) << id;
    }
}

TEST_F(ShippedData, StringTableHoldsEveryKeyTheGameUses) {
    eng::PlistResult p = eng::parsePlist(eng::FileUtils::getInstance()->getStringFromFile(kData + "string.xml"));
    // Stops here if the file does not parse, since everything below reads the root map.
    ASSERT_TRUE(p.ok) << p.error;
    const eng::ValueMap& m = p.root.asValueMap();
    // key -> number of %d the caller fills in
    std::map<std::string, int> keys = {{"equ_unlock_str", 1}, {"car_attr", 1},      {"tip_str_[1]", 2},
                                       {"tip_str_[5]", 0},    {"tip_str_[6]", 0},   {"tip_str_[11]", 0},
                                       {"tip_str_[12]", 0},   {"tip_str_[13]", 0},  {"tip_str_[14]", 1}};
    for (int i = 1; i <= 5; ++i) keys["achieve_des_[" + std::to_string(i) + "]"] = 1;
    // Of the equipment descriptions, only that of 2003 takes a number.
    for (int id = 2001; id <= 2012; ++id) keys["equ_des_[" + std::to_string(id) + "]"] = id == 2003 ? 1 : 0;
    for (int i = 1; i <= 11; ++i) keys["guide_str_[" + std::to_string(i) + "]"] = 0;
    for (int i = 1; i <= 4; ++i) keys["money_des_[" + std::to_string(i) + "]"] = 0;
    for (int i = 1; i <= 12; ++i) keys["car_name_[" + std::to_string(i) + "]"] = 0;
    for (const auto& [key, want] : keys) {
        auto it = m.find(key);
        ASSERT_NE(it, m.end()) << key;
        std::string text = it->second.asString();
        EXPECT_FALSE(text.empty()) << key;
        // Count placeholders; only %d and %% may appear, so a caller's printf stays safe.
        int placeholders = 0;
        // The loop stops one short of the end so that text[i + 1] exists. %% is skipped as a pair,
        // so in 5%%d the second percent sign is not taken as the start of a %d.
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '%') continue;
            if (text[i + 1] == '%') { ++i; continue; }
            EXPECT_EQ(text[i + 1], 'd') << key;
            ++placeholders;
        }
        // The loop never looks at a final percent sign as the start of a placeholder, so a text
        // like "50%" is caught here, while one ending in %% passes.
        if (!text.empty() && text.back() == '%' && (text.size() < 2 || text[text.size() - 2] != '%'))
            ADD_FAILURE() << key << " ends in a lone %";
        EXPECT_EQ(placeholders, want) << key << ": \"" << text << "\"";
    }
}

TEST_F(ShippedData, NewPlayerOutgunsTheFirstBattles) {
    // Car 1001 with the starting main weapon fires one bullet every 0.11 s. Over the time
    // the road takes to run a script, that must be well above the hit points on offer, or
    // a new player cannot clear the tutorial and level 1 (both are played without upgrades).
    // Bosses wait for the car, so for them the fight's length counts instead.
    auto* e = EnemyDataManager::getInstance();
    Csv tec = table("technology.csv");
    // Damage per second of one bullet stream. A summed attack of 11 would give 11 / 0.11 = 100.
    double dps = (RoleDataManager::getInstance()->getRoleCarAttack(1001) + Csv::toInt(tec[11][13])) / 0.11;
    for (int lv : {0, 1}) {
        Csv c = table("levelData_" + std::to_string(lv) + ".csv");
        double hp = 0, speed = 500, seconds = 0, lastDist = 0;
        for (unsigned r = 1; r < c.getRowCount(); ++r) {
            double d = Csv::toFloat(c[r][0]) * 100;
            // The stretch up to this row is driven at the speed set before it, so the time is
            // added before column 10 is read. With rows at distance 10 and 20 and a starting speed
            // of 500, the first stretch is 1000 / 500 = 2 s; if the first row sets 8, the second
            // takes 1000 / 800 = 1.25 s.
            seconds += (d - lastDist) / speed;
            lastDist = d;
            // 0 keeps the current speed.
            if (int s = Csv::toInt(c[r][10]); s != 0) speed = 100.0 * s;
            for (unsigned k = 1; k <= 6; ++k) {
                int v = Csv::toInt(c[r][k]);
                // The extra hit points of column 7 count once for each enemy in the row.
                if (isEnemy(v)) hp += e->getEnemyHp(v) + Csv::toInt(c[r][7]);
                // A boss stays until it is beaten, so it is measured in time, not road.
                if (v >= 4001 && v <= 4999) {
                    EXPECT_LT(Csv::toInt(BossDataManager::getInstance()->getBossHp(v)) / dps, 30.0) << v;
                }
            }
        }
        // Asks for half as much damage again as there are hit points: 20 s of road at 100 damage
        // per second covers at most about 1333.
        EXPECT_GT(dps * seconds, 1.5 * hp) << "level " << lv << ": " << seconds << " s of road for " << hp << " hp";
    }
}
