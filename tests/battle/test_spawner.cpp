// The level script: reading, the one-row-per-frame step, what each lane places, road speeds,
// the challenge chain, the tutorial script and damaged scripts.
#include "FlowFixture.h"

#include "common/Notifications.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/FightLayer.h"
#include "engine/NotificationCenter.h"
#include "gamedata/CSVParser.h"
#include "gamedata/LevelScript.h"
#include "ui/ScriptErrorLayer.h"

#include <climits>
#include <set>

namespace {

// Records what the spawner decides instead of building battle objects.
struct RecordingSpawner : CreateEnemyCtr {
    // One decision of the spawner. Fields that a kind of object has no argument for stay 0, so
    // lane 0 on a boss or a decoration says nothing about its column.
    struct Call {
        std::string kind;
        int id, lane, dropLane, dropId, speed, extraHp;
    };
    std::vector<Call> calls;
    // The braces fill Call by position, so the order of its fields must match the order written
    // here.
    void createEnemy(int id, int lane, int dropLane, int dropId, int speed, int extraHp) override {
        calls.push_back({"enemy", id, lane, dropLane, dropId, speed, extraHp});
    }
    void createLittleBoss(int id) override { calls.push_back({"littleBoss", id, 0, 0, 0, 0, 0}); }
    void createBoss(int id) override { calls.push_back({"boss", id, 0, 0, 0, 0, 0}); }
    void createObstacle(int id, int lane) override { calls.push_back({"obstacle", id, lane, 0, 0, 0, 0}); }
    void createDecorate(int v) override { calls.push_back({"decorate", v, 0, 0, 0, 0, 0}); }

    // Replaces the script that the constructor has already read for the current level, so a test
    // can supply its rows as text. The difficulty multiplies the extra hit points of each row.
    bool load(const std::string& text, int difficulty = 1) {
        CSVParser::Csv c;
        c.ParseText(text);
        return loadScript(c, difficulty, "test script");
    }
};

// Eleven columns: distance, six lanes, extra hit points, enemy speed, special drop and road speed.
// The third header field is not a name but holds the three rating thresholds in percent, split by
// '|'.
const char* const kHeader = "distance,lane_0,60|80|95,lane_2,lane_3,lane_4,lane_5,extra_hp,speed,drop,road";

} // namespace

using SpawnerTest = FlowTest;

TEST_F(SpawnerTest, HeaderThresholdsAndRowsAreRead) {
    RecordingSpawner s;
    // Read against the header, the first row has distance 12.5, the lanes 3001 to 0, extra hit
    // points 40, speed 150, drop 3004 and road speed 7.
    ASSERT_TRUE(s.load(csv({kHeader, "12.5,3001,0,6001,0,20003,0,40,150,3004,7", "20,0,0,0,0,0,0,0,0,0,0"}), 3));
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate1, 0.6f);
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate2, 0.8f);
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate3, 0.95f);
    ASSERT_EQ(s.getRowCount(), 2u);
    EXPECT_FLOAT_EQ(s.getDistances()[0], 12.5f);
    EXPECT_EQ(s.getLaneLists()[0], (std::vector<int>{3001, 0, 6001, 0, 20003, 0}));
    // Difficulty 3 triples the row's extra hit points when the file is read.
    EXPECT_EQ(s.getExtraHps()[0], 120);
    EXPECT_EQ(s.getEnemySpeeds()[0], 150);
    EXPECT_EQ(s.getSpecialDrops()[0], 3004);
    EXPECT_EQ(s.getRoadSpeeds()[0], 7);

    // A single threshold also fills the ones after it, so 70 alone gives 0.7 for the first and the
    // third.
    ASSERT_TRUE(s.load(csv({"a,b,70,c", "1,0,0,0,0,0,0,0,0,0,0"})));
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate1, 0.7f);
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate3, 0.7f);

}

