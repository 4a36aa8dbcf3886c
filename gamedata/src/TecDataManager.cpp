/*
 * Holds the player's technology levels and turns them, with the columns of a CSV table, into
 * attack values, intervals, durations and prices. Levels come from a save file, columns from the
 * table, and both are indexed by the same position, the id counted from kFirstId. A getter finds
 * the position, reads the level (-1 is locked, 0 and up are upgrade steps) and mostly returns a
 * column or base plus level times add. upTecLv, unlockTec and setLevels change memory alone, so
 * their caller has to follow them with saveTecData.
 */
#include "gamedata/TecDataManager.h"

#include "SaveFile.h"
#include "TableUtil.h"
#include "gamedata/UserDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/technology.csv";
const char* const kSaveName = "tecData.dat";
// Positions in levels_ and in the table columns, not ids.
constexpr int kArmour = 9, kMainWeapon = 10, kSideWeapon = 11, kWingmanC = 12;

// Ranges of the table's columns, far beyond the shipped values: enough that the derived
// values (base + 10 levels of add, level times f1) stay well inside an int.
constexpr int kMaxUnlockLv = 1000;
constexpr int kMaxPrice = 1'000'000'000;
constexpr int kMaxValue = 1'000'000;
constexpr float kMaxReal = 1'000'000.f;

/// base + lv * add without overflow.
int grownValue(int base, int lv, int add) {
    // Widened before the multiplication, so the product cannot overflow either. At the table's
    // limits, 1,000,000 + 10 * 1,000,000 gives 11,000,000.
    return saturateInt(static_cast<long long>(base) + static_cast<long long>(lv) * add);
}

/// Truncation of a real number to int without the undefined behaviour of an out-of-range cast.
int truncToInt(float v) {
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(v)) return 0;
    // As a float this constant rounds up to 2147483648, the first value that no longer fits, hence
    // >= and not >.
    if (v >= 2147483647.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

TecDataManager* TecDataManager::getInstance() {
    // The lambda runs once, on the first call. The init methods must not call getInstance
    // themselves, as the static is still being built then.
    static TecDataManager* inst = [] {
        auto* m = new TecDataManager();
        m->initTecData();
        m->initTecInfo();
        return m;
    }();
    return inst;
}

std::string TecDataManager::getSavePath() { return eng::FileUtils::getInstance()->getWritablePath() + kSaveName; }

void TecDataManager::setNewLevels() {
    // -1 marks a locked technology; 0 is unlocked without upgrades. The three set below are open
    // from the start.
    levels_.fill(-1);
    levels_[kArmour] = 0;
    levels_[kMainWeapon] = 0;
    levels_[kWingmanC] = 0;
}

void TecDataManager::initTecData() {
    const SaveFile file = readSaveFile(getSavePath(), kFileSize, "missing levels take their starting values");
    if (!file.found) {
        setNewLevels();
        saveTecData();
        return;
    }
    // An intact file is left untouched; it is written back just when loading had to correct
    // something.
    if (loadLevels(file.bytes)) saveTecData();
}

bool TecDataManager::loadLevels(const std::vector<uint8_t>& bytes) {
    // Starting values go in first, so a position the file does not reach keeps them; the loop
    // overwrites as many as loadInts returned.
    setNewLevels();
    // Only whole levels are taken; the levels a short file lacks keep their new-file values
    // (locked) instead of 0, which would unlock them for nothing.
    bool rewrite = bytes.size() != kFileSize;
    const std::vector<int> saved = loadInts(bytes, kFileSize);
    for (size_t i = 0; i < saved.size(); ++i) {
        const int v = saved[i];
        // A stored -7 becomes -1 and so stays locked; a value above kMaxLevel drops to kMaxLevel.
        int c = std::clamp(v, -1, kMaxLevel);
        if (c != v) {
            eng::logWarn("technology " + std::to_string(kFirstId + static_cast<int>(i)) + ": level " +
                         std::to_string(v) + " out of range, set to " + std::to_string(c));
            rewrite = true;
        }
        levels_[i] = c;
    }
    // Armour and main weapon are fitted from the start and can never be locked.
    for (int i : {kArmour, kMainWeapon}) {
        if (levels_[static_cast<size_t>(i)] < 0) {
            eng::logWarn("technology " + std::to_string(kFirstId + i) + " was locked, set to level 0");
            levels_[static_cast<size_t>(i)] = 0;
            rewrite = true;
        }
    }
    return rewrite;
}

// Applies the limits of loadLevels to levels handed in from outside, but without log lines and
// without saving.
void TecDataManager::setLevels(const Levels& levels) {
    for (size_t i = 0; i < levels_.size(); ++i) levels_[i] = std::clamp(levels[i], -1, kMaxLevel);
    for (int i : {kArmour, kMainWeapon}) levels_[static_cast<size_t>(i)] = std::max(0, levels_[static_cast<size_t>(i)]);
    levels_[kWingmanC] = 0;
}

// The row order is the key: row 0 is skipped as the heading and row r lands at position r - 1, so
// rows must stand in id order. Column 0 is not read. The vectors are cleared first, because reload
// would otherwise append a second copy behind the first and the old values would stay in use.
void TecDataManager::initTecInfo() {
    unlockLv_.clear();
    unlockPrice_.clear();
    base_.clear();
    add_.clear();
    third_.clear();
    upPrices_.clear();
    f1_.clear();
    f2_.clear();
    CSVParser::Csv csv(kFile);
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        unlockLv_.push_back(intField(csv, r, 1, kFile, 0, kMaxUnlockLv));
        std::array<int, 10> prices{};
        // Columns 2 to 11 hold the ten step prices; prices[n] is the cost of going from level n to
        // n + 1.
        for (unsigned n = 0; n < 10; ++n) prices[n] = intField(csv, r, 2 + n, kFile, 0, kMaxPrice);
        upPrices_.push_back(prices);
        unlockPrice_.push_back(intField(csv, r, 12, kFile, 0, kMaxPrice));
        base_.push_back(intField(csv, r, 13, kFile, 0, kMaxValue));
        add_.push_back(intField(csv, r, 14, kFile, 0, kMaxValue));
        third_.push_back(intField(csv, r, 15, kFile, 0, kMaxValue));
        f1_.push_back(floatField(csv, r, 16, kFile, 0.f, kMaxReal));
        f2_.push_back(floatField(csv, r, 17, kFile, 0.f, kMaxReal));
    }
    if (base_.size() < static_cast<size_t>(kCount))
        eng::logError(kFile + ": " + std::to_string(base_.size()) + " technology rows, 13 needed");
}

