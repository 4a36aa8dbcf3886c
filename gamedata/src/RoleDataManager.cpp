/*
 * Loads the car table at the first getInstance call and serves its columns by car id. Rows have to
 * follow the order of the ids, since a position is computed from the id and the file's own id
 * column is not read.
 */
#include "gamedata/RoleDataManager.h"

#include "TableUtil.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/car.csv";
// Car id of the first data row: 1003 leads to position 2.
constexpr int kBase = 1001;
} // namespace

RoleDataManager* RoleDataManager::getInstance() {
    static RoleDataManager* inst = [] {
        auto* m = new RoleDataManager();
        m->initRoleData();
        return m;
    }();
    return inst;
}

void RoleDataManager::initRoleData() {
    // Loading again (tests, tools) starts from an empty table.
    *this = RoleDataManager();
    CSVParser::Csv csv(kFile);
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        unlockLvs_.push_back(intField(csv, r, 1, kFile));
        prices_.push_back(intField(csv, r, 2, kFile, 0, kMaxAmount));
        hps_.push_back(intField(csv, r, 3, kFile, 0, kMaxStat));
        attacks_.push_back(intField(csv, r, 4, kFile, 0, kMaxStat));
        // Column 5 is skipped on purpose of the indices here: the value comes from column 6.
        money_.push_back(floatField(csv, r, 6, kFile, 0.f, kMaxScale));
    }
}

int RoleDataManager::getRoleCarUnlockLv(int id) const { return at(unlockLvs_, positionOf(id, kBase), kFile, id); }
int RoleDataManager::getRoleCarPrice(int id) const { return at(prices_, positionOf(id, kBase), kFile, id); }
int RoleDataManager::getRoleCarHp(int id) const { return at(hps_, positionOf(id, kBase), kFile, id); }
int RoleDataManager::getRoleCarAttack(int id) const { return at(attacks_, positionOf(id, kBase), kFile, id); }
// An unknown id gives 1 instead of 0, so a product with it is left unchanged.
float RoleDataManager::getRoleCarMoney(int id) const { return at(money_, positionOf(id, kBase), kFile, id, 1.0f); }
