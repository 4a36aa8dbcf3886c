// A reduced campaign through skarnwell-sim itself: two players (two seeds) up to level 2. Its
// table holds exactly the battles the players printed, its summary's win rates and totals are
// the printed battles' own, and the same seed writes the same table again.
#include "Report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The status is the wait status from pclose, where 0 means a normal exit with code 0. It stays -1
// if the program could not be started, so a check against 0 fails then too.
struct SimRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the simulator to its end and collects what it prints, without its error output. The extra
// switches follow the fixed ones, which is how a test can name --jobs a second time. The single
// quotes keep a path with spaces in one argument.
SimRun runSim(const fs::path& out, const std::string& extra = "") {
    const std::string cmd = std::string(SKARNWELL_SIM_EXE) + " --players 2 --levels 2 --seed 11 --jobs 2 --no-plots" +
                            " --log-battles --assets '" SKARNWELL_ASSETS "' --out '" + out.string() + "' " + extra +
                            " 2>/dev/null";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    // Reading goes on to the end of the output before pclose waits for the program. A line has to
    // fit into 1023 characters with its newline, or it would arrive as several entries.
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        r.lines.push_back(line);
    }
    r.status = pclose(p);
    return r;
}

/// key=value fields of a printed battle line.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> f;
    // Parsing starts after the first colon, or at the start of the line if there is none, since
    // npos + 1 wraps to 0. Words are split at spaces, so "battle: player=0 n=1" gives player 0 and
    // n 1. A field with nothing after its "=" is kept with an empty value.
    std::istringstream in(line.substr(line.find(':') + 1));
    for (std::string kv; in >> kv;) {
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) f[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return f;
}

// Identifies a battle in both the printed lines and the table. Player and number alone would not
// do, because a probe may share them with a campaign battle.
std::string key(const std::string& player, const std::string& n, const std::string& kind, const std::string& level,
                const std::string& difficulty) {
    return player + "/" + n + "/" + kind + "/" + level + "/" + difficulty;
}

class SimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Only the name is chosen here, and at random, so that test runs side by side do not write
        // into one another's folders.
        root = fs::temp_directory_path() / ("sk_sim_" + std::to_string(rd()));
    }
    void TearDown() override {
        std::error_code ec;
        // With the error code, a failed clean-up does not throw out of the fixture; a folder that
        // was never made is no error either.
        fs::remove_all(root, ec);
    }
    fs::path root;
};

} // namespace