// Levels are read from the file again, so changes not yet saved are lost.
void TecDataManager::reload() {
    initTecData();
    initTecInfo();
}

std::vector<uint8_t> TecDataManager::getSaveBytes() const {
    std::vector<uint8_t> out(kFileSize);
    storeInts(out.data(), std::span<const int>(levels_).first(kSavedCount));
    return out;
}

bool TecDataManager::saveTecData() {
    const std::vector<uint8_t> out = getSaveBytes();
    return eng::FileUtils::getInstance()->writeFileAtomically(getSavePath(), out.data(), out.size());
}

// Turns an id into a position, or reports it and returns -1. Callers must test for that before
// they index with it.
int TecDataManager::index(int id) {
    const int i = positionOf(id, kFirstId);
    if (i < 0 || i >= kCount) {
        reportMissing("technology", id);
        return -1;
    }
    return i;
}

int TecDataManager::col(const std::vector<int>& v, int i) const { return at(v, i, kFile, kFirstId + i); }
float TecDataManager::colf(const std::vector<float>& v, int i) const { return at(v, i, kFile, kFirstId + i); }

// A locked technology counts with its plain base; level -1 in the formula would take one add away.
// With base 50 and add 5, locked gives 50 and level 3 gives 65.
int TecDataManager::grown(int i) const {
    int l = lv(i);
    return l < 0 ? col(base_, i) : grownValue(col(base_, i), l, col(add_, i));
}

int TecDataManager::getTecLv(int id) const {
    int i = index(id);
    return i < 0 ? -1 : lv(i);
}

// Neither checks nor takes the price; that is up to the caller. A locked technology goes from -1
// to 0, which unlocks it.
void TecDataManager::upTecLv(int id) {
    int i = index(id);
    if (i < 0 || i >= kSavedCount) return;
    if (levels_[static_cast<size_t>(i)] >= kMaxLevel) {
        eng::logWarn("technology " + std::to_string(id) + " is already at its top level");
        return;
    }
    ++levels_[static_cast<size_t>(i)];
}

void TecDataManager::unlockTec(int id) {
    int i = index(id);
    if (i < 0 || i >= kSavedCount) return;
    // The test keeps a technology that is already upgraded from falling back to 0.
    if (levels_[static_cast<size_t>(i)] < 0) levels_[static_cast<size_t>(i)] = 0;
}

// Opens at most one technology per call, the first locked one whose unlock level is reached, and
// saves at once. If positions 2 and 4 both become due at level 5, the first call opens 2 and the
// next opens 4.
void TecDataManager::checkUnlockTec(int level) {
    for (int i = 0; i < kSavedCount; ++i) {
        if (lv(i) < 0 && col(unlockLv_, i) <= level) {
            levels_[static_cast<size_t>(i)] = 0;
            saveTecData();
            return;
        }
    }
}

int TecDataManager::getUnlockLv(int id) const {
    int i = index(id);
    return i < 0 ? 0 : col(unlockLv_, i);
}

int TecDataManager::getUnlockPrice(int id) const {
    int i = index(id);
    return i < 0 ? 0 : col(unlockPrice_, i);
}

// n is the level the upgrade starts from, 0 to 9. A bad id or step is reported and yields 0, so a
// caller must not take 0 as proof of a free upgrade.
int TecDataManager::getTecUpPrice(int id, int n) const {
    int i = index(id);
    if (i < 0 || n < 0 || n > 9 || static_cast<size_t>(i) >= upPrices_.size()) {
        reportMissing("technology price step " + std::to_string(n), id);
        return 0;
    }
    return upPrices_[static_cast<size_t>(i)][static_cast<size_t>(n)];
}

