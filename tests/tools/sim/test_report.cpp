// The report's arithmetic on campaigns written out by hand, and its table's round trip.
#include "Report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Builds one finished battle from the few values a test cares about. The defaults describe an
// unrated, unpaid battle of 60 seconds on difficulty 1, and the seed follows from player and
// number: player 1's battle 2 gets 1002.
BattleRecord battle(int player, int n, const char* kind, int level, const char* result, int rating = 0, int coins = 0,
                    double seconds = 60, int difficulty = 1) {
    BattleRecord r;
    r.player = player;
    r.battle = n;
    r.seed = uint32_t(1000 * player + n);
    r.kind = kind;
    r.level = level;
    r.difficulty = difficulty;
    r.result = result;
    r.rating = rating;
    r.coins = coins;
    // Integer division, so the rest is lost in each battle: 150 coins give 1 diamond and 40 give
    // none.
    r.diamonds = coins / 100;
    r.seconds = seconds;
    r.tech.fill(-1);
    // Battle n therefore has a gear of 2n, since the slots left at -1 add nothing: battle 7 is
    // expected to have 14.
    r.tech[9] = r.tech[10] = n; // gear grows with every battle
    return r;
}

// Finds a goal by the start of its name, so a test need not repeat the full wording. The result
// refers into the summary, which must outlive it. On a miss the test is marked as failed and an
// empty static goal is returned, so the reference stays valid and the caller can go on.
const GoalCheck& goal(const Summary& s, const std::string& start) {
    for (const GoalCheck& g : s.goals)
        if (g.name.rfind(start, 0) == 0) return g;
    static GoalCheck none;
    ADD_FAILURE() << "no goal " << start;
    return none;
}

} // namespace

TEST(Report, TwoPlayersTwoLevels) {
    // Player 0 clears the tutorial at once and level 2 at the second try; player 1 does the
    // reverse. A probe carries the number of the campaign battle before it and must not count as a
    // battle of its own.
    const std::vector<BattleRecord> records = {
        battle(0, 1, "tutorial", 1, "won", 2, 150, 60),
        battle(0, 1, "probe", 1, "won", 1, 10, 50),
        battle(0, 2, "story", 2, "lost", 0, 40, 30),
        battle(0, 3, "story", 2, "won", 2, 200, 90),
        battle(1, 1, "tutorial", 1, "lost", 0, 20, 40),
        battle(1, 2, "tutorial", 1, "won", 1, 130, 60),
        battle(1, 2, "probe", 1, "lost", 0, 0, 20),
        battle(1, 3, "story", 2, "won", 3, 260, 80),
    };
    ReportSetup setup;
    setup.players = 2;
    setup.levels = 2;
    const Summary s = summarize(records, setup);

    EXPECT_EQ(s.players, 2);
    EXPECT_EQ(s.battles, 6);
    EXPECT_EQ(s.wins, 4);
    EXPECT_EQ(s.probes, 2);
    EXPECT_EQ(s.coins, 150 + 40 + 200 + 20 + 130 + 260) << "probes earn nothing for the campaign";
    // Diamonds are summed battle by battle: the six campaign battles give 6, although their 800
    // coins divided at once would give 8.
    EXPECT_EQ(s.diamonds, 1 + 0 + 2 + 0 + 1 + 2);
    EXPECT_NEAR(s.gameMinutes, (60 + 30 + 90 + 40 + 60 + 80) / 60.0, 1e-9);
    EXPECT_EQ(s.tutorialBattles, 3);
    EXPECT_EQ(s.tutorialWins, 2);
    // Only player 0 won battle 1; player 1 needed a second try.
    EXPECT_EQ(s.tutorialFirstTry, 1);

    // The tables are indexed by difficulty first and level second.
    const LevelStats& l1 = s.levels[1][1];
    EXPECT_EQ(l1.battles, 3);
    EXPECT_EQ(l1.wins, 2);
    EXPECT_NEAR(l1.winRate(), 2.0 / 3, 1e-9);
    EXPECT_EQ(l1.reached, 2);
    EXPECT_EQ(l1.cleared, 2);
    EXPECT_EQ(l1.clearedInFew, 2);
    EXPECT_EQ(l1.firstTryWins, 1);
    // One try for player 0 and two for player 1 average 1.5.
    EXPECT_NEAR(l1.triesToClear, 1.5, 1e-9);
    EXPECT_NEAR(l1.coinsPerBattle, (150 + 20 + 130) / 3.0, 1e-9);
    // Player 0 cleared it in battle 1 with gear 2, player 1 in battle 2 with gear 4, so the mean
    // is 3; the lost battle of player 1 is left out.
    EXPECT_NEAR(l1.gearAtClear, (2 * 1 + 2 * 2) / 2.0, 1e-9) << "gear of the battles that cleared it";
    const LevelStats& l2 = s.levels[1][2];
    EXPECT_EQ(l2.battles, 3);
    EXPECT_EQ(l2.wins, 2);
    EXPECT_NEAR(l2.triesToClear, 1.5, 1e-9);
    EXPECT_EQ(l2.ratings[2], 1);
    EXPECT_EQ(l2.ratings[3], 1);
    // The four clears were rated 2 and 2 for player 0, 1 and 3 for player 1; the probe that was
    // won with rating 1 would make it five.
    EXPECT_EQ(s.ratings[1][1] + s.ratings[1][2] + s.ratings[1][3], 4) << "one rating per first clear";
    EXPECT_EQ(s.finished[1], 2);

    // Chapter 1 ends at level 2 in a campaign of two levels: 3 battles each.
    const ChapterStats& c1 = s.chapters[1][1];
    EXPECT_EQ(c1.reached, 2);
    EXPECT_EQ(c1.cleared, 2);
    EXPECT_DOUBLE_EQ(c1.medianBattles, 3);
    // Each player spent 180 seconds, so both halves are 3 minutes; the median of two values is
    // their mean.
    EXPECT_NEAR(c1.medianMinutes, ((60 + 30 + 90) / 60.0 + (40 + 60 + 80) / 60.0) / 2, 1e-9);

    EXPECT_EQ(s.probeStats[1][1].battles, 2);
    EXPECT_EQ(s.probeStats[1][1].wins, 1);
    // Half the players lost the tutorial once, and level 1 after it was won half the time.
    EXPECT_FALSE(goal(s, "a new player").passed);
    EXPECT_TRUE(goal(s, "every level").passed);
    EXPECT_FALSE(s.allGoalsMet());
}

