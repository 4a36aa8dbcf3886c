// skarnwell-sim: the balance report. Simulated players play the whole story campaign, each in
// a process of its own (the game's singletons are per process), as many at once as there are
// cores; the battles are gathered into one table and a summary, and tools/sim/report.py draws
// the plots and the HTML page from them.
//
//   skarnwell-sim [--players N] [--difficulty D] [--levels L] [--battles B] [--jobs J]
//                 [--seed S] [--out DIR] [--assets DIR] [--no-probes] [--no-plots]
//                 [--log-battles] [--check]
#include "Campaign.h"
#include "Report.h"

#include "engine/Log.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds the command line once parsed, for all three ways the program runs. The parent fills in
// folders and jobs left unset, then spawn turns the fields a player needs back into switches, so a
// new field that affects a campaign must also be added there or the workers will run with its
// default.
struct Options {
    int players = 100;
    int difficulty = 1;
    int levels = kReportLevels;
    int battles = 400;
    // Zero means not given, since --jobs accepts nothing below 1; main then replaces it with the
    // core count.
    int jobs = 0;
    uint32_t seed = 1;
    std::string out = "balance-report";
    std::string assets;
    std::string saves; ///< where the players' save folders go (they are thrown away)
    bool probes = true;
    bool plots = true;
    bool logBattles = false;
    bool check = false;
    bool worker = false;
    int player = 0;
    int battle = 0; ///< a single battle of this level instead of a campaign
    int gear = -1;  ///< for it: every technology at this level (-1: a new profile's)
    std::vector<int> tech; ///< for it: the levels of 2001..2012 (a row of battles.csv)
    int car = 1001;
};

// Printed by --help and after a parse error. The defaults and ranges here are written out by hand,
// so they must be changed together with Options and the limits in parse.
const char* const kUsage =
    "usage: skarnwell-sim [switches]\n"
    "  --players N      simulated players, each with a seed of its own (default 100)\n"
    "  --difficulty D   play difficulty 1 up to D (1-3; difficulty k+1 opens when level 15 is won)\n"
    "  --levels L       play levels 1 to L on each difficulty (default 25)\n"
    "  --battles B      a player stops after B battles, done or not (default 400)\n"
    "  --jobs J         players played at once (default: the machine's cores)\n"
    "  --seed S         the campaign's seed; the same seed replays the same report (default 1)\n"
    "  --out DIR        where the report goes (default balance-report)\n"
    "  --assets DIR     the game's asset folder (default: the build's)\n"
    "  --saves DIR      where the players' throwaway save folders go (default: a folder in\n"
    "                   /dev/shm, else in the report folder)\n"
    "  --no-probes      skip the what-if battles (level 1 after the tutorial; difficulties 2 and 3\n"
    "                   at the gear that cleared a level on difficulty 1)\n"
    "  --no-plots       do not run tools/sim/report.py (plots and HTML need python3-matplotlib)\n"
    "  --log-battles    print every battle's line as it ends\n"
    "  --check          exit with 1 when a balance goal is missed\n"
    "  --battle L       instead: one battle of level L on a new profile past the tutorial,\n"
    "                   on --difficulty, seeded --seed, with --gear K (every technology at level K)\n"
    "                   and --car ID; --tech A,B,...,L sets the twelve levels of 2001..2012 as a\n"
    "                   row of battles.csv has them, so with its seed, car and level it replays it\n";