int TecDataManager::getTecBaseNum(int id) const {
    int i = index(id);
    return i < 0 ? 0 : col(base_, i);
}

int TecDataManager::getTecAddNum(int id) const {
    int i = index(id);
    return i < 0 ? 0 : col(add_, i);
}

int TecDataManager::getDuration(int id) const {
    int i = index(id);
    return i < 0 ? 0 : col(third_, i);
}

bool TecDataManager::hasTecUpEnable() const {
    int coins = UserDataManager::getInstance()->getMoney();
    for (int id = 2001; id <= 2009; ++id) {
        int l = getTecLv(id);
        // The upper limit keeps a fully upgraded technology from asking for a price step that does
        // not exist. At level 3 the coins are compared with prices[3].
        if (l >= 0 && l <= 9 && coins >= getTecUpPrice(id, l)) return true;
    }
    return false;
}

int TecDataManager::getWingmanAttack(int id) const {
    if (id == 2001) return grown(0);
    if (id == 2004) {
        // For 2004 the attack stops growing at level 5; later levels lengthen getWingmanDuration
        // instead. With base 40 and add 6, level 3 gives 58, and level 5 or 8 gives 70.
        int l = lv(3), b = col(base_, 3), a = col(add_, 3);
        if (l <= 0) return b;
        if (l <= 4) return grownValue(b, l, a);
        return grownValue(b, 5, a);
    }
    return grown(kWingmanC);
}

float TecDataManager::getWingmanShootInterval(int id) const {
    int i = id == 2001 ? 0 : 3;
    // Upgrades shorten the interval: 1.0 with a step of 0.05 gives 0.8 at level 4.
    return colf(f1_, i) - static_cast<float>(lv(i)) * colf(f2_, i);
}

int TecDataManager::getWingmanDuration(int id) const {
    if (id == 2001) return col(third_, 0);
    if (id == 2004) {
        int l = lv(3);
        // Flat up to level 5, then one step for each level above it: level 7 adds two.
        if (l <= 5) return col(third_, 3);
        return grownValue(col(third_, 3), l - 5, truncToInt(colf(f1_, 3)));
    }
    return col(third_, kWingmanC);
}

// third_, f1_ and f2_ mean something different for each technology; for position 1 they are
// duration, cooldown and shot interval.
int TecDataManager::getGunDuration() const { return col(third_, 1); }
float TecDataManager::getGunCdTime() const { return colf(f1_, 1); }
float TecDataManager::getGunShootInterval() const { return colf(f2_, 1); }
int TecDataManager::getAutoRepairNum() const { return grown(2); }
int TecDataManager::getAutoRepairCDTime() const { return truncToInt(colf(f1_, 2)); }
int TecDataManager::getShieldDefenseNum() const { return grown(4); }

float TecDataManager::getShieldDefenseRatio() const {
    int l = lv(4), p3 = col(third_, 4);
    if (l < 0) return static_cast<float>(p3) / 100.0f;
    // The grown part is cut to whole percent before the fixed part is added: level 3 with 2.5 per
    // level gives 7, plus 10 is 17, returned as 0.17. The sum is made in long long because the cut
    // value may be as large as INT_MAX.
    return static_cast<float>(static_cast<long long>(truncToInt(static_cast<float>(l) * colf(f1_, 4))) + p3) / 100.0f;
}

int TecDataManager::getTraceMissileAttack() const { return grownValue(col(base_, 5), lv(5), col(add_, 5)); }
float TecDataManager::getTraceMissileShootInterval() const { return colf(f1_, 5); }
int TecDataManager::getTraceMissileSpeed() const { return col(third_, 5); }
float TecDataManager::getTecUpTime() const { return static_cast<float>(grown(6)); }
int TecDataManager::getExtraAtk() const { return grownValue(col(base_, 6), lv(6), col(add_, 6)); }
float TecDataManager::getMagnetTime() const { return static_cast<float>(grown(7)); }
// The table holds percent: 125 is returned as 1.25.
float TecDataManager::getHpNum() const { return static_cast<float>(grown(8)) / 100.0f; }
int TecDataManager::getDefenseNum() const {
    return grownValue(col(base_, kArmour), lv(kArmour), col(add_, kArmour));
}

// Weapon stage and bullet count change at different levels: level 3 brings stage 2, level 5 stage
// 3 and level 7 stage 4, while getMainWeaponBulletNum goes to 2 at level 3 and to 3 at level 7.
int TecDataManager::getMainWeaponLv() const {
    int l = lv(kMainWeapon);
    if (l <= 2) return 1;
    if (l <= 4) return 2;
    if (l <= 6) return 3;
    return 4;
}

int TecDataManager::getMainWeaponBulletNum() const {
    int l = lv(kMainWeapon);
    if (l <= 2) return 1;
    if (l <= 6) return 2;
    return 3;
}

int TecDataManager::getSideWeaponLv() const {
    int l = lv(kSideWeapon);
    // 0 tells the caller that the side weapon is still locked; an unlocked one starts at 1.
    if (l < 0) return 0;
    if (l <= 2) return 1;
    if (l <= 5) return 2;
    return 3;
}