TEST_F(SpawnerTest, ARowFiresInTheFirstFrameItsDistanceIsReachedOneRowPerFrame) {
    RecordingSpawner s;
    ASSERT_TRUE(s.load(csv({kHeader, "12.5,3001,0,0,0,0,0,0,0,0,0", "12.5,3002,0,0,0,0,0,0,0,0,0",
                            "30,3003,0,0,0,0,0,0,0,0,0"})));
    // Script distances are in units of 100 of moveDis: 12.5 is reached at 1250, so at 1249 nothing
    // may fire.
    g_GameInfo.moveDis = 1249;
    s.creatEnemy();
    EXPECT_TRUE(s.calls.empty());
    g_GameInfo.moveDis = 1250;
    s.creatEnemy();
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0].id, 3001);
    // Progress is the share of rows fired, in percent: one of three is 33.3.
    EXPECT_FLOAT_EQ(s.getTotalDis(), 100.f / 3);
    // The second row of the same distance waits for the next frame.
    s.creatEnemy();
    ASSERT_EQ(s.calls.size(), 2u);
    EXPECT_EQ(s.calls[1].id, 3002);
    // The third row needs 30 * 100 = 3000, and moveDis is still 1250, so this call fires nothing.
    s.creatEnemy();
    EXPECT_EQ(s.calls.size(), 2u);
    EXPECT_FALSE(s.isCreateOver());
    g_GameInfo.moveDis = 999999;
    // The first call fires the last row and the second finds nothing left to fire, so the count
    // stays at 3.
    s.creatEnemy();
    s.creatEnemy();
    EXPECT_EQ(s.calls.size(), 3u);
    EXPECT_TRUE(s.isCreateOver());
    EXPECT_FLOAT_EQ(s.getTotalDis(), 100.f);
}

TEST_F(SpawnerTest, LaneValuesPickWhatIsPlaced) {
    RecordingSpawner s;
    // The first row holds one value of each kind. The second holds values that fall between the
    // kinds, such as 4000, 9999 and 10000, of which only 20003 places anything.
    ASSERT_TRUE(s.load(csv({kHeader, "0,1001,3999,4001,5003,6002,10004,0,55,0,0", "0,20003,10000,4000,9999,0,7000,0,0,0,0"})));
    s.creatEnemy();
    s.creatEnemy();
    std::vector<std::string> got;
    for (auto& c : s.calls) got.push_back(c.kind + " " + std::to_string(c.id) + " lane " + std::to_string(c.lane));
    // Within a row the calls follow the lanes from left to right. 1001 and 3999 are enemies, 4001
    // a little boss, 5003 a boss, 6002 an obstacle, and 10004 and 20003 decorations.
    EXPECT_EQ(got, (std::vector<std::string>{"enemy 1001 lane 0", "enemy 3999 lane 1", "littleBoss 4001 lane 0",
                                             "boss 5003 lane 0", "obstacle 6002 lane 4", "decorate 10004 lane 0",
                                             "decorate 20003 lane 0"}));
    // The row's speed column reaches its enemies unchanged.
    EXPECT_EQ(s.calls[0].speed, 55);
}

TEST_F(SpawnerTest, TheSpecialDropGoesToOneEnemyOfTheRowOnly) {
    // Two enemies (lanes 1 and 4) and an obstacle (lane 2).
    const std::vector<int> lanes{0, 3001, 6001, 0, 2002, 10003};
    // The lane is drawn at random, so many seeds are tried. The set must equal {1, 4}: both
    // enemies get a turn, and the obstacle in lane 2 and the decoration in lane 5 never do.
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 64; ++seed) {
        eng::Random::seed(seed);
        seen.insert(CreateEnemyCtr::getChangeDropIdEnemyIndex(lanes, 3004));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 4}));
    // -1 stands for no lane, either because the row has no special drop or, as in the next check,
    // because it has no enemy to carry it.
    EXPECT_EQ(CreateEnemyCtr::getChangeDropIdEnemyIndex(lanes, 0), -1);
    EXPECT_EQ(CreateEnemyCtr::getChangeDropIdEnemyIndex({6001, 0, 0, 0, 0, 20001}, 3004), -1);

    RecordingSpawner s;
    ASSERT_TRUE(s.load(csv({kHeader, "0,0,3001,6001,0,2002,0,0,0,3004,0"})));
    s.creatEnemy();
    // The calls are the enemy in lane 1, the obstacle in lane 2 and the enemy in lane 4, so the
    // second enemy is calls[2].
    ASSERT_EQ(s.calls.size(), 3u);
    const int dropLane = s.calls[0].dropLane;
    EXPECT_TRUE(dropLane == 1 || dropLane == 4);
    EXPECT_EQ(s.calls[2].dropLane, dropLane) << "every enemy of the row is told the same lane";
    EXPECT_EQ(s.calls[0].dropId, 3004);
}