// Accepts s only when the whole of it is a number within lo and hi; out is untouched on failure.
// The empty string is refused first because strtol would turn it into 0 without complaint.
bool toInt(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look bad.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // end stops at the first character that is not part of the number: for "12x" it points at the
    // x, so the text is refused instead of being read as 12.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Walks the arguments from left to right. A bad switch or value gives nullopt with the reason in
// error, which main prints above the usage text; --help prints the usage and leaves the process
// from here.
std::optional<Options> parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            // Moving i past the value keeps the loop from reading it as a switch of its own.
            v = argv[++i];
            return true;
        };
        // The type of out is deduced, so one lambda serves both the int fields and the unsigned
        // seed. The range is checked while the number is still a long, before the cast narrows it.
        auto number = [&](long lo, long hi, auto& out) {
            std::string v;
            long n = 0;
            if (!value(v) || !toInt(v, lo, hi, n)) {
                error = a + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        if (a == "--players") {
            if (!number(1, 100000, o.players)) return std::nullopt;
        } else if (a == "--difficulty") {
            if (!number(1, kReportDifficulties, o.difficulty)) return std::nullopt;
        } else if (a == "--levels") {
            if (!number(1, kReportLevels, o.levels)) return std::nullopt;
        } else if (a == "--battles") {
            if (!number(1, 1000000, o.battles)) return std::nullopt;
        } else if (a == "--jobs") {
            if (!number(1, 1024, o.jobs)) return std::nullopt;
        } else if (a == "--seed") {
            if (!number(0, 4294967295L, o.seed)) return std::nullopt;
        } else if (a == "--player") {
            if (!number(0, 100000, o.player)) return std::nullopt;
        } else if (a == "--battle") {
            if (!number(1, kReportLevels, o.battle)) return std::nullopt;
        } else if (a == "--gear") {
            if (!number(0, 10, o.gear)) return std::nullopt;
        } else if (a == "--tech") {
            std::string v;
            // The comma operator sets error first and then yields nullopt as the returned value;
            // the other one-line failures below work the same way.
            if (!value(v)) return error = "--tech needs twelve levels", std::nullopt;
            std::stringstream in(v);
            for (std::string item; std::getline(in, item, ',');) {
                long n = 0;
                // A level of -1 stands for a locked technology. An empty item, as in "1,,2", fails
                // in toInt and is reported with the same message.
                if (!toInt(item, -1, 10, n)) return error = "--tech levels run from -1 to 10", std::nullopt;
                o.tech.push_back(int(n));
            }
            if (o.tech.size() != kReportTechs) return error = "--tech needs twelve levels (2001..2012)", std::nullopt;
        } else if (a == "--car") {
            if (!number(1001, 1012, o.car)) return std::nullopt;
        } else if (a == "--out") {
            if (!value(o.out)) return error = "--out needs a folder", std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assets)) return error = "--assets needs a folder", std::nullopt;
        } else if (a == "--saves") {
            if (!value(o.saves)) return error = "--saves needs a folder", std::nullopt;
        } else if (a == "--no-probes") {
            o.probes = false;
        } else if (a == "--no-plots") {
            o.plots = false;
        } else if (a == "--log-battles") {
            o.logBattles = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--worker") {
            // Set by spawn together with --player, and left out of the usage text because these
            // switches are meant for the child processes.
            o.worker = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            std::exit(0);
        } else {
            error = "unknown switch: " + a;
            return std::nullopt;
        }
    }
    return o;
}

// Common path of a player's files, without an extension: player 7 gives players/player_0007 under
// the report folder. The worker adds .csv, spawn adds .log, and the last part also names the
// player's save folder, so parent and worker must build it in the same way.
std::string playerStem(const Options& o, int player) {
    char name[32];
    std::snprintf(name, sizeof name, "player_%04d", player);
    return (fs::path(o.out) / "players" / name).string();
}

// On Linux this link leads to the running executable, so the workers run the same program whatever
// the working directory or the PATH.
std::string selfPath() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("skarnwell-sim") : p.string();
}

