/*
 * Keeps the player's profile as one fixed-size byte record that is both the working copy and the
 * exact content of the save file. Getters and setters read and write fields at fixed offsets in
 * it. init loads the record over new-profile values, lets repair bring fields back into range, and
 * then parses the item and obstacle tables used by the lookups at the end. Setters for switches,
 * chosen difficulty, sensitivity and last level save at once; those for coins, cars, ratings and
 * lottery dates change memory until something calls saveUserData.
 */
#include "gamedata/UserDataManager.h"

#include "SaveFile.h"
#include "TableUtil.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "gamedata/GameCalendar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace gamedata_detail;

namespace {
// Byte offsets of the record's fields (little-endian int32, one-byte flags).
constexpr size_t kDiamond = 0, kMoney = 4, kLuckCoin = 8, kMusic = 12, kEffect = 13;
// Padding beside the two sound switches, 0 in every profile written before it had a use: it
// holds "screen shake off", so older profiles keep shaking.
constexpr size_t kNoShake = 14;
// These offsets are the file format, so moving one misreads existing profiles. Three completed
// levels sit at 16, 20 and 24; the ratings take 3 * 25 * 4 = 300 bytes, from 32 up to the cars at
// 332; the cars end at 380, which leaves room for twelve.
constexpr size_t kComplete1 = 16, kMaxDistance = 28, kRatings = 32, kCars = 332, kFightCar = 380;
constexpr size_t kLotteryMonth = 384, kLotteryDay = 388, kFreeLottery = 392, kLastPlay = 396;
constexpr size_t kOpenHard = 400, kCurHard = 404, kMoveRatio = 408, kOpenNewLevel = 412, kGuideOver = 413;
constexpr size_t kLotteryYear = 416, kHardTip = 420;
// Returned by the offset helpers for "no such slot". It has to be tested before readInt or
// writeInt, which do not check their offset.
constexpr size_t kNone = SIZE_MAX;

const char* const kSaveName = "userData.dat";
const std::string kItemFile = "data/item.csv";
const std::string kObstacleFile = "data/obstacle.csv";
const std::string kStringFile = "data/string.xml";

// Callers add in long long and bring the sum back through here, so a full purse stays at INT_MAX
// instead of wrapping to a negative amount.
int saturate(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

UserDataManager* UserDataManager::getInstance() {
    static UserDataManager* inst = [] {
        auto* m = new UserDataManager();
        m->init();
        return m;
    }();
    return inst;
}

std::string UserDataManager::getSavePath() { return eng::FileUtils::getInstance()->getWritablePath() + kSaveName; }

int UserDataManager::readInt(size_t off) const { return loadInt(rec_.data() + off); }

void UserDataManager::writeInt(size_t off, int v) { storeInt(rec_.data() + off, v); }

// Fields not set here stay 0: nothing completed, no ratings, no lottery date, screen shake on. The
// first car has to be written both as owned and as chosen, since repair accepts a chosen car just
// when its slot holds it.
void UserDataManager::setNewProfile() {
    rec_.fill(0);
    writeInt(kDiamond, 50);
    writeInt(kMoney, 100);
    writeInt(kLuckCoin, 1);
    writeFlag(kMusic, true);
    writeFlag(kEffect, true);
    writeInt(kCars, kFirstCarId);
    writeInt(kFightCar, kFirstCarId);
    writeInt(kOpenHard, 1);
    writeInt(kCurHard, 1);
    writeMoveRatio(1.0f);
}

void UserDataManager::init() {
    const std::string path = getSavePath();
    // A torn or foreign file: keep what it holds, let the missing fields take their
    // new-profile values rather than zeros that no lookup accepts.
    const SaveFile file = readSaveFile(path, kRecordSize, "the fields it lacks take new-profile values");
    // A new profile is written at once, so the next start finds a file.
    if (!file.found) {
        eng::logInfo("no profile at " + path + ": starting a new one");
        setNewProfile();
        saveUserData();
    } else if (loadRecord(file.bytes)) {
        saveUserData();
    }
    itemTable_.Parse(kItemFile);
    obstacleTable_.Parse(kObstacleFile);
}

// Lays the file's bytes over a new profile and returns true if the result differs from the file
// and must be saved. A file of 400 bytes fills everything up to the last played level, while
// difficulty and sensitivity keep their starting values. Bytes beyond the record size are dropped.
bool UserDataManager::loadRecord(const std::vector<uint8_t>& bytes) {
    setNewProfile();
    // An empty file has no bytes to copy (and no buffer to copy from).
    if (!bytes.empty()) std::memcpy(rec_.data(), bytes.data(), std::min(bytes.size(), kRecordSize));
    // Stored first and not called inside the return expression, where a size mismatch tested ahead
    // of it would skip the repair.
    const bool repaired = repair() > 0;
    return repaired || bytes.size() != kRecordSize;
}

void UserDataManager::reload() {
    // The tables are replaced by empty ones, so init parses into fresh objects. Profile changes
    // not yet saved are lost.
    rec_.fill(0);
    itemTable_ = CSVParser::Csv();
    obstacleTable_ = CSVParser::Csv();
    init();
}

// Brings the fields it checks back into range and returns how many it had to change; loadRecord
// saves if that is not 0. The order counts in two places: car slots come before the chosen car,
// and the opened difficulty before the current one.
int UserDataManager::repair() {
    int fixes = 0;
    auto clampInt = [&](size_t off, int lo, int hi, const char* what) {
        int v = readInt(off);
        int c = std::clamp(v, lo, hi);
        if (c != v) {
            eng::logWarn(std::string("profile: ") + what + " " + std::to_string(v) + " out of range, set to " +
                         std::to_string(c));
            writeInt(off, c);
            ++fixes;
        }
    };
    auto fixFlag = [&](size_t off, const char* what) {
        // A damaged flag counts as set: 7 becomes 1, not 0.
        if (rec_[off] > 1) {
            eng::logWarn(std::string("profile: flag ") + what + " was " + std::to_string(rec_[off]) + ", set to 1");
            rec_[off] = 1;
            ++fixes;
        }
    };
    clampInt(kDiamond, 0, INT_MAX, "diamonds");
    clampInt(kMoney, 0, INT_MAX, "coins");
    clampInt(kLuckCoin, 0, INT_MAX, "luck coins");
    fixFlag(kMusic, "music");
    fixFlag(kEffect, "effects");
    fixFlag(kNoShake, "screen shake off");
    for (int d = 0; d < 3; ++d) clampInt(kComplete1 + 4 * static_cast<size_t>(d), 0, kLevelCount, "completed level");
    clampInt(kMaxDistance, 0, INT_MAX, "best distance");
    // Walks the ratings of all three difficulties as one array. This matches ratingOffset as long
    // as kLevelCount is 25, because that uses a stride of 100 bytes per difficulty.
    for (size_t i = 0; i < 3 * kLevelCount; ++i) clampInt(kRatings + 4 * i, 0, 3, "rating");
    for (int i = 0; i < kCarCount; ++i) {
        size_t off = kCars + 4 * static_cast<size_t>(i);
        int v = readInt(off);
        // Car 1001 is the starting car and always owned; a slot holds its own id or 0.
        int want = (i == 0 || v == kFirstCarId + i) ? kFirstCarId + i : 0;
        // Slot 3 may hold 1004 or 0; a 1007 found there is cleared, which locks that car.
        if (v != want) {
            eng::logWarn("profile: car slot " + std::to_string(i) + " held " + std::to_string(v) + ", set to " +
                         std::to_string(want));
            writeInt(off, want);
            ++fixes;
        }
    }
    // Reads the slots repaired just above, so it cannot move before that loop.
    if (!isCarUnlocked(readInt(kFightCar))) {
        eng::logWarn("profile: chosen car " + std::to_string(readInt(kFightCar)) + " is not owned, set to 1001");
        writeInt(kFightCar, kFirstCarId);
        ++fixes;
    }
    clampInt(kLotteryMonth, 0, 12, "lottery month");
    clampInt(kLotteryDay, 0, 31, "lottery day");
    fixFlag(kFreeLottery, "free lottery");
    clampInt(kLastPlay, 0, kLevelCount, "last level");
    clampInt(kOpenHard, 1, 3, "opened difficulty");
    // The upper limit is the opened difficulty, which the line before has already brought into 1
    // to 3; std::clamp needs the lower limit not to exceed the upper.
    clampInt(kCurHard, 1, readInt(kOpenHard), "current difficulty");
    float ratio = getMoveRatio();
    // NaN passes both range comparisons, so it needs the isfinite test.
    if (!std::isfinite(ratio) || ratio < 0.5f || ratio > 2.0f) {
        eng::logWarn("profile: steering sensitivity out of range, set to 1.0");
        writeMoveRatio(1.0f);
        ++fixes;
    }
    fixFlag(kOpenNewLevel, "new level");
    fixFlag(kGuideOver, "tutorial over");
    fixFlag(kHardTip, "difficulty hint");
    return fixes;
}

bool UserDataManager::saveUserData() {
    return eng::FileUtils::getInstance()->writeFileAtomically(getSavePath(), rec_.data(), rec_.size());
}

int UserDataManager::getDiamond() const { return readInt(kDiamond); }
// A negative n spends. The sum is kept inside an int but not above 0, so the caller checks the
// balance first; the same goes for coins and luck coins.
void UserDataManager::addDiamond(int n) { writeInt(kDiamond, saturate(static_cast<long long>(getDiamond()) + n)); }
int UserDataManager::getMoney() const { return readInt(kMoney); }
void UserDataManager::addMoney(int n) { writeInt(kMoney, saturate(static_cast<long long>(getMoney()) + n)); }
int UserDataManager::getLuckCoin() const { return readInt(kLuckCoin); }
// Adds n to the stored count, as addMoney does; it does not replace the count.
void UserDataManager::setLuckCoin(int n) { writeInt(kLuckCoin, saturate(static_cast<long long>(getLuckCoin()) + n)); }

bool UserDataManager::isMusicOn() const { return readFlag(kMusic); }
void UserDataManager::setMusicOn(bool on) {
    writeFlag(kMusic, on);
    saveUserData();
}
bool UserDataManager::isEffectOn() const { return readFlag(kEffect); }
void UserDataManager::setEffectOn(bool on) {
    writeFlag(kEffect, on);
    saveUserData();
}

// The stored bit means "off", so reading and writing both negate it.
bool UserDataManager::isScreenShakeOn() const { return !readFlag(kNoShake); }
void UserDataManager::setScreenShakeOn(bool on) {
    writeFlag(kNoShake, !on);
    saveUserData();
}

int UserDataManager::getGameOpenHard() const { return readInt(kOpenHard); }
// Opening a difficulty also raises the hint flag that needShowHardTip reports. Neither change is
// saved here.
void UserDataManager::setGameOpenHard(int d) {
    writeInt(kOpenHard, std::clamp(d, 1, 3));
    writeFlag(kHardTip, true);
}
bool UserDataManager::needShowHardTip() const { return readFlag(kHardTip); }
void UserDataManager::setNeedShowHardTip(bool show) {
    writeFlag(kHardTip, show);
    saveUserData();
}
int UserDataManager::getGameCurHard() const { return readInt(kCurHard); }
// Ratings and completed levels are kept per difficulty, and this value selects which set the level
// methods below read and write. A bad value is refused, not clamped. It is not compared with the
// opened difficulty; repair does that at the next load.
void UserDataManager::setGameCurHard(int d) {
    if (d < 1 || d > 3) {
        eng::logError("profile: difficulty " + std::to_string(d) + " ignored");
        return;
    }
    writeInt(kCurHard, d);
    saveUserData();
}

int UserDataManager::getMaxDistance() const { return readInt(kMaxDistance); }
// Stores n as given, even if it is lower than the old value, so the caller compares first.
void UserDataManager::setMaxDistance(int n) { writeInt(kMaxDistance, n); }

int UserDataManager::getFightCardId() const { return readInt(kFightCar); }
// Ownership is not checked here. An id that is not owned lasts until the next load, when repair
// puts 1001 back.
void UserDataManager::setFightCarId(int id) { writeInt(kFightCar, id); }

bool UserDataManager::isCarUnlocked(int id) const {
    // Asked by id, answered by that car's own slot: an empty slot holds 0, which is no car.
    const int slot = positionOf(id, kFirstCarId);
    if (slot < 0 || slot >= kCarCount) return false;
    return readInt(kCars + 4 * static_cast<size_t>(slot)) == id;
}

// Writes the id into its own slot, which is the form isCarUnlocked and repair expect. Unlocking a
// car twice changes nothing.
void UserDataManager::unlockCar(int id) {
    const int slot = positionOf(id, kFirstCarId);
    if (slot < 0 || slot >= kCarCount) {
        eng::logError("profile: no car slot for id " + std::to_string(id));
        return;
    }
    writeInt(kCars + 4 * static_cast<size_t>(slot), id);
}

std::vector<int> UserDataManager::getLockedCarId() const {
    std::vector<int> out;
    for (int i = 0; i < kCarCount; ++i)
        if (readInt(kCars + 4 * static_cast<size_t>(i)) == 0) out.push_back(kFirstCarId + i);
    return out;
}

std::vector<int> UserDataManager::getUnlockedCarId() const {
    std::vector<int> out;
    for (int i = 0; i < kCarCount; ++i)
        if (int v = readInt(kCars + 4 * static_cast<size_t>(i)); v != 0) out.push_back(v);
    return out;
}

// Difficulty 2, level 3 gives 32 + 100 + 8 = 140. Both arguments count from 1; anything outside
// gives kNone.
size_t UserDataManager::ratingOffset(int hard, int level) {
    if (hard < 1 || hard > 3 || level < 1 || level > kLevelCount) return kNone;
    return kRatings + 100 * static_cast<size_t>(hard - 1) + 4 * static_cast<size_t>(level - 1);
}

size_t UserDataManager::completeOffset(int hard) const {
    if (hard < 1 || hard > 3) return kNone;
    return kComplete1 + 4 * static_cast<size_t>(hard - 1);
}

int UserDataManager::getLevelRating(int level) const {
    size_t off = ratingOffset(getGameCurHard(), level);
    return off == kNone ? 0 : readInt(off);
}

// The new rating replaces the old one even if it is worse, so keeping the best is the caller's
// job.
void UserDataManager::setLevelRating(int level, int rating) {
    size_t off = ratingOffset(getGameCurHard(), level);
    if (off == kNone) {
        eng::logError("profile: no rating slot for level " + std::to_string(level));
        return;
    }
    writeInt(off, std::clamp(rating, 0, 3));
}

// Counts the top rating, 3, over all difficulties and not just the current one.
int UserDataManager::getSRatingCount() const {
    int n = 0;
    for (size_t i = 0; i < 3 * kLevelCount; ++i)
        if (readInt(kRatings + 4 * i) == 3) ++n;
    return n;
}

// Sets the mark for the current difficulty and may also lower it.
void UserDataManager::setCompleteLevel(int level) {
    size_t off = completeOffset(getGameCurHard());
    if (off != kNone) writeInt(off, std::clamp(level, 0, kLevelCount));
}

int UserDataManager::getSimpleComLv() const { return readInt(kComplete1); }

int UserDataManager::getCurHardCompleteLevel() const {
    size_t off = completeOffset(getGameCurHard());
    return off == kNone ? 0 : readInt(off);
}

// Adds up the highest completed level of each difficulty: 25, 10 and 0 give 35.
int UserDataManager::getCompleteLvCount() const {
    return readInt(kComplete1) + readInt(kComplete1 + 4) + readInt(kComplete1 + 8);
}

bool UserDataManager::getOpenNewLevel() const { return readFlag(kOpenNewLevel); }
void UserDataManager::setOpenNewLevel(bool open) { writeFlag(kOpenNewLevel, open); }

int UserDataManager::getFreeLotteryMonth() const { return readInt(kLotteryMonth); }
void UserDataManager::setFreeLotteryMonth(int m) { writeInt(kLotteryMonth, m); }
int UserDataManager::getFreeLotteryDay() const { return readInt(kLotteryDay); }
void UserDataManager::setFreeLotteryDay(int d) { writeInt(kLotteryDay, d); }
void UserDataManager::setIsFreeLottery(bool free) { writeFlag(kFreeLottery, free); }

int UserDataManager::getFreeLotteryYear() const { return readInt(kLotteryYear); }
void UserDataManager::setFreeLotteryYear(int y) { writeInt(kLotteryYear, y); }

// The draw is free when the given day is not the stored one. The year decides just when day and
// month match, and a 0 on either side means it is unknown: then the same day and month count as
// already used. With stored year 0, asking for the stored day and month returns false.
bool UserDataManager::isFreeLotteryOn(int month, int day, int year) const {
    if (getFreeLotteryMonth() != month || getFreeLotteryDay() != day) return true;
    const int stored = getFreeLotteryYear();
    return stored != 0 && year != 0 && stored != year;
}

bool UserDataManager::getIsFreeLottery() const {
    const CalendarDate today = GameCalendar::today();
    return isFreeLotteryOn(today.month, today.day, today.year);
}

int UserDataManager::getLastPlayLv() const { return readInt(kLastPlay); }
void UserDataManager::setLastPlayLv(int level) {
    writeInt(kLastPlay, level);
    saveUserData();
}

float UserDataManager::getMoveRatio() const {
    // The record holds the float's bit pattern in an int field; 1.0 is stored as 0x3F800000.
    // memcpy copies the bits without the undefined behaviour of reading through a cast pointer.
    uint32_t u = static_cast<uint32_t>(readInt(kMoveRatio));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void UserDataManager::writeMoveRatio(float ratio) {
    uint32_t u;
    std::memcpy(&u, &ratio, 4);
    writeInt(kMoveRatio, static_cast<int>(u));
}

// Takes the value unchecked. Outside 0.5 to 2.0 it works until the next load, when repair sets it
// to 1.0.
void UserDataManager::setMoveRatio(float ratio) {
    writeMoveRatio(ratio);
    saveUserData();
}

bool UserDataManager::isGuideOver() const { return readFlag(kGuideOver); }
void UserDataManager::setGuideOver() {
    writeFlag(kGuideOver, true);
    saveUserData();
}

void UserDataManager::setTestData() {
    // Not saved here, but the next setter that saves writes these amounts to the file too.
    writeInt(kDiamond, 10000);
    writeInt(kMoney, 90000000);
    writeInt(kLuckCoin, 200);
}

// Searches row by row below the heading, so with a duplicate id the first row wins. An unknown id
// is reported and gives 0.
int UserDataManager::getItemData(int id) const {
    for (unsigned r = 1; r < itemTable_.getRowCount(); ++r)
        if (intField(itemTable_, r, 0, kItemFile) == id) return intField(itemTable_, r, 1, kItemFile, 0, kMaxStat);
    reportMissing(kItemFile, id);
    return 0;
}

int UserDataManager::getItemDataById(int id) const { return getItemData(id); }

// The result has three values even for an unknown id, so callers may index it without a size
// check. The third is the one that may be negative.
std::vector<int> UserDataManager::getObstacleData(int id) const {
    for (unsigned r = 1; r < obstacleTable_.getRowCount(); ++r)
        if (intField(obstacleTable_, r, 0, kObstacleFile) == id)
            return {intField(obstacleTable_, r, 1, kObstacleFile, 0, kMaxExtent),
                    intField(obstacleTable_, r, 2, kObstacleFile, 0, kMaxExtent),
                    intField(obstacleTable_, r, 3, kObstacleFile, -kMaxExtent, kMaxExtent)};
    reportMissing(kObstacleFile, id);
    return {0, 0, 0};
}

std::string UserDataManager::getStringTextByKey(const std::string& key) const {
    eng::ValueMap strings = eng::FileUtils::getInstance()->getValueMapFromFile(kStringFile);
    auto it = strings.find(key);
    if (it == strings.end() || it->second.getType() != eng::Value::Type::String) {
        // A missing text returns the key itself, so the screen shows something that points to the
        // gap, and the log names each key once.
        eng::logOnce("nostring:" + key, kStringFile + ": no text for key " + key);
        return key;
    }
    return it->second.asString();
}