TEST_F(SimProgram, TableAndSummaryAreWhatTheBattlesPrinted) {
    const SimRun run = runSim(root / "a");
    ASSERT_EQ(run.status, 0);
    std::map<std::string, std::map<std::string, std::string>> printed;
    for (const std::string& l : run.lines) {
        if (l.rfind("battle:", 0) != 0) continue;
        auto f = fields(l);
        // Two printed battles with the same key would leave one entry, and the row count below
        // would no longer agree.
        printed[key(f["player"], f["n"], f["kind"], f["level"], f["difficulty"])] = f;
    }
    std::ifstream in(root / "a" / "battles.csv");
    std::vector<BattleRecord> rows;
    std::string error;
    ASSERT_TRUE(readCsv(in, rows, error)) << error;
    ASSERT_EQ(rows.size(), printed.size());

    int battles = 0, wins = 0;
    long long coins = 0, diamonds = 0;
    std::map<int, std::pair<int, int>> perLevel; // level -> battles, wins (campaign battles)
    std::map<int, int> perPlayer;
    for (const BattleRecord& r : rows) {
        const auto it = printed.find(key(std::to_string(r.player), std::to_string(r.battle), r.kind, std::to_string(r.level),
                                         std::to_string(r.difficulty)));
        ASSERT_NE(it, printed.end()) << toCsv(r);
        const auto& f = it->second;
        EXPECT_EQ(f.at("result"), r.result);
        EXPECT_EQ(std::stoi(f.at("score")), r.score);
        EXPECT_EQ(std::stoi(f.at("max")), r.maxScore);
        EXPECT_EQ(std::stoi(f.at("rating")), r.rating);
        EXPECT_EQ(std::stoi(f.at("coins")), r.coins);
        EXPECT_EQ(std::stoi(f.at("diamonds")), r.diamonds);
        EXPECT_EQ(std::stoi(f.at("revives")), r.revives);
        EXPECT_EQ(std::stoi(f.at("car")), r.car);
        EXPECT_EQ(std::stoi(f.at("gear")), r.gear());
        EXPECT_EQ(std::stoul(f.at("seed")), r.seed);
        // Leaves room for a value rounded to two decimals, which is off by at most 0.005.
        EXPECT_NEAR(std::stod(f.at("seconds")), r.seconds, 0.006);
        EXPECT_EQ(f.at("killer"), r.killer);
        // Probes have their fields compared as well, but stay out of the totals the summary is
        // held against.
        if (r.kind == "probe") continue;
        ++perPlayer[r.player];
        ++battles;
        wins += r.won();
        coins += r.coins;
        diamonds += r.diamonds;
        ++perLevel[r.level].first;
        perLevel[r.level].second += r.won();
        EXPECT_EQ(r.won(), r.rating > 0) << "a win is rated, a loss is not";
    }
    // Both players began with the tutorial and went on to level 2.
    ASSERT_EQ(perPlayer.size(), 2u);
    EXPECT_TRUE(perLevel.count(1) && perLevel.count(2));

    nlohmann::json s = nlohmann::json::parse(std::ifstream(root / "a" / "summary.json"));
    EXPECT_EQ(s["players"], 2);
    EXPECT_EQ(s["battles"], battles);
    EXPECT_EQ(s["wins"], wins);
    EXPECT_EQ(s["coins"], coins);
    EXPECT_EQ(s["diamonds"], diamonds);
    EXPECT_EQ(s["probes"], int(rows.size()) - battles);
    int levelsSeen = 0;
    for (const auto& d : s["difficulties"]) {
        // The counts per level are not split by difficulty, so they are compared with the entries
        // of difficulty 1, where this campaign is played.
        if (d["difficulty"] != 1) continue;
        for (const auto& l : d["levels"]) {
            const int level = l["level"];
            // This must come before the lookups below: operator[] would add an unknown level with
            // zero battles, and the win rate would divide by it.
            ASSERT_TRUE(perLevel.count(level)) << level;
            EXPECT_EQ(l["battles"], perLevel[level].first);
            EXPECT_EQ(l["wins"], perLevel[level].second);
            EXPECT_NEAR(l["win_rate"].get<double>(), double(perLevel[level].second) / perLevel[level].first, 1e-3);
            ++levelsSeen;
        }
    }
    // The loop sees only levels the summary lists; this count catches one it leaves out.
    EXPECT_EQ(levelsSeen, int(perLevel.size()));
    EXPECT_EQ(s["goals"].size(), 5u);
    EXPECT_TRUE(fs::exists(root / "a" / "summary.txt"));
}

TEST_F(SimProgram, TheSameSeedWritesTheSameTable) {
    ASSERT_EQ(runSim(root / "a", "--no-probes").status, 0);
    // One job here against two above: the order of the rows must not depend on how the work is
    // shared out.
    ASSERT_EQ(runSim(root / "b", "--no-probes --jobs 1").status, 0);
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string a = slurp(root / "a" / "battles.csv");
    // More than three newlines means the header and at least three battles, so two empty tables
    // cannot pass as equal.
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 3);
    EXPECT_EQ(a, slurp(root / "b" / "battles.csv"));
}

TEST_F(SimProgram, RefusesBadSwitches) {
    // Two values out of range, a switch without its value and an unknown switch.
    for (const char* bad : {"--levels 0", "--difficulty 4", "--players", "--frobnicate"}) {
        const std::string cmd = std::string(SKARNWELL_SIM_EXE) + " " + bad + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status that has to be decoded. Asking for exactly 2 tells a
        // refusal from a crash, and from the shell's 127 for a program it cannot find.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
    }
}