/// One player's campaign in this process: its rows to players/player_N.csv, its lines to stdout.
int runWorker(const Options& o) {
    const std::string stem = playerStem(o, o.player);
    const std::string saves = (fs::path(o.saves) / fs::path(stem).filename()).string();
    std::error_code ec;
    // Saves left by an earlier run in the same folder would otherwise let the player start with
    // old progress. Only the result of creating the folder is checked, as that call overwrites ec.
    fs::remove_all(saves, ec);
    fs::create_directories(saves, ec);
    if (ec) {
        std::fprintf(stderr, "skarnwell-sim: cannot make %s: %s\n", saves.c_str(), ec.message().c_str());
        return 2;
    }
    // The engine's warnings go to stderr, which the simulator points at players/player_N.log.
    eng::setLogLevel(eng::LogLevel::Warn);
    std::ofstream csv(stem + ".csv");
    csv << csvHeader() << '\n';
    CampaignSetup setup;
    // Every worker of a run gets the same seed and settings; the player number is what sets one
    // campaign apart from another.
    setup.player = o.player;
    setup.seed = o.seed;
    setup.levels = o.levels;
    setup.difficulty = o.difficulty;
    setup.battleCap = o.battles;
    setup.probes = o.probes;
    setup.assets = o.assets;
    setup.saveDir = saves;
    int rc = 0;
    {
        // The inner block destroys the campaign before its save folder is removed below.
        Campaign campaign(setup);
        campaign.run([&](const BattleRecord& r) {
            csv << toCsv(r) << '\n';
            // Flushing each row keeps the battles played so far in the table even if the process
            // dies in a later one.
            csv.flush();
            std::printf("%s\n", describeBattle(r).c_str());
            // Standard output is a pipe here and would be buffered in large blocks; without the
            // flush the parent would learn of battles late and in bursts.
            std::fflush(stdout);
        });
        // The parent counts only lines that begin with "battle:", so this closing line does not
        // change its totals.
        std::printf("done: player=%d finished=%d\n", o.player, campaign.finished() ? 1 : 0);
        // A stream keeps its failed state, so this one test covers both a table that could not be
        // opened and a row that could not be written. The parent sees status 1 and lists the
        // player as failed.
        if (!csv) rc = 1;
    }
    fs::remove_all(saves, ec);
    return rc;
}

/// One battle on a made-up garage, for looking at a level or at the bot.
int runBattle(const Options& o) {
    // The process id in the name keeps battles run at the same time from sharing a save folder.
    const fs::path dir = fs::temp_directory_path() / ("skarnwell-sim-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    eng::setLogLevel(eng::LogLevel::Error);
    CampaignSetup setup;
    setup.assets = o.assets;
    setup.saveDir = dir.string();
    BattleRecord r;
    {
        Campaign campaign(setup);
        campaign.startEngine();
        UserDataManager* user = UserDataManager::getInstance();
        user->setCompleteLevel(1);
        user->setGuideOver();
        user->setGameOpenHard(3);
        user->unlockCar(o.car);
        user->setFightCarId(o.car);
        // Without --gear or --tech this is skipped and the levels stay those of a new profile.
        if (o.gear >= 0 || !o.tech.empty()) {
            TecDataManager::Levels levels{};
            // Every technology first gets the --gear level, or 0 when only --tech was given, and
            // then the --tech list replaces the entries from 2001 on. With both switches, --tech
            // wins for the twelve it names.
            levels.fill(std::max(0, o.gear));
            for (size_t i = 0; i < o.tech.size(); ++i) levels[i] = o.tech[i];
            TecDataManager::getInstance()->setLevels(levels);
        }
        r = campaign.playBattle(o.battle, o.difficulty, o.seed);
    }
    fs::remove_all(dir, ec);
    std::printf("%s\n", describeBattle(r).c_str());
    return 0;
}

// What the parent keeps for one running player. It has no destructor: the main loop must close fd
// and wait for pid itself before it erases the entry.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    int player = 0;
    // Text received after the last complete line, kept until a later read brings the rest.
    std::string pending;
    // Campaign battles only; probes are left out.
    int battles = 0;
};

