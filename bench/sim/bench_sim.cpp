// The balance simulator on one core, in one process, as skarnwell-sim runs each player:
//   BM_CampaignBattles  a new player's first 20 battles (tutorial, chapters 1 to 4): battles
//                       per second of wall time, game time as a multiple of real time, and the
//                       growth of the process's resident memory per battle after the first
//                       five (what a 400-battle player adds up to) and its peak.
// The figure over all cores is the simulator's own last line ("run: ... battles/s").
#include "Campaign.h"

#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

/// Resident memory of this process, kB.
long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_CampaignBattles(benchmark::State& state) {
    eng::setLogLevel(eng::LogLevel::Error);
    const int battles = int(state.range(0));
    double seconds = 0, game = 0, growth = 0;
    long peak = 0;
    int played = 0;
    for (auto _ : state) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sk_bench_sim_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        CampaignSetup setup;
        setup.seed = 1;
        setup.battleCap = battles;
        setup.probes = false;
        setup.assets = SKARNWELL_ASSETS;
        setup.saveDir = dir.string();
        long rssAfterFive = 0, rssLast = 0;
        int n = 0;
        const auto t0 = std::chrono::steady_clock::now();
        {
            Campaign campaign(setup);
            campaign.run([&](const BattleRecord& r) {
                game += r.seconds;
                if (++n == 5) rssAfterFive = residentKb();
                rssLast = residentKb();
                peak = std::max(peak, rssLast);
            });
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        played += n;
        if (n > 5) growth += double(rssLast - rssAfterFive) / double(n - 5);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    state.counters["battles_per_s"] = seconds > 0 ? played / seconds : 0;
    state.counters["x_real_time"] = seconds > 0 ? game / seconds : 0;
    state.counters["rss_kb_per_battle"] = growth / double(state.iterations());
    state.counters["peak_rss_mb"] = double(peak) / 1024.0;
}
BENCHMARK(BM_CampaignBattles)->Arg(20)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