TEST(Report, WallsStallsAndBossPeaks) {
    // Five levels, ten players: every level won at the first try, except level 3 (a wall: four
    // tries each) and the boss of level 5, which takes two.
    std::vector<BattleRecord> records;
    // Each player fights nine battles: one each on levels 1, 2 and 4, four on level 3 and two on
    // level 5.
    for (int p = 0; p < 10; ++p) {
        int n = 0;
        records.push_back(battle(p, ++n, "tutorial", 1, "won", 3));
        records.push_back(battle(p, ++n, "story", 2, "won", 3));
        for (int i = 0; i < 3; ++i) records.push_back(battle(p, ++n, "story", 3, "lost"));
        records.push_back(battle(p, ++n, "story", 3, "won", 1));
        records.push_back(battle(p, ++n, "story", 4, "won", 2));
        records.push_back(battle(p, ++n, "story", 5, "lost"));
        records.push_back(battle(p, ++n, "story", 5, "won", 2));
    }
    ReportSetup setup;
    setup.players = 10;
    setup.levels = 5;
    const Summary s = summarize(records, setup);
    EXPECT_EQ(s.stallLevel[1], 3);
    // Ten wins in forty battles.
    EXPECT_NEAR(s.levels[1][3].winRate(), 0.25, 1e-9);
    // A clear at the fourth try no longer counts as one in few tries, while the test above still
    // counts a clear at the second.
    EXPECT_EQ(s.levels[1][3].clearedInFew, 0);
    EXPECT_DOUBLE_EQ(s.chapters[1][1].medianBattles, 9);

    const GoalCheck& few = goal(s, "every level");
    EXPECT_FALSE(few.passed);
    // The space before the 3 keeps the match from starting inside a longer number.
    EXPECT_NE(few.detail.find(" 3 (0%)"), std::string::npos) << few.detail;
    const GoalCheck& wall = goal(s, "no level");
    EXPECT_FALSE(wall.passed);
    EXPECT_NE(wall.detail.find(" 3 ("), std::string::npos) << wall.detail;
    // The boss (50%) is not the chapter's peak: level 3 (25%) is harder.
    const GoalCheck& peak = goal(s, "bosses");
    EXPECT_TRUE(peak.checked);
    EXPECT_FALSE(peak.passed);
    EXPECT_NE(peak.detail.find(" 5 (50%"), std::string::npos) << peak.detail;
    // Without probes the harder difficulties cannot be judged.
    EXPECT_FALSE(goal(s, "difficulties").checked);
}

