#pragma once
// The balance report's figures: one record per simulated battle, the CSV they are kept in, and
// the summary drawn from them (win rates, tries and time to clear, the economy, ratings) with
// the balance goals of assets/data/README.md checked against it.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

constexpr int kReportLevels = 25;
constexpr int kReportDifficulties = 3;
constexpr int kReportTechs = 12; ///< technologies 2001..2012

struct BattleRecord {
    int player = 0;
    uint32_t seed = 0;  ///< the battle's own seed (the shared generator is seeded with it)
    int battle = 0;     ///< the player's battle number, from 1; probes share the number before them
    std::string kind;   ///< "tutorial", "story" or "probe" (a what-if battle on a copy of the profile)
    int level = 0;
    int difficulty = 1;
    int car = 1001;
    std::array<int, kReportTechs> tech{}; ///< levels of 2001..2012 (-1 locked)
    std::string result; ///< "won", "lost", "timeout" (the frame cap ran out) or "broken" (script)
    int score = 0;
    int maxScore = 0;
    int rating = 0;     ///< 1..3 on a win, 0 otherwise
    int coins = 0;      ///< earned in the battle
    int diamonds = 0;
    int revives = 0;    ///< free revives taken
    int declined = 0;   ///< paid revives turned down
    double seconds = 0; ///< game time from the first touch to the end
    int kills = 0;
    int progress = 0;   ///< how far the script came, percent
    int hpLow = 100;    ///< the car's lowest hit points in the battle, percent of full (0: wrecked)
    int coinsHeld = 0;  ///< in the profile after the battle paid
    int diamondsHeld = 0;
    int nextUpgradePrice = 0; ///< price of the upgrade the player was saving for when it started
    int spentCoins = 0;       ///< on upgrades just before this battle
    int spentDiamonds = 0;    ///< on cars just before this battle
    /// What the car was touching when it was wrecked the last time: "obstacle", "ram" (an
    /// enemy car), "missile", "beam", "flame", "disc", "bullet" (nothing else: the shot is used
    /// up), or "none" when it never was.
    std::string killer = "none";

    bool won() const { return result == "won"; }
    /// How much the battle took out of the player: 1 for a loss, else the share of the car's
    /// hit points it came down by at its worst.
    double strain() const { return won() ? 1.0 - hpLow / 100.0 : 1.0; }
    bool campaign() const { return kind == "tutorial" || kind == "story"; }
    /// Sum of the unlocked technologies' levels: how much gear was bought.
    int gear() const;
};

std::string csvHeader();
std::string toCsv(const BattleRecord& r);
/// Reads one data row written by toCsv; false (and `error`) for anything else.
bool fromCsv(const std::string& line, BattleRecord& r, std::string& error);
/// Every data row of a CSV written with csvHeader(); false on a bad header or row.
bool readCsv(std::istream& in, std::vector<BattleRecord>& out, std::string& error);

/// What was asked of the campaign, and the goal thresholds.
struct ReportSetup {
    int players = 0;
    int levels = kReportLevels;     ///< levels the campaign goes up to
    int difficulty = 1;             ///< highest difficulty played
    int battleCap = 0;
    // Goals (assets/data/README.md says what they mean).
    double newPlayerWinRate = 0.9;  ///< the tutorial, and level 1 at the gear it leaves
    int fewTries = 3;
    double mostPlayers = 0.7;       ///< share that clears each level within fewTries
    double wallDrop = 0.25;         ///< a level's win rate may lie this far below its neighbours'
    double peakSlack = 0.02;        ///< a boss level's strain below its chapter's highest
    double harderWinRate = 0.5;     ///< difficulty 2 at the gear that cleared difficulty 1
};

struct LevelStats {
    int battles = 0, wins = 0;
    int reached = 0;         ///< players that played it
    int cleared = 0;
    int clearedInFew = 0;    ///< within ReportSetup::fewTries
    int firstTryWins = 0;
    double triesToClear = 0; ///< mean over the players that cleared it
    double coinsPerBattle = 0;
    double nextUpgradePrice = 0; ///< mean over its battles
    double gearAtClear = 0;      ///< mean gear of the winning battles that cleared it
    double strain = 0;           ///< mean BattleRecord::strain() of its battles
    std::array<int, 4> ratings{}; ///< count of first clears by rating (index 1..3)
    std::map<std::string, int> killers; ///< what wrecked the car in the battles lost
    double winRate() const { return battles ? double(wins) / battles : 0; }
};

struct ChapterStats {
    int reached = 0, cleared = 0;
    double medianBattles = 0, meanBattles = 0;
    double medianMinutes = 0, meanMinutes = 0;
};

struct ProbeStats {
    int battles = 0, wins = 0;
    double winRate() const { return battles ? double(wins) / battles : 0; }
};

struct GoalCheck {
    std::string name;
    bool checked = false; ///< the campaign had what the goal needs
    bool passed = false;
    std::string detail;
};

struct Summary {
    ReportSetup setup;
    int players = 0;
    int battles = 0, wins = 0, probes = 0;
    double gameMinutes = 0;
    long long coins = 0, diamonds = 0;
    int tutorialBattles = 0, tutorialWins = 0, tutorialFirstTry = 0;
    /// [difficulty][level], 1-based.
    std::array<std::array<LevelStats, kReportLevels + 1>, kReportDifficulties + 1> levels{};
    std::array<std::array<ChapterStats, 6>, kReportDifficulties + 1> chapters{};
    std::array<std::array<ProbeStats, kReportLevels + 1>, kReportDifficulties + 1> probeStats{};
    /// Players that cleared every level asked for on difficulty d.
    std::array<int, kReportDifficulties + 1> finished{};
    std::array<int, kReportDifficulties + 1> stallLevel{}; ///< most tries to clear, per difficulty
    std::array<std::array<int, 4>, kReportDifficulties + 1> ratings{}; ///< first clears by rating
    std::vector<GoalCheck> goals;
    bool allGoalsMet() const;
};

Summary summarize(const std::vector<BattleRecord>& records, const ReportSetup& setup);
void writeSummaryText(const Summary& s, std::ostream& out);
void writeSummaryJson(const Summary& s, std::ostream& out);
