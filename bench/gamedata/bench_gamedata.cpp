// Cost of reading the game's data: every table through the file utilities, a level script as
// the battle reads it (range checks included), and taking a save file's bytes as the profile;
// and of saving a purchase: an upgrade's three files as one change against three plain saves.
#include "gamedata/AchieveDataManager.h"
#include "gamedata/CSVParser.h"
#include "gamedata/LevelScript.h"
#include "gamedata/ShopRules.h"
#include "gamedata/TecDataManager.h"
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

// An armour upgrade as the garage makes it: pays, raises the level, counts it, and saves the
// technologies, the profile and the achievements together (each file flushed to the disk).
void BM_UpgradeSavedAsOneChange(benchmark::State& state) {
    setUp();
    UserDataManager* user = UserDataManager::getInstance();
    TecDataManager* tec = TecDataManager::getInstance();
    AchieveDataManager::getInstance();
    const TecDataManager::Levels start = tec->getLevels();
    for (auto _ : state) {
        state.PauseTiming();
        tec->setLevels(start);
        user->addMoney(100000 - user->getMoney());
        state.ResumeTiming();
        benchmark::DoNotOptimize(ShopRules::upgradeTec(2010));
    }
}
BENCHMARK(BM_UpgradeSavedAsOneChange)->Unit(benchmark::kMicrosecond);

// The same three files saved one after the other, as before they were one change.
void BM_ThreePlainSaves(benchmark::State& state) {
    setUp();
    UserDataManager* user = UserDataManager::getInstance();
    TecDataManager* tec = TecDataManager::getInstance();
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    for (auto _ : state) {
        tec->saveTecData();
        user->saveUserData();
        ach->saveAchieveData();
    }
}
BENCHMARK(BM_ThreePlainSaves)->Unit(benchmark::kMicrosecond);
} // namespace

SK_BENCHMARK_MAIN()