TEST(Report, PeaksTellApartLevelsThatAreAllWon) {
    // Every level won at the first try; the boss leaves the car lowest, unless level 4 does.
    auto campaign = [](int bossLow, int level4Low) {
        std::vector<BattleRecord> records;
        for (int p = 0; p < 4; ++p) {
            records.push_back(battle(p, 1, "tutorial", 1, "won", 3));
            for (int l = 2; l <= 5; ++l) {
                BattleRecord r = battle(p, l, "story", l, "won", 2);
                r.hpLow = l == 5 ? bossLow : l == 4 ? level4Low : 90;
                records.push_back(r);
            }
        }
        ReportSetup setup;
        setup.players = 4;
        setup.levels = 5;
        return summarize(records, setup);
    };
    const Summary fine = campaign(40, 70);
    // Strain is the share of health lost at the lowest point: a low of 40 gives 0.6, and a low of
    // 70 gives 0.3.
    EXPECT_NEAR(fine.levels[1][5].strain, 0.6, 1e-9);
    EXPECT_NEAR(fine.levels[1][4].strain, 0.3, 1e-9);
    EXPECT_TRUE(goal(fine, "bosses").passed) << goal(fine, "bosses").detail;
    // With the two lows swapped, level 4 is strained by 60% and the boss by only 30%, so the goal
    // must fail and name level 4.
    const Summary flat = campaign(70, 40);
    EXPECT_FALSE(goal(flat, "bosses").passed);
    EXPECT_NE(goal(flat, "bosses").detail.find("level 4 60%"), std::string::npos) << goal(flat, "bosses").detail;
}

TEST(Report, HarderDifficultiesFromProbes) {
    std::vector<BattleRecord> records = {battle(0, 1, "tutorial", 1, "won", 3)};
    // Four probes on each harder difficulty: one of four won on 2, none on 3.
    for (int i = 0; i < 4; ++i) {
        records.push_back(battle(0, 1, "probe", 1, i == 0 ? "won" : "lost", 0, 0, 30, 2));
        records.push_back(battle(0, 1, "probe", 1, "lost", 0, 0, 30, 3));
    }
    ReportSetup setup;
    setup.players = 1;
    setup.levels = 1;
    const Summary s = summarize(records, setup); // the goal found is a part of it
    const GoalCheck& harder = goal(s, "difficulties");
    EXPECT_TRUE(harder.checked);
    EXPECT_TRUE(harder.passed) << harder.detail; // 25% on 2, 0% on 3
    // Two more wins bring difficulty 3 to 2 of 6, about 33%, above the 25% of difficulty 2, so the
    // expected order is broken.
    records.push_back(battle(0, 1, "probe", 1, "won", 0, 0, 30, 3));
    records.push_back(battle(0, 1, "probe", 1, "won", 0, 0, 30, 3));
    EXPECT_FALSE(goal(summarize(records, setup), "difficulties").passed) << "3 won more often than 2";
}

TEST(Report, TableRoundTripAndRefusals) {
    // The numbers mostly differ from one another, so that two columns swapped while reading would
    // show up in the comparison.
    BattleRecord r = battle(3, 7, "story", 12, "won", 2, 345, 83.25, 2);
    r.score = 410;
    r.maxScore = 520;
    r.revives = 1;
    r.declined = 2;
    r.kills = 33;
    r.progress = 100;
    r.hpLow = 37;
    r.coinsHeld = 1200;
    r.diamondsHeld = 45;
    r.nextUpgradePrice = 800;
    r.spentCoins = 300;
    r.spentDiamonds = 60;
    r.car = 1004;
    std::stringstream table;
    table << csvHeader() << "\n" << toCsv(r) << "\n";
    std::vector<BattleRecord> back;
    std::string error;
    ASSERT_TRUE(readCsv(table, back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    // Records are compared as written rows, so this covers just the fields that toCsv() writes.
    EXPECT_EQ(toCsv(back[0]), toCsv(r));
    // Gear is 7 + 7 from the two raised technologies, which shows that their levels came back too.
    EXPECT_EQ(back[0].gear(), 14);

    // Each bad row is this valid one with a single change, so a refusal can be put down to that
    // change. Cutting at the last comma drops exactly one field, and searching for 410 with its
    // commas hits the whole score field and not part of another number.
    const std::string good = toCsv(r);
    struct Bad {
        const char* what;
        std::string row;
    } bad[] = {
        {"a field short", good.substr(0, good.rfind(','))},
        {"a kind nobody writes", [&] { std::string s = good; s.replace(s.find("story"), 5, "sneak"); return s; }()},
        {"a level beyond 25", [&] { BattleRecord x = r; x.level = 26; return toCsv(x); }()},
        {"a number that is not one", [&] { std::string s = good; s.replace(s.find(",410,"), 5, ",4x0,"); return s; }()},
    };
    for (const Bad& b : bad) {
        BattleRecord out;
        std::string why;
        EXPECT_FALSE(fromCsv(b.row, out, why)) << b.what;
        // A refusal must also give its reason.
        EXPECT_FALSE(why.empty()) << b.what;
    }
    std::stringstream wrongHeader("player,seed\n1,2\n");
    EXPECT_FALSE(readCsv(wrongHeader, back, error));
}
