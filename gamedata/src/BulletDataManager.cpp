/*
 * Holds the hit effect, frame count, size and offset of each bullet, read from a CSV table into
 * parallel vectors. The singleton loads them on first use, and every getter finds the row through
 * index, then reads its own vector at that position.
 */
#include "gamedata/BulletDataManager.h"

#include "TableUtil.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/bullet.csv";
}

BulletDataManager* BulletDataManager::getInstance() {
    static BulletDataManager* inst = [] {
        auto* m = new BulletDataManager();
        m->initBulletData();
        return m;
    }();
    return inst;
}

void BulletDataManager::initBulletData() {
    // Loading again (tests, tools) starts from an empty table.
    *this = BulletDataManager();
    CSVParser::Csv csv(kFile);
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        // Each pass must push to all seven vectors, because a position found in ids_ is used in
        // the others.
        ids_.push_back(intField(csv, r, 0, kFile));
        effectIds_.push_back(intField(csv, r, 1, kFile));
        // Frame counts and sizes are held at 0 or above, so a negative table value cannot reach
        // the callers.
        frameNums_.push_back(intField(csv, r, 2, kFile, 0, kMaxFrames));
        widths_.push_back(intField(csv, r, 3, kFile, 0, kMaxExtent));
        heights_.push_back(intField(csv, r, 4, kFile, 0, kMaxExtent));
        // Offsets may point either way, so their range is symmetric around 0.
        offsetXs_.push_back(intField(csv, r, 5, kFile, -kMaxExtent, kMaxExtent));
        offsetYs_.push_back(intField(csv, r, 6, kFile, -kMaxExtent, kMaxExtent));
    }
}

int BulletDataManager::index(int id) const { return findId(ids_, id); }
// Lets a caller test an id before asking for its values.
bool BulletDataManager::hasBullet(int id) const { return index(id) >= 0; }

int BulletDataManager::getHitEffectId(int id) const { return at(effectIds_, index(id), kFile, id); }
int BulletDataManager::getEffectFrameNum(int id) const { return at(frameNums_, index(id), kFile, id); }
int BulletDataManager::getBulletWidth(int id) const { return at(widths_, index(id), kFile, id); }
int BulletDataManager::getBulletHeight(int id) const { return at(heights_, index(id), kFile, id); }
int BulletDataManager::getBulletOffsetX(int id) const { return at(offsetXs_, index(id), kFile, id); }
int BulletDataManager::getBulletOffsetY(int id) const { return at(offsetYs_, index(id), kFile, id); }