TEST_F(SpawnerTest, StoryRowsSetTheRoadSpeedThroughTheSprint) {
    RecordingSpawner s;
    ASSERT_TRUE(s.load(csv({kHeader, "0,0,0,0,0,0,0,0,0,0,7", "0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0,0,9"})));
    // The road column is in units of 100 of moveSpeed, so 7 orders a speed of 700.
    g_GameInfo.gameMode = 1;
    g_GameInfo.moveSpeed = 500;
    s.creatEnemy();
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 700);
    s.creatEnemy(); // 0 keeps the speed
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 700);
    // Starting the sprint multiplies the current speed by four, 700 to 2800. A row that fires
    // meanwhile must leave that alone and store its 9 * 100 in pendingSpeed.
    g_GameInfo.startSprint();
    s.creatEnemy();
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2800) << "the sprint keeps running";
    EXPECT_EQ(g_GameInfo.pendingSpeed, 900) << "and returns to the ordered speed";
}

TEST_F(SpawnerTest, ChallengeSpeedGrowsWithTheWholeRunAndStopsAt1800) {
    struct Case {
        int total;
        float speed;
    };
    // The speed is 1000 plus 10 for each full 1000 of totalMoveDis, up to 1800. 25400 has 25 full
    // thousands and gives 1250, 79999 has 79 and gives 1790, and 80000 is the first to reach the
    // limit.
    for (Case c : {Case{0, 1000}, Case{999, 1000}, Case{25400, 1250}, Case{79999, 1790}, Case{80000, 1800},
                   Case{250000, 1800}}) {
        RecordingSpawner s;
        ASSERT_TRUE(s.load(csv({kHeader, "0,0,0,0,0,0,0,0,0,0,9"})));
        g_GameInfo.gameMode = 2;
        // During a sprint the new speed would go to pendingSpeed instead of moveSpeed, so the flag
        // has to be off here.
        g_GameInfo.isSprint = false;
        g_GameInfo.totalMoveDis = c.total;
        s.creatEnemy();
        EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, c.speed) << "totalMoveDis " << c.total << " (row speed ignored)";
    }
    RecordingSpawner s;
    ASSERT_TRUE(s.load(csv({kHeader, "0,0,0,0,0,0,0,0,0,0,0"})));
    g_GameInfo.gameMode = 2;
    g_GameInfo.moveSpeed = 1000;
    // The same 25400 now has to arrive in pendingSpeed, since moveSpeed belongs to the sprint. The
    // row's road speed of 0 does not stop the challenge from setting it.
    g_GameInfo.startSprint();
    g_GameInfo.totalMoveDis = 25400;
    s.creatEnemy();
    EXPECT_EQ(g_GameInfo.pendingSpeed, 1250);
}

TEST_F(SpawnerTest, ChallengeChainsRandomOtherLevels) {
    passTutorial();
    g_GameInfo.gameMode = 2;
    g_GameInfo.curLevel = 7;
    RecordingSpawner s;
    EXPECT_EQ(s.getScriptName(), "data/levelData_7.csv");
    std::set<int> levels;
    // 24 levels can be drawn, 1 to 25 without the current 7. With even draws, 400 tries miss one
    // of them about once in a million runs.
    for (int i = 0; i < 400; ++i) {
        const int lv = s.getEndlessRandomLv();
        EXPECT_NE(lv, 7);
        levels.insert(lv);
    }
    EXPECT_EQ(levels.size(), 24u);
    EXPECT_EQ(*levels.begin(), 1);
    EXPECT_EQ(*levels.rbegin(), 25);

    // Far enough along the road for every row to be due, so the loop below ends after a few calls
    // per row at most.
    g_GameInfo.moveDis = 1e6;
    while (!s.isCreateOver()) s.creatEnemy();
    g_GameInfo.totalMoveDis = 45678;
    // Moves on to another level's script and starts it from the beginning: the row index and
    // moveDis return to 0. totalMoveDis is kept, because the challenge speed grows with the whole
    // run and not with one script.
    s.changeEndlessData();
    EXPECT_NE(g_GameInfo.curLevel, 7);
    EXPECT_EQ(s.getScriptName(), CreateEnemyCtr::scriptPath(g_GameInfo.curLevel));
    EXPECT_EQ(g_GameInfo.moveDis, 0);
    EXPECT_EQ(g_GameInfo.totalMoveDis, 45678);
    EXPECT_EQ(s.getRowIndex(), 0);
    EXPECT_GT(s.getRowCount(), 0u);
    EXPECT_FALSE(s.isCreateOver());
}

