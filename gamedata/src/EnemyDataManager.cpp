/*
 * Loads the enemy and gun position tables into parallel vectors and answers lookups by id. The
 * first getInstance call builds the object and reads both files; the getters then just read what
 * was loaded. An enemy id is searched for in ids_, and the index found picks the entry from the
 * column vector asked for. A gun id becomes a position by its distance from kGunBase, so the row
 * order of the gun file matters. Ids that lead nowhere are logged once and answered with a default
 * value.
 */
#include "gamedata/EnemyDataManager.h"

#include "TableUtil.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/enemy.csv";
const std::string kGunFile = "data/enemy_gun_pos.csv";
// Id of the gun in the first data row: 3001 gives position 0 and 3003 gives position 2.
constexpr int kGunBase = 3001;
} // namespace

// The static is initialised once, by the lambda, even if several threads arrive together. The
// object is not deleted, so the pointer stays valid until the program ends.
EnemyDataManager* EnemyDataManager::getInstance() {
    static EnemyDataManager* inst = [] {
        auto* m = new EnemyDataManager();
        m->initEnemyData();
        return m;
    }();
    return inst;
}

void EnemyDataManager::initEnemyData() {
    // Loading again (tests, tools) starts from an empty table.
    *this = EnemyDataManager();
    CSVParser::Csv csv(kFile);
    // Row 0 is the header. Each pass pushes exactly one value to every enemy vector, even for a
    // short row, which keeps their indices in step; a new column must do the same.
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        ids_.push_back(intField(csv, r, 0, kFile));
        skinIds_.push_back(intField(csv, r, 1, kFile));
        hps_.push_back(intField(csv, r, 2, kFile, 0, kMaxStat));
        atks_.push_back(intField(csv, r, 3, kFile, 0, kMaxStat));
        bulletSpeeds_.push_back(intField(csv, r, 4, kFile, 0, kMaxExtent));
        shootCds_.push_back(intField(csv, r, 5, kFile, 0, static_cast<int>(kMaxSeconds)));
        bulletIds_.push_back(intField(csv, r, 6, kFile));
        scores_.push_back(intField(csv, r, 7, kFile, 0, kMaxScore));
        dropIds_.push_back(intField(csv, r, 8, kFile));
        widths_.push_back(intField(csv, r, 9, kFile, 0, kMaxExtent));
        heights_.push_back(intField(csv, r, 10, kFile, 0, kMaxExtent));
        offsetXs_.push_back(intField(csv, r, 11, kFile, -kMaxExtent, kMaxExtent));
        offsetYs_.push_back(intField(csv, r, 12, kFile, -kMaxExtent, kMaxExtent));
        boomScales_.push_back(floatField(csv, r, 13, kFile, 0.f, kMaxScale));
        shootIntervals_.push_back(floatField(csv, r, 14, kFile, 0.f, kMaxSeconds));
    }
    CSVParser::Csv guns(kGunFile);
    for (unsigned r = 1; r < guns.getRowCount(); ++r) {
        // Column 0 is not read: a gun's id follows from its row, so a row inserted in the middle
        // renumbers the guns after it.
        gunPos_.emplace_back(static_cast<float>(intField(guns, r, 1, kGunFile, -kMaxExtent, kMaxExtent)),
                             static_cast<float>(intField(guns, r, 2, kGunFile, -kMaxExtent, kMaxExtent)));
        gunIds_.push_back(intField(guns, r, 3, kGunFile));
    }
}

// A linear search that returns the first match, so a later row with a duplicate id is not reached.
// An unknown id gives -1, which at() turns into the fallback.
int EnemyDataManager::getEnemyIndex(int id) const { return findId(ids_, id); }

int EnemyDataManager::getSkinId(int id) const { return at(skinIds_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getEnemyHp(int id) const { return at(hps_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getEnemyAtk(int id) const { return at(atks_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getBulletSpeed(int id) const { return at(bulletSpeeds_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getShootCD(int id) const { return at(shootCds_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getBulletId(int id) const { return at(bulletIds_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getEnemyScore(int id) const { return at(scores_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getDropId(int id) const { return at(dropIds_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getWidth(int id) const { return at(widths_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getHeight(int id) const { return at(heights_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getEnemyOffsetX(int id) const { return at(offsetXs_, getEnemyIndex(id), kFile, id); }
int EnemyDataManager::getEnemyOffsetY(int id) const { return at(offsetYs_, getEnemyIndex(id), kFile, id); }
float EnemyDataManager::getEnemyBoomScale(int id) const { return at(boomScales_, getEnemyIndex(id), kFile, id); }
float EnemyDataManager::getEnemyShootInterval(int id) const {
    return at(shootIntervals_, getEnemyIndex(id), kFile, id);
}

eng::Vec2 EnemyDataManager::getEnemyGunPos(int id) const { return at(gunPos_, positionOf(id, kGunBase), kGunFile, id); }
int EnemyDataManager::getEnemyGunId(int id) const { return at(gunIds_, positionOf(id, kGunBase), kGunFile, id); }
