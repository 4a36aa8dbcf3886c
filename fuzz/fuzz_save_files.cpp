// Feeds arbitrary bytes to the three save-file readers (profile, technologies, achievements)
// as the contents of their files: whatever the bytes, the state taken from them is valid, and
// a repaired state read back needs no further repair.
#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Appends v as four bytes, lowest first, whatever the host's byte order: 258 becomes 2, 1, 0, 0
// and -1 becomes four bytes of 255.
void putInt(std::vector<uint8_t>& b, int v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Loads the bytes, checks each value against its range, then loads the resulting record again. The
// second load must report no repair and leave the record byte for byte the same.
void checkProfile(UserDataManager* u, const std::vector<uint8_t>& bytes) {
    u->loadRecord(bytes);
    if (u->getDiamond() < 0 || u->getMoney() < 0 || u->getLuckCoin() < 0) std::abort();
    if (u->getGameOpenHard() < 1 || u->getGameOpenHard() > 3) std::abort();
    // The upper bound is the highest opened difficulty, not 3: with 2 open, a current value of 3
    // aborts.
    if (u->getGameCurHard() < 1 || u->getGameCurHard() > u->getGameOpenHard()) std::abort();
    if (!u->isCarUnlocked(u->getFightCardId()) || !u->isCarUnlocked(UserDataManager::kFirstCarId)) std::abort();
    for (int level = 1; level <= UserDataManager::kLevelCount; ++level)
        if (u->getLevelRating(level) < 0 || u->getLevelRating(level) > 3) std::abort();
    if (u->getCurHardCompleteLevel() < 0 || u->getCurHardCompleteLevel() > UserDataManager::kLevelCount) std::abort();
    const float ratio = u->getMoveRatio();
    // NaN compares false with both bounds, so it needs the separate finite test.
    if (!std::isfinite(ratio) || ratio < 0.5f || ratio > 2.0f) std::abort();
    // A copy, because the next load works on the manager's own record and the comparison needs the
    // bytes from before it.
    const std::vector<uint8_t> repaired(u->getRecord().begin(), u->getRecord().end());
    if (u->loadRecord(repaired)) std::abort();
    if (!std::equal(repaired.begin(), repaired.end(), u->getRecord().begin())) std::abort();
}

// Rebuilds the file image from the getters, one integer per id in ascending order, and expects
// that image to load without repair.
void checkTechnology(TecDataManager* t, const std::vector<uint8_t>& bytes) {
    t->loadLevels(bytes);
    std::vector<uint8_t> repaired;
    for (int id = TecDataManager::kFirstId; id < TecDataManager::kFirstId + TecDataManager::kSavedCount; ++id) {
        const int lv = t->getTecLv(id);
        if (lv < -1 || lv > TecDataManager::kMaxLevel) std::abort();
        putInt(repaired, lv);
    }
    // The loop accepts -1 as a level, but these two ids must be at 0 or above.
    if (t->getTecLv(2010) < 0 || t->getTecLv(2011) < 0) std::abort();
    if (t->loadLevels(repaired)) std::abort();
}

void checkAchievements(AchieveDataManager* a, const std::vector<uint8_t>& bytes) {
    a->loadState(bytes);
    // Kept apart because the file holds all steps before all counters. Joined below, five of each
    // make 10 integers, or 40 bytes.
    std::vector<uint8_t> steps, counters;
    for (int n = 1; n <= AchieveDataManager::kCount; ++n) {
        if (a->getAchieveLv(n) < 0 || a->getAchieveLv(n) > AchieveDataManager::kSteps) std::abort();
        if (a->getAchieveNum(n) < 0) std::abort();
        (void)a->checkAchieveComplete(n);
        putInt(steps, a->getAchieveLv(n));
        putInt(counters, a->getAchieveNum(n));
    }
    steps.insert(steps.end(), counters.begin(), counters.end());
    if (a->loadState(steps)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogLevel(eng::LogLevel::Error);
    // The managers' first load reads and writes real files: give them a folder of their own.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sk_fuzz_saves_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Runs before any input, so the path is set before this code first asks for a manager.
    eng::FileUtils::getInstance()->setWritablePath(dir.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte to read.
    if (size == 0) return 0;
    // The first byte picks the file, the rest is what it holds.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // The remainder maps every byte value to a reader: 7 gives 1, the technologies. An input of
    // one byte tests that reader with an empty file.
    switch (data[0] % 3) {
    case 0: checkProfile(UserDataManager::getInstance(), bytes); break;
    case 1: checkTechnology(TecDataManager::getInstance(), bytes); break;
    default: checkAchievements(AchieveDataManager::getInstance(), bytes); break;
    }
    return 0;
}
