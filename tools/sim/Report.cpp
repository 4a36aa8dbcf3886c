/*
 * Turns battle records into CSV rows and back, and condenses many records into a Summary that can
 * be written as text or JSON. The CSV side hangs on one column order, shared by the header, the
 * writer and the reader. summarize() first sorts the records into per-level totals and per-player
 * histories, then derives means, stalls and chapter figures from them, and last of all has the
 * balance goals checked against the finished figures. The two writers only read the Summary, so
 * they can be called in either order once it exists. Levels, chapters and difficulties are indexed
 * from 1 throughout, with slot 0 of each array left unused.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace {

// Column names in file order: these, then one per technology, then the tail. toCsv and fromCsv
// handle the fields by position, so a column added or moved here has to be added or moved in both
// of them too.
const char* const kColumns[] = {"player", "seed", "battle", "kind", "level", "difficulty", "car"};
const char* const kTailColumns[] = {"result",   "score",       "max_score",   "rating",   "coins",
                                    "diamonds", "revives",     "declined",    "seconds",  "kills",
                                    "progress", "hp_low",     "coins_held",  "diamonds_held", "next_upgrade_price",
                                    "spent_coins", "spent_diamonds", "killer"};
// 7 leading columns, 12 technologies and 18 tail columns make 37 fields a row.
constexpr size_t kFieldCount = std::size(kColumns) + kReportTechs + std::size(kTailColumns);

// Cuts at every comma, with no notion of quoting, so "a,,b" gives three fields and an empty line
// gives one empty field. Line-end characters are dropped, which lets files with CRLF endings
// compare and parse like the others.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            f.push_back(cur);
            cur.clear();
        } else if (c != '\r' && c != '\n') {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

// Accepts a field only if it is a number to its last character and lies within lo..hi. A value too
// large for strtoll comes back as the largest long long, which the callers' upper limits then turn
// away. v is overwritten even when the result is false.
bool toInt(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return *end == 0 && v >= lo && v <= hi;
}

// Takes its own copy because it has to sort. An even count averages the middle two, so {9, 2, 5,
// 4} gives 4.5; an empty list gives 0, the same as mean().
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

// Formats one double through a printf pattern; text beyond 63 characters would be cut.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// Expects a share, not a percentage: 0.7 becomes "70%".
std::string percent(double v) { return fmt("%.0f%%", v * 100); }

} // namespace

// A locked technology is stored as -1 and must not lower the sum, so it counts as 0: levels 3, -1
// and 2 with the rest at 0 make a gear of 5.
int BattleRecord::gear() const {
    int g = 0;
    for (int l : tech) g += std::max(0, l);
    return g;
}

std::string csvHeader() {
    std::string h;
    for (const char* c : kColumns) h += std::string(c) + ",";
    for (int i = 0; i < kReportTechs; ++i) h += "tec_" + std::to_string(2001 + i) + ",";
    for (const char* c : kTailColumns) h += std::string(c) + ",";
    // Each name was added with a comma behind it, so the last comma goes; otherwise split() would
    // see one field too many.
    h.pop_back();
    return h;
}

// Writes the fields in the header's order, without a line end. The text fields go out unescaped,
// so kind, result and killer must not contain commas. Seconds are rounded to two decimals, so a
// record read back can differ there slightly.
std::string toCsv(const BattleRecord& r) {
    std::ostringstream o;
    o << r.player << ',' << r.seed << ',' << r.battle << ',' << r.kind << ',' << r.level << ',' << r.difficulty << ','
      << r.car;
    for (int t : r.tech) o << ',' << t;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    o << ',' << r.result << ',' << r.score << ',' << r.maxScore << ',' << r.rating << ',' << r.coins << ','
      << r.diamonds << ',' << r.revives << ',' << r.declined << ',' << seconds << ',' << r.kills << ','
      << r.progress << ',' << r.hpLow << ',' << r.coinsHeld << ',' << r.diamondsHeld << ',' << r.nextUpgradePrice << ','
      << r.spentCoins << ',' << r.spentDiamonds << ',' << r.killer;
    return o.str();
}

// Walks the fields from left to right with a single index, so the order of the reads is the column
// order. On failure r keeps whatever was filled in before the bad field and should not be used.
bool fromCsv(const std::string& line, BattleRecord& r, std::string& error) {
    const std::vector<std::string> f = split(line);
    // Checking the count first is what allows the reads below to index f without further bounds
    // checks.
    if (f.size() != kFieldCount) {
        error = "expected " + std::to_string(kFieldCount) + " fields, found " + std::to_string(f.size());
        return false;
    }
    size_t i = 0;
    long long v = 0;
    // Reads the field at i into out and moves on only on success, so the error message still
    // points at the bad field. That message counts from 1: a bad level, at index 4, is reported as
    // field 5.
    auto number = [&](long long lo, long long hi, auto& out) {
        if (!toInt(f[i], lo, hi, v)) {
            error = "field " + std::to_string(i + 1) + " (\"" + f[i] + "\") is not a number in range";
            return false;
        }
        out = static_cast<std::remove_reference_t<decltype(out)>>(v);
        ++i;
        return true;
    };
    // Stays below 2,147,483,647, so each value that passes this limit also fits a 32-bit int in
    // the cast above. The seed has a limit of its own because it uses the full unsigned range.
    constexpr long long kBig = 2'000'000'000;
    // The || chain stops at the first failure, which keeps that field's error message and leaves
    // the later fields unread.
    if (!number(0, kBig, r.player) || !number(0, 4294967295LL, r.seed) || !number(0, kBig, r.battle)) return false;
    r.kind = f[i++];
    if (r.kind != "tutorial" && r.kind != "story" && r.kind != "probe") {
        error = "unknown kind \"" + r.kind + "\"";
        return false;
    }
    if (!number(1, kReportLevels, r.level) || !number(1, kReportDifficulties, r.difficulty) || !number(1001, 1012, r.car))
        return false;
    // -1 stands for a locked technology, so it has to be accepted here although the other numbers
    // start at 0 or above.
    for (int& t : r.tech)
        if (!number(-1, 10, t)) return false;
    r.result = f[i++];
    if (r.result != "won" && r.result != "lost" && r.result != "timeout" && r.result != "broken") {
        error = "unknown result \"" + r.result + "\"";
        return false;
    }
    if (!number(0, kBig, r.score) || !number(0, kBig, r.maxScore) || !number(0, 3, r.rating) ||
        !number(0, kBig, r.coins) || !number(0, kBig, r.diamonds) || !number(0, kBig, r.revives) ||
        !number(0, kBig, r.declined))
        return false;
    char* end = nullptr;
    r.seconds = std::strtod(f[i].c_str(), &end);
    // Written as !(x >= 0) rather than x < 0 so that a NaN, for which every comparison is false,
    // is rejected as well.
    if (f[i].empty() || *end || !(r.seconds >= 0)) {
        error = "seconds \"" + f[i] + "\" is not a time";
        return false;
    }
    ++i;
    if (!(number(0, kBig, r.kills) && number(0, 100, r.progress) && number(0, 100, r.hpLow) && number(0, kBig, r.coinsHeld) &&
          number(0, kBig, r.diamondsHeld) && number(0, kBig, r.nextUpgradePrice) && number(0, kBig, r.spentCoins) &&
          number(0, kBig, r.spentDiamonds)))
        return false;
    r.killer = f[i];
    // Must list every killer name a record can carry: a name missing here makes the reader refuse
    // the whole row.
    static const char* const kKillers[] = {"none", "obstacle", "ram", "missile", "beam", "flame", "disc", "bullet"};
    if (std::find(std::begin(kKillers), std::end(kKillers), r.killer) == std::end(kKillers)) {
        error = "unknown killer \"" + r.killer + "\"";
        return false;
    }
    return true;
}

// Appends to out and stops at the first bad row; the rows read before it stay in out, so a caller
// should look at the result before using them.
bool readCsv(std::istream& in, std::vector<BattleRecord>& out, std::string& error) {
    std::string line;
    // Both headers go through split(), so a trailing carriage return makes no difference, but a
    // renamed, missing or reordered column does.
    if (!std::getline(in, line) || split(line) != split(csvHeader())) {
        error = "not a battle table (header differs)";
        return false;
    }
    for (int row = 2; std::getline(in, line); ++row) {
        if (line.empty() || line == "\r") continue;
        BattleRecord r;
        std::string why;
        if (!fromCsv(line, r, why)) {
            error = "row " + std::to_string(row) + ": " + why;
            return false;
        }
        out.push_back(std::move(r));
    }
    return true;
}

// A goal that could not be checked does not count against the result, so a short campaign without
// probes can still meet all goals. With no goals at all the answer is true.
bool Summary::allGoalsMet() const {
    for (const GoalCheck& g : goals)
        if (g.checked && !g.passed) return false;
    return true;
}

namespace {

/// One player's road through the campaign on one difficulty.
struct PlayerLevel {
    // Battles up to and including the first clear; it stops growing after that.
    int tries = 0;
    bool cleared = false;
    // Stays 0 until the level is cleared. Like gear and rating below, it describes the first clear
    // only.
    int clearTries = 0;
    int gear = 0;
    int rating = 0;
};

// The goal starts as neither checked nor passed; checkGoals fills in both.
GoalCheck namedGoal(const char* name) {
    GoalCheck g;
    g.name = name;
    return g;
}

// Appends five goals to s.goals in a fixed order. It reads win rates, strain, tries and probe
// counts, so it has to run after summarize() has filled them all in.
void checkGoals(Summary& s) {
    const ReportSetup& g = s.setup;
    // The cap keeps the level indexes below inside the arrays even if more levels were asked for
    // than the report can hold.
    const int top = std::min(g.levels, kReportLevels);
    const auto& d1 = s.levels[1];

    GoalCheck fresh = namedGoal("a new player wins the tutorial and level 1");
    {
        const ProbeStats& p = s.probeStats[1][1];
        const double tutorial = s.players ? double(s.tutorialFirstTry) / s.players : 0;
        fresh.checked = s.players > 0;
        // Without probes of level 1 the tutorial alone decides. With them both rates must reach
        // the goal: 9 of 10 tutorials won at the first try meets 0.9, but 8 of 10 level 1 probes
        // would still fail it.
        fresh.passed = tutorial >= g.newPlayerWinRate && (p.battles == 0 || p.winRate() >= g.newPlayerWinRate);
        fresh.detail = "tutorial won at the first try by " + percent(tutorial) + " of players";
        if (p.battles) fresh.detail += "; level 1 at the gear the tutorial leaves won " + percent(p.winRate());
        fresh.detail += " (goal " + percent(g.newPlayerWinRate) + ")";
    }
    s.goals.push_back(fresh);

    GoalCheck few = namedGoal("every level of difficulty 1 cleared by most players within a few tries");
    {
        std::string failing;
        int checkedLevels = 0;
        for (int l = 1; l <= top; ++l) {
            const LevelStats& ls = d1[size_t(l)];
            // The share is taken over the players that reached the level, so levels nobody got to
            // are left out instead of counting as failures. With the default goal, 13 of 20
            // players within the few tries is 65%, short of 70%.
            if (!ls.reached) continue;
            ++checkedLevels;
            const double share = double(ls.clearedInFew) / ls.reached;
            if (share < g.mostPlayers) failing += " " + std::to_string(l) + " (" + percent(share) + ")";
        }
        // An empty failing list also results when no level was looked at, so checked has to tell
        // that case apart from a real pass.
        few.checked = checkedLevels > 0;
        few.passed = failing.empty();
        few.detail = "goal: " + percent(g.mostPlayers) + " of the players that reach a level clear it within " +
                     std::to_string(g.fewTries) + " tries; " +
                     (failing.empty() ? "all " + std::to_string(checkedLevels) + " levels do" : "short:" + failing);
    }
    s.goals.push_back(few);

    GoalCheck wall = namedGoal("no level of difficulty 1 is a wall");
    {
        std::string failing;
        int checkedLevels = 0;
        for (int l = 1; l <= top; ++l) {
            if (!d1[size_t(l)].battles) continue;
            double sum = 0;
            int n = 0;
            // The first and last levels have just one neighbour, and an unplayed neighbour is
            // skipped, so the mean is over one or two levels. With neighbours at 80% and 60% the
            // mean is 70%, and at the default drop of 0.25 a level below 45% is a wall.
            for (int k : {l - 1, l + 1})
                if (k >= 1 && k <= top && d1[size_t(k)].battles) {
                    sum += d1[size_t(k)].winRate();
                    ++n;
                }
            if (!n) continue;
            ++checkedLevels;
            const double around = sum / n;
            if (d1[size_t(l)].winRate() < around - g.wallDrop)
                failing += " " + std::to_string(l) + " (" + percent(d1[size_t(l)].winRate()) + " against " + percent(around) + ")";
        }
        wall.checked = checkedLevels > 0;
        wall.passed = failing.empty();
        wall.detail = "goal: a level's win rate at most " + fmt("%.0f", g.wallDrop * 100) +
                      " points below its neighbours' mean; " + (failing.empty() ? "none is" : "walls:" + failing);
    }
    s.goals.push_back(wall);

    GoalCheck peaks = namedGoal("bosses are the peaks of their chapters");
    {
        // Strain tells apart levels that are all won: how far down the car came at its worst.
        std::string failing;
        int chapters = 0;
        // Chapters are five levels long with the boss last, and one counts only if its boss is
        // within the levels asked for: with 12 levels, chapters 1 and 2 are checked and levels 11
        // and 12 are not.
        for (int c = 1; c * 5 <= top; ++c) {
            const LevelStats& boss = d1[size_t(5 * c)];
            if (!boss.battles) continue;
            // Starts below any possible strain, so a level won without a scratch (strain 0) can
            // still be picked as the hardest. On a tie the earlier level stays.
            double highest = -1;
            int hardest = 0;
            for (int l = 5 * c - 4; l < 5 * c; ++l)
                if (d1[size_t(l)].battles && d1[size_t(l)].strain > highest) {
                    highest = d1[size_t(l)].strain;
                    hardest = l;
                }
            if (!hardest) continue;
            ++chapters;
            // The slack forgives small differences: with the default 0.02 and a chapter high of
            // 40%, a boss at 39% passes and one at 37% does not.
            if (boss.strain < highest - g.peakSlack)
                failing += " " + std::to_string(5 * c) + " (" + percent(boss.strain) + ", level " + std::to_string(hardest) +
                           " " + percent(highest) + ")";
        }
        peaks.checked = chapters > 0;
        peaks.passed = failing.empty();
        peaks.detail = "goal: on difficulty 1 the boss level takes the most out of the players of its chapter (strain: "
                       "a loss counts whole, a win the share of hit points lost at the worst); " +
                       (failing.empty() ? std::to_string(chapters) + " chapters checked" : "not the peak:" + failing);
    }
    s.goals.push_back(peaks);

    GoalCheck harder = namedGoal("difficulties 2 and 3 ask for more upgrades");
    {
        // Sums battles and wins over all levels before dividing, so every probe weighs the same,
        // however many each level had.
        ProbeStats p2, p3;
        for (int l = 1; l <= top; ++l) {
            p2.battles += s.probeStats[2][size_t(l)].battles;
            p2.wins += s.probeStats[2][size_t(l)].wins;
            p3.battles += s.probeStats[3][size_t(l)].battles;
            p3.wins += s.probeStats[3][size_t(l)].wins;
        }
        harder.checked = p2.battles > 0 && p3.battles > 0;
        // Difficulty 3 must be won strictly less often than 2, except when it was never won: then
        // both rates may be 0, and there is no lower rate to ask for.
        harder.passed = p2.winRate() <= g.harderWinRate && (p3.winRate() < p2.winRate() || p3.wins == 0);
        harder.detail = "at the gear that first cleared a level on difficulty 1 the same level is won " +
                        percent(p2.winRate()) + " on difficulty 2 (" + std::to_string(p2.battles) + " tries) and " +
                        percent(p3.winRate()) + " on difficulty 3 (" + std::to_string(p3.battles) +
                        " tries); goal: at most " + percent(g.harderWinRate) + " on 2, fewer on 3";
    }
    s.goals.push_back(harder);
}

} // namespace

// Records of one player must be in the order they were played, since the first battle, the count
// of tries and the cut at a chapter's clear all follow the vector's order. Players may be
// interleaved.
Summary summarize(const std::vector<BattleRecord>& records, const ReportSetup& setup) {
    Summary s;
    s.setup = setup;
    std::map<int, std::map<std::pair<int, int>, PlayerLevel>> roads; // player -> (difficulty, level)
    // Points into the caller's records instead of copying them, so these lists are valid only
    // during this call.
    std::map<int, std::vector<const BattleRecord*>> byPlayer;
    std::array<std::array<std::vector<double>, kReportLevels + 1>, kReportDifficulties + 1> coinsOf, priceOf, strainOf;
    for (const BattleRecord& r : records) {
        // These values index the fixed arrays below. Such a row is left out of every figure,
        // including the battle and probe totals.
        if (r.difficulty < 1 || r.difficulty > kReportDifficulties || r.level < 1 || r.level > kReportLevels) continue;
        // Probes are counted apart and skip the rest of the loop, so they don't touch the economy,
        // the tries or the win rates of the campaign.
        if (r.kind == "probe") {
            ++s.probes;
            ProbeStats& p = s.probeStats[size_t(r.difficulty)][size_t(r.level)];
            ++p.battles;
            p.wins += r.won();
            continue;
        }
        byPlayer[r.player].push_back(&r);
        ++s.battles;
        s.wins += r.won();
        s.gameMinutes += r.seconds / 60;
        s.coins += r.coins;
        s.diamonds += r.diamonds;
        if (r.kind == "tutorial") {
            ++s.tutorialBattles;
            s.tutorialWins += r.won();
        }
        // Taken before the check for an earlier clear, so replays of a cleared level do count in
        // its battles, win rate, strain and economy, though not in the tries.
        LevelStats& ls = s.levels[size_t(r.difficulty)][size_t(r.level)];
        ++ls.battles;
        ls.wins += r.won();
        // Timeouts and broken battles are not wins either, so they land here too if the car was
        // wrecked at some point.
        if (!r.won() && r.killer != "none") ++ls.killers[r.killer];
        coinsOf[size_t(r.difficulty)][size_t(r.level)].push_back(r.coins);
        priceOf[size_t(r.difficulty)][size_t(r.level)].push_back(r.nextUpgradePrice);
        strainOf[size_t(r.difficulty)][size_t(r.level)].push_back(r.strain());
        // Looking the level up creates its entry, which is why an entry's presence later means
        // that the player reached the level.
        PlayerLevel& pl = roads[r.player][{r.difficulty, r.level}];
        if (pl.cleared) continue; // a replay after the clear is no try at clearing it
        // Example: a loss, a timeout and then a win give clearTries 3; a fourth battle on the
        // level no longer changes anything here.
        ++pl.tries;
        if (r.won()) {
            pl.cleared = true;
            pl.clearTries = pl.tries;
            pl.gear = r.gear();
            pl.rating = r.rating;
        }
    }
    // Players asked for but without any campaign battle still count, which lowers the shares taken
    // over all players. If the records hold more players than the setup says, the records win.
    s.players = std::max<int>(setup.players, int(byPlayer.size()));
    for (auto& [player, list] : byPlayer) {
        // A list exists only because a battle was put into it, so front() is always there.
        const BattleRecord* first = list.front();
        if (first->kind == "tutorial" && first->won()) ++s.tutorialFirstTry;
    }

    const int top = std::min(setup.levels, kReportLevels);
    for (int d = 1; d <= kReportDifficulties; ++d) {
        for (int l = 1; l <= kReportLevels; ++l) {
            LevelStats& ls = s.levels[size_t(d)][size_t(l)];
            std::vector<double> tries, gear;
            for (auto& [player, road] : roads) {
                auto it = road.find({d, l});
                if (it == road.end()) continue;
                ++ls.reached;
                if (!it->second.cleared) continue;
                ++ls.cleared;
                tries.push_back(it->second.clearTries);
                gear.push_back(it->second.gear);
                // A comparison adds 1 or 0, so this counts the players within the limit.
                ls.clearedInFew += it->second.clearTries <= setup.fewTries;
                ls.firstTryWins += it->second.clearTries == 1;
                // The clamp keeps the index inside the four slots for records that did not come
                // through fromCsv's range check.
                ++ls.ratings[size_t(std::clamp(it->second.rating, 0, 3))];
                ++s.ratings[size_t(d)][size_t(std::clamp(it->second.rating, 0, 3))];
            }
            ls.triesToClear = mean(tries);
            ls.gearAtClear = mean(gear);
            ls.coinsPerBattle = mean(coinsOf[size_t(d)][size_t(l)]);
            ls.nextUpgradePrice = mean(priceOf[size_t(d)][size_t(l)]);
            ls.strain = mean(strainOf[size_t(d)][size_t(l)]);
        }
        // The stall: the level that took the most tries to clear, or that stopped players.
        double worst = 0;
        for (int l = 1; l <= top; ++l) {
            const LevelStats& ls = s.levels[size_t(d)][size_t(l)];
            if (!ls.reached) continue;
            // Battles per player that reached the level, replays included: 30 battles by 10
            // players is a load of 3. Players who never cleared it add their battles too. On a tie
            // the lower level is kept, and the stall stays 0 if no level was reached.
            const double load = double(ls.battles) / ls.reached;
            if (load > worst) {
                worst = load;
                s.stallLevel[size_t(d)] = l;
            }
        }
        for (auto& [player, road] : roads) {
            // Looks only at the top level, which stands for all of them because the campaign moves
            // on level by level.
            auto it = road.find({d, top});
            if (it != road.end() && it->second.cleared) ++s.finished[size_t(d)];
        }
        // Chapters: every battle on its levels up to the clear of its last level.
        for (int c = 1; c <= 5; ++c) {
            // The last chapter may be cut short: with 12 levels, chapter 3 runs from 11 to 12 and
            // its "last level" is 12. Chapter 4 would start at 16, so the loop ends.
            const int first = 5 * c - 4, last = std::min(5 * c, top);
            if (first > top) break;
            ChapterStats& cs = s.chapters[size_t(d)][size_t(c)];
            std::vector<double> battles, minutes;
            for (auto& [player, list] : byPlayer) {
                int n = 0;
                double secs = 0;
                bool reached = false, cleared = false;
                for (const BattleRecord* r : list) {
                    if (r->difficulty != d || r->level < first || r->level > last) continue;
                    reached = true;
                    ++n;
                    secs += r->seconds;
                    // Stops at the first clear of the last level, so later replays in the chapter
                    // don't lengthen it. Replays of its levels before that point are included.
                    if (r->level == last && r->won()) {
                        cleared = true;
                        break;
                    }
                }
                cs.reached += reached;
                // Players stuck in the chapter count as reached but stay out of the medians and
                // means, which therefore describe completed chapters only.
                if (!cleared) continue;
                ++cs.cleared;
                battles.push_back(n);
                minutes.push_back(secs / 60);
            }
            // Both are kept because one stuck player pulls them apart: 5, 6 and 19 battles have a
            // median of 6 but a mean of 10.
            cs.medianBattles = median(battles);
            cs.meanBattles = mean(battles);
            cs.medianMinutes = median(minutes);
            cs.meanMinutes = mean(minutes);
        }
    }
    // Comes last, as the goals are judged on the figures computed above.
    checkGoals(s);
    return s;
}

// Table rows go through a fixed buffer of 256 characters, so their patterns must stay short. Text
// of open length, the wreck causes and the goal details, goes straight to the stream instead.
void writeSummaryText(const Summary& s, std::ostream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "players %d, battles %d (won %d), probes %d, game time %.0f min, coins %lld, diamonds %lld\n",
                  s.players, s.battles, s.wins, s.probes, s.gameMinutes, s.coins, s.diamonds);
    out << line;
    if (s.tutorialBattles) {
        std::snprintf(line, sizeof line, "tutorial: %d battles, %d won, won at the first try by %d of %d players\n",
                      s.tutorialBattles, s.tutorialWins, s.tutorialFirstTry, s.players);
        out << line;
    }
    for (int d = 1; d <= kReportDifficulties; ++d) {
        int played = 0;
        for (int l = 1; l <= kReportLevels; ++l) played += s.levels[size_t(d)][size_t(l)].battles;
        // A difficulty without campaign battles gets no table, even if it was probed; its probes
        // are listed further down.
        if (!played) continue;
        std::snprintf(line, sizeof line, "\ndifficulty %d: %d of %d players cleared level %d; longest stall: level %d\n", d,
                      s.finished[size_t(d)], s.players, std::min(s.setup.levels, kReportLevels), s.stallLevel[size_t(d)]);
        out << line;
        out << "level  battles  win rate  strain  reached  cleared  in few  tries  coins/battle  next upgrade  gear  ratings b/a/s\n";
        for (int l = 1; l <= kReportLevels; ++l) {
            const LevelStats& ls = s.levels[size_t(d)][size_t(l)];
            if (!ls.battles) continue;
            // The widths follow the heading printed above the loop, so a change to one needs the
            // same change in the other. Ratings start at index 1, as a win is rated 1 to 3.
            std::snprintf(line, sizeof line, "%5d  %7d  %7.0f%%  %5.0f%%  %7d  %7d  %6d  %5.2f  %12.0f  %12.0f  %4.1f  %d/%d/%d\n", l,
                          ls.battles, ls.winRate() * 100, ls.strain * 100, ls.reached, ls.cleared, ls.clearedInFew, ls.triesToClear,
                          ls.coinsPerBattle, ls.nextUpgradePrice, ls.gearAtClear, ls.ratings[1], ls.ratings[2], ls.ratings[3]);
            out << line;
        }
        std::string deaths;
        for (int l = 1; l <= kReportLevels; ++l) {
            const LevelStats& ls = s.levels[size_t(d)][size_t(l)];
            if (ls.killers.empty()) continue;
            deaths += "  " + std::to_string(l) + ":";
            for (const auto& [what, n] : ls.killers) deaths += " " + what + " " + std::to_string(n);
        }
        if (!deaths.empty()) out << "what wrecked the car in lost battles, by level:" << deaths << "\n";
        out << "chapter  reached  cleared  battles (median/mean)  minutes (median/mean)\n";
        for (int c = 1; c <= 5; ++c) {
            const ChapterStats& cs = s.chapters[size_t(d)][size_t(c)];
            if (!cs.reached) continue;
            std::snprintf(line, sizeof line, "%7d  %7d  %7d  %10.1f / %5.1f  %10.1f / %5.1f\n", c, cs.reached, cs.cleared,
                          cs.medianBattles, cs.meanBattles, cs.medianMinutes, cs.meanMinutes);
            out << line;
        }
    }
    // A first pass over the probes, so that their heading appears only if a line will follow it.
    bool anyProbe = false;
    for (int d = 1; d <= kReportDifficulties; ++d)
        for (int l = 1; l <= kReportLevels; ++l) anyProbe |= s.probeStats[size_t(d)][size_t(l)].battles > 0;
    if (anyProbe) {
        out << "\nprobes (what-if battles on a copy of the profile):\n";
        for (int d = 1; d <= kReportDifficulties; ++d)
            for (int l = 1; l <= kReportLevels; ++l) {
                const ProbeStats& p = s.probeStats[size_t(d)][size_t(l)];
                if (!p.battles) continue;
                std::snprintf(line, sizeof line, "  difficulty %d level %2d: %d of %d won\n", d, l, p.wins, p.battles);
                out << line;
            }
    }
    out << "\nbalance goals:\n";
    for (const GoalCheck& g : s.goals)
        out << "  [" << (!g.checked ? "n/a " : g.passed ? "met " : "MISS") << "] " << g.name << ": " << g.detail << "\n";
}

namespace {
// Escapes quotes and backslashes only, so the text passed in must not contain line breaks or other
// control characters, which JSON forbids inside a string.
std::string jsonString(const std::string& v) {
    std::string o = "\"";
    for (char c : v) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + "\"";
}
// JSON has no form for NaN or infinity, so those become 0. Four significant digits are kept:
// 0.66667 is written as 0.6667, and 12345 as 1.234e+04 or 1.235e+04, which is still a valid JSON
// number.
std::string num(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}
} // namespace

// Writes an entry for each difficulty, played or not, so a reader can rely on finding all three.
// The first... flags put commas between entries only, since JSON allows none after the last.
void writeSummaryJson(const Summary& s, std::ostream& out) {
    out << "{\n  \"players\": " << s.players << ", \"battles\": " << s.battles << ", \"wins\": " << s.wins
        << ", \"probes\": " << s.probes << ", \"game_minutes\": " << num(s.gameMinutes) << ", \"coins\": " << s.coins
        << ", \"diamonds\": " << s.diamonds << ",\n  \"levels_asked\": " << s.setup.levels
        << ", \"difficulty_asked\": " << s.setup.difficulty << ", \"battle_cap\": " << s.setup.battleCap
        << ",\n  \"tutorial\": {\"battles\": " << s.tutorialBattles << ", \"wins\": " << s.tutorialWins
        << ", \"first_try\": " << s.tutorialFirstTry << "},\n  \"difficulties\": [";
    bool firstD = true;
    for (int d = 1; d <= kReportDifficulties; ++d) {
        out << (firstD ? "" : ",") << "\n    {\"difficulty\": " << d << ", \"finished\": " << s.finished[size_t(d)]
            << ", \"stall_level\": " << s.stallLevel[size_t(d)] << ", \"ratings\": [" << s.ratings[size_t(d)][1] << ", "
            << s.ratings[size_t(d)][2] << ", " << s.ratings[size_t(d)][3] << "],\n     \"levels\": [";
        firstD = false;
        bool firstL = true;
        for (int l = 1; l <= kReportLevels; ++l) {
            const LevelStats& ls = s.levels[size_t(d)][size_t(l)];
            const ProbeStats& p = s.probeStats[size_t(d)][size_t(l)];
            // A level that was only probed is kept, with zero campaign battles. That is how probes
            // on difficulties 2 and 3 show up when the campaign itself stayed on difficulty 1.
            if (!ls.battles && !p.battles) continue;
            out << (firstL ? "" : ",") << "\n       {\"level\": " << l << ", \"battles\": " << ls.battles
                << ", \"wins\": " << ls.wins << ", \"win_rate\": " << num(ls.winRate()) << ", \"strain\": " << num(ls.strain)
                << ", \"reached\": " << ls.reached
                << ", \"cleared\": " << ls.cleared << ", \"cleared_in_few\": " << ls.clearedInFew
                << ", \"first_try_wins\": " << ls.firstTryWins << ", \"tries_to_clear\": " << num(ls.triesToClear)
                << ", \"coins_per_battle\": " << num(ls.coinsPerBattle) << ", \"next_upgrade_price\": "
                << num(ls.nextUpgradePrice) << ", \"gear_at_clear\": " << num(ls.gearAtClear) << ", \"ratings\": ["
                << ls.ratings[1] << ", " << ls.ratings[2] << ", " << ls.ratings[3] << "], \"probe_battles\": " << p.battles
                << ", \"probe_wins\": " << p.wins << ", \"killers\": {";
            bool firstK = true;
            for (const auto& [what, n] : ls.killers) {
                out << (firstK ? "" : ", ") << jsonString(what) << ": " << n;
                firstK = false;
            }
            out << "}}";
            firstL = false;
        }
        out << "],\n     \"chapters\": [";
        bool firstC = true;
        for (int c = 1; c <= 5; ++c) {
            const ChapterStats& cs = s.chapters[size_t(d)][size_t(c)];
            // Chapters nobody reached are missing from the list, so a reader should go by the
            // "chapter" number and not by the position.
            if (!cs.reached) continue;
            out << (firstC ? "" : ", ") << "{\"chapter\": " << c << ", \"reached\": " << cs.reached
                << ", \"cleared\": " << cs.cleared << ", \"median_battles\": " << num(cs.medianBattles)
                << ", \"mean_battles\": " << num(cs.meanBattles) << ", \"median_minutes\": " << num(cs.medianMinutes)
                << ", \"mean_minutes\": " << num(cs.meanMinutes) << "}";
            firstC = false;
        }
        out << "]}";
    }
    out << "\n  ],\n  \"goals\": [";
    for (size_t i = 0; i < s.goals.size(); ++i) {
        const GoalCheck& g = s.goals[i];
        out << (i ? "," : "") << "\n    {\"name\": " << jsonString(g.name) << ", \"checked\": " << (g.checked ? "true" : "false")
            << ", \"passed\": " << (g.passed ? "true" : "false") << ", \"detail\": " << jsonString(g.detail) << "}";
    }
    out << "\n  ]\n}\n";
}
