/*
 * Loads one frame count per laser from its table at the first getInstance call and serves it by
 * row number.
 */
#include "gamedata/LaserDataManager.h"

#include "TableUtil.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/laser.csv";
}

LaserDataManager* LaserDataManager::getInstance() {
    static LaserDataManager* inst = [] {
        auto* m = new LaserDataManager();
        m->initLaserData();
        return m;
    }();
    return inst;
}

void LaserDataManager::initLaserData() {
    // Loading again (tests, tools) starts from an empty table.
    headFrames_.clear();
    CSVParser::Csv csv(kFile);
    for (unsigned r = 1; r < csv.getRowCount(); ++r) headFrames_.push_back(intField(csv, r, 1, kFile, 0, kMaxFrames));
}

// n counts from 1, the first row after the header; 0 or a number past the end is logged and gives
// 0.
int LaserDataManager::getHeadFrameNum(int n) const { return at(headFrames_, positionOf(n, 1), kFile, n); }