TEST_F(SpawnerTest, ANewPlayerPlaysTheTutorialScriptWhateverTheLevel) {
    g_GameInfo.curLevel = 9;
    {
        // The constructor picks the script, so the change made by passTutorial() shows only in a
        // spawner built after it.
        RecordingSpawner s;
        EXPECT_EQ(s.getScriptName(), "data/levelData_0.csv");
    }
    passTutorial();
    RecordingSpawner s;
    EXPECT_EQ(s.getScriptName(), "data/levelData_9.csv");
}

TEST_F(SpawnerTest, EveryShippedScriptReads) {
    passTutorial();
    for (int lv = 0; lv <= 25; ++lv) {
        // Must be set before the spawner is built, as the constructor reads the script of the
        // current level and takes the rating thresholds from its header.
        g_GameInfo.curLevel = lv;
        RecordingSpawner s;
        if (lv == 0) continue; // read above for a new player
        EXPECT_FALSE(s.isScriptBroken()) << s.getScriptError();
        EXPECT_GT(s.getRowCount(), 5u) << lv;
        EXPECT_GT(g_GameInfo.ratingRate3, g_GameInfo.ratingRate2) << lv;
    }
}

TEST_F(SpawnerTest, DamagedScriptsAreNeverPlayed) {
    // The name shown when a check fails, the contents of the script file, and a piece of text that
    // the log must contain.
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // Row numbers in the messages start at 1 with the first row after the header, so the 10 fields
    // of the second data row are reported as row 2. In the syntax error a quote is opened and
    // never closed.
    const std::vector<Case> cases = {
        {"short row", csv({kHeader, "1,3001,0,0,0,0,0,0,0,0,0", "2,3001,0,0,0,0,0,0,0,0"}), "row 2 has 10 fields"},
        {"short header", csv({"distance,lane_0", "1,3001,0,0,0,0,0,0,0,0,0"}), "header has fewer than 3"},
        {"missing file", "", "is missing or empty"},
        {"syntax error", csv({kHeader, "1,\"3001,0,0,0,0,0,0,0,0,0"}), "data/levelData_4.csv"},
        // Nothing to play would count as won at once.
        {"only a header", csv({kHeader}), "has no spawn row"},
        {"only a header and empty rows", csv({kHeader, ",,,,,,,,,,"}), "has no spawn row"},
        {"LF line ends", std::string(kHeader) + "\n1,3001,0,0,0,0,0,0,0,0,0\n", "line ends are LF alone"},
        {"blank line inside", csv({kHeader, "1,3001,0,0,0,0,0,0,0,0,0"}) + "\r\n" + csv({"2,3001,0,0,0,0,0,0,0,0,0"}),
         "有空行"},
    };
    passTutorial();
    for (const Case& c : cases) {
        // Lines left by the previous case could otherwise satisfy this one's check.
        logLines.clear();
        // The missing case asks for a level that has no script at all.
        g_GameInfo.curLevel = c.text.empty() ? 44 : 4;
        // The file has to be in place before the spawner is built, because building it reads the
        // script.
        if (!c.text.empty()) writeAsset("data/levelData_4.csv", c.text);
        RecordingSpawner s;
        EXPECT_TRUE(s.isScriptBroken()) << c.what;
        EXPECT_TRUE(logMentions(c.logged)) << c.what << ": " << s.getScriptError();
        // Never over (that would be a win) and never firing.
        g_GameInfo.moveDis = 1e6;
        s.creatEnemy();
        EXPECT_TRUE(s.calls.empty()) << c.what;
        EXPECT_FALSE(s.isCreateOver()) << c.what;
        EXPECT_EQ(s.getRowCount(), 0u) << c.what;
    }
}

TEST_F(SpawnerTest, LineEndsAndEmptyRowsAfterTheLastRowAreNotRows) {
    passTutorial();
    g_GameInfo.curLevel = 4;
    const std::string rows = csv({kHeader, "1,3001,0,0,0,0,0,0,0,0,0", "2,3002,0,0,0,0,0,0,0,0,0"});
    // csv() ends each row with CR LF, so cutting one character leaves a lone CR and cutting two
    // leaves no line end. All of these are harmless after the last row, whereas a blank line
    // between rows makes the script broken.
    const std::vector<std::pair<const char*, std::string>> endings = {
        {"a blank line", rows + "\r\n"},
        {"two blank lines", rows + "\r\n\r\n"},
        {"a lone CR", rows.substr(0, rows.size() - 1)},
        {"no line end", rows.substr(0, rows.size() - 2)},
        {"rows of separators", rows + csv({",,,,,,,,,,", " ,,,,,,,,,,"})},
    };
    for (const auto& [what, text] : endings) {
        writeAsset("data/levelData_4.csv", text);
        RecordingSpawner s;
        EXPECT_FALSE(s.isScriptBroken()) << what << ": " << s.getScriptError();
        EXPECT_EQ(s.getRowCount(), 2u) << what;
    }
}

