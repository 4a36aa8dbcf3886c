// Cost of reading the game's data: every table through the file utilities, a level script as
// the battle reads it (range checks included), and taking a save file's bytes as the profile.
#include "gamedata/CSVParser.h"
#include "gamedata/LevelScript.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const char* const kTables[] = {"data/boss.csv",  "data/bullet.csv",   "data/enemy.csv",      "data/enemy_gun_pos.csv",
                               "data/laser.csv", "data/money_shop.csv", "data/car.csv",       "data/item.csv",
                               "data/obstacle.csv", "data/technology.csv", "data/achieve.csv", "data/achieve_reward.csv",
                               "data/lottery.csv"};

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setLogLevel(eng::LogLevel::Error);
    eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS_SRC});
    const auto dir = std::filesystem::temp_directory_path() / ("sk_bench_saves_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::FileUtils::getInstance()->setWritablePath(dir.string());
}

void BM_ReadEveryTable(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        size_t rows = 0;
        for (const char* t : kTables) rows += CSVParser::Csv(t).getRowCount();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadEveryTable);

void BM_ReadLevelScript(benchmark::State& state) {
    setUp();
    const std::string path = "data/levelData_" + std::to_string(state.range(0)) + ".csv";
    for (auto _ : state) {
        std::string text;
        CSVParser::Csv::Load(path, text);
        LevelScript script;
        benchmark::DoNotOptimize(script.parse(text, 3, path));
    }
}
BENCHMARK(BM_ReadLevelScript)->Arg(1)->Arg(19)->Arg(25);

void BM_ProfileFromBytes(benchmark::State& state) {
    setUp();
    UserDataManager* u = UserDataManager::getInstance();
    // A damaged record: every field out of range, so every repair runs.
    const std::vector<uint8_t> bytes(UserDataManager::kRecordSize, 0xEE);
    for (auto _ : state) benchmark::DoNotOptimize(u->loadRecord(bytes));
}
BENCHMARK(BM_ProfileFromBytes);
} // namespace

SK_BENCHMARK_MAIN()