// Minutes and seconds, rounded to the nearest second before the split, so that 59.6 gives 1:00 and
// not 0:60. There is no hours field: 3725 seconds gives 62:05.
std::string clock(double seconds) {
    char buf[32];
    const int s = int(seconds + 0.5);
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

// Starts this program again as a worker for one player, with its standard output on a pipe that
// the parent reads through w.fd and its standard error in the player's log. It returns false when
// the pipe or the fork fails, and w is then unchanged.
bool spawn(const Options& o, int player, Worker& w) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    const std::string log = playerStem(o, player) + ".log";
    std::vector<std::string> args = {selfPath(),       "--worker",   "--player",         std::to_string(player),
                                     "--seed",         std::to_string(o.seed),          "--levels",
                                     std::to_string(o.levels),      "--difficulty",     std::to_string(o.difficulty),
                                     "--battles",      std::to_string(o.battles),       "--out", o.out, "--assets",
                                     o.assets,         "--saves",    o.saves};
    if (!o.probes) args.push_back("--no-probes");
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return false;
    }
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        if (FILE* f = std::fopen(log.c_str(), "w")) dup2(fileno(f), STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        // execv wants an array of pointers ended by a null. They point into args, which must
        // therefore stay unchanged until the call.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails, as a successful call does not return. _exit skips the
        // normal shutdown, so output buffered in the parent before the fork is not written a
        // second time by the child. The parent reports status 127.
        std::perror("skarnwell-sim: exec");
        _exit(127);
    }
    // The parent must give up its copy of the write end: while any copy is open, reading never
    // reaches the end of the pipe, and the player's exit would go unnoticed. Closing it before the
    // next spawn also keeps later children from inheriting it.
    close(pipefd[1]);
    w = Worker{pid, pipefd[0], player, {}, 0};
    return true;
}

} // namespace