TEST_F(SpawnerTest, OutOfRangeFieldsAreClampedWithALogLine) {
    RecordingSpawner s;
    // Distance beyond a float, extra hit points that overflow when tripled, a runaway or
    // backwards road, a speed beyond reason and thresholds past 100 %.
    ASSERT_TRUE(s.load(csv({"d,l,-5|250|99,x", "1e999,3001,0,0,0,0,0,2147483647,99999999,0,2147483647",
                            "-7,3001,0,0,0,0,0,-40,-99999999,0,-3"}),
                       3));
    // Each threshold is clamped by itself to 0..1 and they are not sorted: -5, 250 and 99 become
    // 0, 1 and 0.99, so the second ends above the third.
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate1, 0.f);
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate2, 1.f);
    EXPECT_FLOAT_EQ(g_GameInfo.ratingRate3, 0.99f);
    EXPECT_EQ(s.getDistances(), (std::vector<float>{LevelScript::kMaxDistance, 0.f}));
    // The clamp comes before the difficulty is applied. 2147483647 is first cut to 10000000 and
    // then tripled to 30000000, which still fits an int.
    EXPECT_EQ(s.getExtraHps(), (std::vector<int>{3 * LevelScript::kMaxExtraHp, 0}));
    // Enemy speeds may be negative, so their limit applies on both sides, unlike the other
    // columns, which stop at 0.
    EXPECT_EQ(s.getEnemySpeeds(), (std::vector<int>{LevelScript::kMaxEnemySpeed, -LevelScript::kMaxEnemySpeed}));
    EXPECT_EQ(s.getRoadSpeeds(), (std::vector<int>{LevelScript::kMaxRoadSpeed, 0}));
    // In these messages rows count from 1 but columns from 0: extra hit points are column 7 and
    // the road speed is column 10.
    EXPECT_TRUE(logMentions("test script row 1 column 7: \"2147483647\" is outside 0..10000000"));
    EXPECT_TRUE(logMentions("test script row 2 column 10: \"-3\" is outside 0..50, set to 0"));

    // The far row still fires once the road gets there, and the script ends.
    g_GameInfo.moveDis = INT_MAX;
    s.creatEnemy();
    s.creatEnemy();
    EXPECT_TRUE(s.isCreateOver());
    EXPECT_EQ(s.calls.size(), 2u);
}

TEST_F(SpawnerTest, ADamagedScriptPutsUpTheWayBackToTheMenu) {
    passTutorial();
    g_GameInfo.curLevel = 4;
    writeAsset("data/levelData_4.csv", csv({kHeader, "1,3001,0,0"}));
    eng::Node* posted = nullptr;
    // The notification carries a plain Ref, so the cast both recovers the node and leaves posted
    // null for anything else.
    eng::NotificationCenter::getInstance()->addObserver(this, [&](eng::Ref* r) { posted = dynamic_cast<eng::Node*>(r); },
                                                        note::popLayer);
    {
        // A spawner on its own reads the broken script but posts nothing.
        RecordingSpawner s;
        EXPECT_EQ(posted, nullptr) << "shown only once there is a battle to stop";
    }
    // The battle reads the script as it is built, and the screen goes up at once.
    FightLayer* fight = FightLayer::getInstance();
    scene->addChild(fight);
    EXPECT_TRUE(fight->getSpawner()->isScriptBroken());
    auto* screen = dynamic_cast<ScriptErrorLayer*>(posted);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getDetail().find("row 1 has 4 fields"), std::string::npos);
    EXPECT_FALSE(screen->getMessage().empty());
    // The test takes the listener's part here and puts the posted screen into the scene itself.
    scene->addChild(screen);
    // Leaving for the menu changes the scene, so after one frame the fixture's scene must no
    // longer be the running one.
    screen->backToMenu();
    director()->step(1);
    EXPECT_NE(director()->getRunningScene(), scene);
}
