// What the three save files do when the file on disk is not what it should be: a folder or a
// pipe in its place, no bytes, far too many, and the temporary file of a save that was killed.
// Every case must start the game with valid values.
#include "TestEnv.h"

#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
struct Loaded {
    UserDataManager* user;
    TecDataManager* tec;
    AchieveDataManager* ach;
};

Loaded loadAll() {
    auto* u = UserDataManager::getInstance();
    u->reload();
    auto* t = TecDataManager::getInstance();
    t->reload();
    auto* a = AchieveDataManager::getInstance();
    a->reload();
    return {u, t, a};
}

void expectStartingValues(const Loaded& l, const std::string& what) {
    EXPECT_EQ(l.user->getDiamond(), 50) << what;
    EXPECT_EQ(l.user->getGameCurHard(), 1) << what;
    EXPECT_EQ(l.user->getFightCardId(), 1001) << what;
    EXPECT_EQ(l.tec->getTecLv(2011), 0) << what;
    EXPECT_EQ(l.tec->getTecLv(2001), -1) << what;
    EXPECT_EQ(l.ach->getAchieveLv(1), 0) << what;
    EXPECT_EQ(l.ach->getAchieveNum(2), 0) << what;
}

const std::vector<std::pair<std::string, size_t>> kSaves = {
    {"userData.dat", UserDataManager::kRecordSize},
    {"tecData.dat", TecDataManager::kFileSize},
    {"achData.dat", AchieveDataManager::kFileSize},
};
} // namespace

class SaveFiles : public DataTest {};

TEST_F(SaveFiles, AFolderOrAPipeInTheSavesPlaceStartsAFreshGame) {
    for (const auto& [name, size] : kSaves) fs::create_directory(saves_ / name);
    Loaded l = loadAll();
    expectStartingValues(l, "folders");
    // The game runs on; a save says it could not write rather than pretending.
    EXPECT_FALSE(l.user->saveUserData());
    EXPECT_TRUE(fs::is_directory(saves_ / "userData.dat"));

    for (const auto& [name, size] : kSaves) {
        fs::remove(saves_ / name);
        ASSERT_EQ(::mkfifo((saves_ / name).c_str(), 0600), 0);
    }
    // A pipe nobody writes to must not stall the start.
    l = loadAll();
    expectStartingValues(l, "pipes");
}

TEST_F(SaveFiles, EmptyAndOversizedFilesAreRepairedToFullSize) {
    for (size_t bytes : {size_t{0}, size_t{1} << 20}) {
        for (const auto& [name, size] : kSaves) writeSave(name, std::vector<uint8_t>(bytes, 0xFF));
        Loaded l = loadAll();
        expectStartingValues(l, std::to_string(bytes) + " bytes");
        for (const auto& [name, size] : kSaves) EXPECT_EQ(readSave(name).size(), size) << name << " from " << bytes;
    }
}

TEST_F(SaveFiles, AModestlyLongFileIsStillReadAsASave) {
    // A save with bytes appended (not a foreign file) keeps its fields.
    Loaded l = loadAll();
    l.user->addDiamond(25);
    ASSERT_TRUE(l.user->saveUserData());
    std::vector<uint8_t> f = readSave("userData.dat");
    f.resize(f.size() + 100, 0);
    writeSave("userData.dat", f);
    l = loadAll();
    EXPECT_EQ(l.user->getDiamond(), 75);
    EXPECT_EQ(readSave("userData.dat").size(), UserDataManager::kRecordSize);
}

TEST_F(SaveFiles, TheTemporaryFileOfAnInterruptedSaveIsRemovedAtStart) {
    Loaded l = loadAll();
    l.user->addDiamond(7);
    ASSERT_TRUE(l.user->saveUserData());
    const std::vector<uint8_t> saved = readSave("userData.dat");
    for (const auto& [name, size] : kSaves) writeSave(name + ".tmp", std::vector<uint8_t>(size / 2, 0x11));
    l = loadAll();
    for (const auto& [name, size] : kSaves) EXPECT_FALSE(saveExists(name + ".tmp")) << name;
    EXPECT_EQ(readSave("userData.dat"), saved) << "the whole file is kept";
    EXPECT_EQ(l.user->getDiamond(), 57);
}