// Exit status: 0 for success, 1 for a missed goal under --check, 2 for bad arguments or folders, 3
// when a player cannot be started, 4 when a player failed. A worker or a single battle returns the
// status of its own function.
int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> parsed = parse(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "skarnwell-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    Options o = *parsed;
    if (o.assets.empty()) o.assets = SKARNWELL_BUILD_ASSETS;
    {
        std::error_code ec;
        o.assets = fs::absolute(o.assets, ec).lexically_normal().string();
        // Checking for the data folder here reports a wrong path once, before any player is
        // started.
        if (!fs::is_directory(fs::path(o.assets) / "data", ec)) {
            std::fprintf(stderr, "skarnwell-sim: no game assets in %s\n", o.assets.c_str());
            return 2;
        }
        o.out = fs::absolute(o.out, ec).lexically_normal().string();
    }
    // A worker goes through the same parsing and asset check as the parent, but has to leave here,
    // before the code that starts players.
    if (o.worker) return runWorker(o);
    if (o.battle) return runBattle(o);

    std::error_code ec;
    fs::create_directories(fs::path(o.out) / "players", ec);
    if (ec) {
        std::fprintf(stderr, "skarnwell-sim: cannot make %s: %s\n", o.out.c_str(), ec.message().c_str());
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the lower limit of 1.
    if (o.jobs == 0) o.jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    // Saves are written often (every purchase, every result) and never kept: memory is the
    // place for them where the system offers it.
    bool ownSaves = false;
    if (o.saves.empty()) {
        // Remembers that the folder was chosen here, so it may be deleted whole at the end. A
        // folder named with --saves stays, and each worker removes only its own subfolder from it.
        ownSaves = true;
        if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
            o.saves = "/dev/shm/skarnwell-sim-" + std::to_string(::getpid());
        else
            o.saves = (fs::path(o.out) / "players" / "saves").string();
    }
    fs::create_directories(o.saves, ec);
    if (ec) {
        std::fprintf(stderr, "skarnwell-sim: cannot make %s: %s\n", o.saves.c_str(), ec.message().c_str());
        return 2;
    }
    const bool tty = isatty(STDERR_FILENO);
    // With the signal ignored, writing to a closed pipe returns an error instead of killing the
    // process, so a reader that stops early does not end the run. The setting survives exec and so
    // holds for the workers too.
    std::signal(SIGPIPE, SIG_IGN);

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::deque<int> waiting;
    for (int p = 0; p < o.players; ++p) waiting.push_back(p);
    std::vector<Worker> running;
    std::vector<int> failed;
    int donePlayers = 0, battles = 0, doneBattles = 0;
    double lastShown = -1;
    // Prints the status line at most every half second on a terminal, where it overwrites itself,
    // and every ten seconds otherwise; last forces a final line.
    auto progress = [&](bool last) {
        const double t = elapsed();
        if (!last && t - lastShown < (tty ? 0.5 : 10.0)) return;
        lastShown = t;
        const double perPlayer = donePlayers ? double(doneBattles) / donePlayers : 0;
        double part = donePlayers;
        // Each running player counts as a fraction of a finished one, judged by the average length
        // so far. If 4 finished players took 200 battles, a player at 25 adds 0.5. The cap of 0.95
        // keeps a long campaign from counting as finished.
        for (const Worker& w : running) part += perPlayer > 0 ? std::min(0.95, w.battles / perPlayer) : 0;
        // Time left is the time per finished player times the players to go: 90 s for 4.5 of 100
        // players gives 20 s each, and 95.5 remaining make 31:50. Until the first player ends,
        // part is 0 and no estimate is shown.
        std::string eta = part > 0.5 ? ", about " + clock(t / part * (o.players - part)) + " left" : "";
        std::fprintf(stderr, "%s[sim] players %d/%d done, %zu playing | battles %d | %.1f battles/s | %s elapsed%s%s",
                     tty ? "\r\033[K" : "", donePlayers, o.players, running.size(), battles, t > 0 ? battles / t : 0.0,
                     clock(t).c_str(), last ? "" : eta.c_str(), tty && !last ? "" : "\n");
        std::fflush(stderr);
    };

    // Keeps up to jobs players running, reads their output and replaces those that end, until
    // nobody is waiting or running.
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && int(running.size()) < o.jobs) {
            Worker w;
            if (!spawn(o, waiting.front(), w)) {
                std::fprintf(stderr, "skarnwell-sim: cannot start a player: %s\n", std::strerror(errno));
                return 3;
            }
            waiting.pop_front();
            running.push_back(std::move(w));
        }
        std::vector<pollfd> fds;
        for (const Worker& w : running) fds.push_back({w.fd, POLLIN, 0});
        // The timeout of 250 ms lets the status line move on even while no player writes anything.
        poll(fds.data(), fds.size(), 250);
        for (size_t i = 0; i < running.size();) {
            Worker& w = running[i];
            bool ended = false;
            if (fds.size() > i && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buf[4096];
                const ssize_t n = read(w.fd, buf, sizeof buf);
                // Zero bytes means that no writer is left, so the player has closed its output.
                // Complete lines still held in pending are handled below before the entry goes.
                if (n <= 0) ended = true;
                else w.pending.append(buf, size_t(n));
                // One read may bring several lines or stop in the middle of one. Each complete
                // line is taken off the front, and an unfinished rest waits in pending.
                for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                    const std::string line = w.pending.substr(0, nl);
                    w.pending.erase(0, nl + 1);
                    if (line.rfind("battle:", 0) == 0) {
                        ++battles;
                        // Probes count in the total on the status line but not in the player's own
                        // count, which feeds the estimate of the time left.
                        if (line.find(" kind=probe ") == std::string::npos) ++w.battles;
                        if (o.logBattles) {
                            // Clears the status line first, so the battle's line does not land on
                            // top of it.
                            if (tty) std::fprintf(stderr, "\r\033[K");
                            std::printf("%s\n", line.c_str());
                            std::fflush(stdout);
                        }
                    }
                }
            }
            if (!ended) {
                ++i;
                continue;
            }
            close(w.fd);
            int status = 0;
            // Collects the exit status and frees the process entry, which would otherwise stay
            // behind as a zombie.
            waitpid(w.pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                failed.push_back(w.player);
                std::fprintf(stderr, "%sskarnwell-sim: player %d ended %s %d (see %s.log)\n", tty ? "\r\033[K" : "",
                             w.player, WIFSIGNALED(status) ? "by signal" : "with status",
                             WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status), playerStem(o, w.player).c_str());
            }
            // A failed player counts as done as well; whatever rows it wrote are still looked for
            // below.
            ++donePlayers;
            doneBattles += w.battles;
            running.erase(running.begin() + long(i));
        }
        progress(false);
    }
    const double wall = elapsed();
    progress(true);
    if (ownSaves) fs::remove_all(o.saves, ec);

    // One table in player order, then the summary.
    std::vector<BattleRecord> records;
    // Going by player number, not by order of finishing, keeps the order of the table independent
    // of how the processes were scheduled.
    for (int p = 0; p < o.players; ++p) {
        std::ifstream in(playerStem(o, p) + ".csv");
        std::string why;
        if (!in || !readCsv(in, records, why)) {
            std::fprintf(stderr, "skarnwell-sim: player %d left no readable table: %s\n", p, why.c_str());
            // A player may already be listed for its exit status; the search keeps it from being
            // counted twice in the number printed below.
            if (std::find(failed.begin(), failed.end(), p) == failed.end()) failed.push_back(p);
        }
    }
    {
        std::ofstream all(fs::path(o.out) / "battles.csv");
        all << csvHeader() << '\n';
        for (const BattleRecord& r : records) all << toCsv(r) << '\n';
    }
    ReportSetup setup;
    setup.players = o.players;
    setup.levels = o.levels;
    setup.difficulty = o.difficulty;
    setup.battleCap = o.battles;
    const Summary summary = summarize(records, setup);
    double gameSeconds = 0;
    for (const BattleRecord& r : records) gameSeconds += r.seconds;
    std::ostringstream text;
    writeSummaryText(summary, text);
    char perf[320];
    // The last figure is simulated battle time over wall time: 7200 s of battle in 60 s gives
    // 120x. The wall time was taken before the tables were read, so the report work is not in it.
    std::snprintf(perf, sizeof perf,
                  "\nrun: %zu battles (probes included) in %.1f s of wall time on %d jobs: %.1f battles/s, %.0fx real time\n",
                  records.size(), wall, o.jobs, wall > 0 ? double(records.size()) / wall : 0.0,
                  wall > 0 ? gameSeconds / wall : 0.0);
    text << perf;
    if (!failed.empty()) text << "players that failed: " << failed.size() << "\n";
    {
        std::ofstream(fs::path(o.out) / "summary.txt") << text.str();
        // The enclosing block closes the file, and so flushes it, before the plot script is
        // started.
        std::ofstream json(fs::path(o.out) / "summary.json");
        writeSummaryJson(summary, json);
    }
    std::printf("%s", text.str().c_str());
    std::printf("report: %s (battles.csv, summary.txt, summary.json)\n", o.out.c_str());

    if (o.plots) {
        // The first Python that has matplotlib: the one on the PATH, else Debian's own.
        const std::string script = SKARNWELL_SIM_REPORT_SCRIPT;
        std::string python;
        for (const char* p : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(p) + " -c 'import matplotlib' >/dev/null 2>&1").c_str()) == 0) {
                python = p;
                break;
            }
        // Missing or failing plots are only reported; they do not change the exit status.
        if (python.empty()) {
            std::printf("plots: python3-matplotlib is missing (sudo apt-get install python3-matplotlib), then run\n"
                        "  python3 %s %s\n",
                        script.c_str(), o.out.c_str());
        } else {
            const std::string cmd = python + " '" + script + "' '" + o.out + "'";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "skarnwell-sim: the plot script failed\n");
        }
    }
    // Failed players outrank a missed goal, because the goals were then judged on incomplete data.
    if (!failed.empty()) return 4;
    return o.check && !summary.allGoalsMet() ? 1 : 0;
}
