/*
 * Loads the boss table into parallel vectors, one per column used, and answers lookups by boss id.
 * Data row r lands at position r - 1 in every vector; index finds that position from ids_, and
 * each getter reads its own vector there. The first getInstance call fills the table, and
 * initBossData may be called again to reload it.
 */
#include "gamedata/BossDataManager.h"

#include "TableUtil.h"
#include "gamedata/GameMath.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/boss.csv";

/// A drop field "item|count"; the count is how many pickups fall, so it is held in range.
std::pair<int, int> drop(const CSVParser::Csv& csv, unsigned r, unsigned c) {
    const std::string& f = field(csv, r, c, kFile);
    // The pair starts as 0 and 0, so a field that yields no numbers means no pickups.
    std::pair<int, int> d;
    GameMath::splitStrToNum(f, '|', 2, &d.first, &d.second);
    d.second = clampLogged(d.second, 0, kMaxDropCount, f, kFile, r, c);
    return d;
}
} // namespace

BossDataManager* BossDataManager::getInstance() {
    static BossDataManager* inst = [] {
        auto* m = new BossDataManager();
        m->initBossData();
        return m;
    }();
    return inst;
}

void BossDataManager::initBossData() {
    // Loading again (tests, tools) starts from an empty table.
    *this = BossDataManager();
    CSVParser::Csv csv(kFile);
    // Row 0 is the header. A missing table has no rows, so the loop does not run and the vectors
    // stay empty.
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        ids_.push_back(intField(csv, r, 0, kFile));
        skinIds_.push_back(intField(csv, r, 1, kFile));
        skills_.push_back(field(csv, r, 2, kFile));
        // Skills, health, attack and bullet ids stay as raw text, so callers must parse them.
        // Columns 6 and 7 are not read. A new column needs a push in every pass, or positions stop
        // matching ids_.
        hps_.push_back(field(csv, r, 3, kFile));
        atks_.push_back(field(csv, r, 4, kFile));
        bulletIds_.push_back(field(csv, r, 5, kFile));
        scores_.push_back(intField(csv, r, 8, kFile, 0, kMaxScore));
        drop1_.push_back(drop(csv, r, 9));
        drop2_.push_back(drop(csv, r, 10));
    }
}

int BossDataManager::index(int id) const { return findId(ids_, id); }

int BossDataManager::getBossSkinId(int id) const { return at(skinIds_, index(id), kFile, id); }
std::string BossDataManager::getBossSkillId(int id) const { return at(skills_, index(id), kFile, id); }
std::string BossDataManager::getBossHp(int id) const { return at(hps_, index(id), kFile, id); }
std::string BossDataManager::getBossAtk(int id) const { return at(atks_, index(id), kFile, id); }
std::string BossDataManager::getBulletId(int id) const { return at(bulletIds_, index(id), kFile, id); }
int BossDataManager::getBossScore(int id) const { return at(scores_, index(id), kFile, id); }
std::pair<int, int> BossDataManager::getBossDropInfo1(int id) const { return at(drop1_, index(id), kFile, id); }
std::pair<int, int> BossDataManager::getBossDropInfo2(int id) const { return at(drop2_, index(id), kFile, id); }
