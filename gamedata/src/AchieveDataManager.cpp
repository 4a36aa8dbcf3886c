/*
 * Keeps the step and counter of each achievement, persisted in one save file, and matches them
 * with targets and rewards read from two CSV tables. The first getInstance call loads the saved
 * state and then both tables. Queries turn the 1-based achievement number into an index and pick
 * the table entry of the current step. The adders and setters change memory only, so a caller must
 * save afterwards. Rewards have to be read before addAchieveLv, because once the step has moved
 * the getters answer for the next one.
 */
#include "gamedata/AchieveDataManager.h"

#include "SaveFile.h"
#include "TableUtil.h"
#include "gamedata/GameMath.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>

using namespace gamedata_detail;

namespace {
const std::string kConFile = "data/achieve.csv";
const std::string kRewardFile = "data/achieve_reward.csv";
const char* const kSaveName = "achData.dat";
constexpr int kMaxReward = 1'000'000'000;
} // namespace

// Loading goes through m because a getInstance call from inside this initialiser would re-enter
// the static's own initialisation, which is undefined behaviour.
AchieveDataManager* AchieveDataManager::getInstance() {
    static AchieveDataManager* inst = [] {
        auto* m = new AchieveDataManager();
        m->initAchieveData();
        m->initAchieveConInfo();
        m->initAchieveRewardInfo();
        return m;
    }();
    return inst;
}

std::string AchieveDataManager::getSavePath() {
    return eng::FileUtils::getInstance()->getWritablePath() + kSaveName;
}

// Without a file the zeroed state is written at once. An existing file is rewritten only when
// loadState had to change something.
void AchieveDataManager::initAchieveData() {
    const SaveFile file = readSaveFile(getSavePath(), kFileSize, "missing values start at 0");
    if (!file.found) {
        steps_.fill(0);
        counters_.fill(0);
        saveAchieveData();
        return;
    }
    if (loadState(file.bytes)) saveAchieveData();
}

// Both arrays are zeroed first, so values a short file lacks stay 0. The first kCount integers are
// steps and the rest are counters, the same layout getSaveBytes writes.
bool AchieveDataManager::loadState(const std::vector<uint8_t>& bytes) {
    steps_.fill(0);
    counters_.fill(0);
    bool rewrite = bytes.size() != kFileSize;
    const std::vector<int> saved = loadInts(bytes, kFileSize);
    for (size_t i = 0; i < saved.size(); ++i) {
        const int v = saved[i];
        bool isStep = i < static_cast<size_t>(kCount);
        // A step equal to kSteps is valid and means all steps are paid. Counters have no upper
        // bound, but a negative one becomes 0.
        int c = isStep ? std::clamp(v, 0, kSteps) : std::max(v, 0);
        if (c != v) {
            eng::logWarn(std::string("achievement ") + std::to_string(i % kCount + 1) + (isStep ? ": step " : ": count ") +
                         std::to_string(v) + " out of range, set to " + std::to_string(c));
            rewrite = true;
        }
        (isStep ? steps_[i] : counters_[i - kCount]) = c;
    }
    return rewrite;
}

void AchieveDataManager::initAchieveConInfo() {
    targets_.clear();
    CSVParser::Csv csv(kConFile);
    if (csv.getRowCount() < 2) return;
    // The header fixes the column count for all rows. Column 0 is skipped, so step s comes from
    // column s + 1: achievement 2 at step 0 reads data row 2, column 1.
    unsigned cols = static_cast<unsigned>(csv.getHeader().size());
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        std::vector<int> t;
        for (unsigned c = 1; c < cols; ++c) t.push_back(intField(csv, r, c, kConFile));
        targets_.push_back(std::move(t));
    }
}

// Coins and diamonds share one field, so "500|20" gives 500 coins and 20 diamonds. Both lists are
// filled in the same pass and keep the same shape.
void AchieveDataManager::initAchieveRewardInfo() {
    coins_.clear();
    diamonds_.clear();
    CSVParser::Csv csv(kRewardFile);
    if (csv.getRowCount() < 2) return;
    unsigned cols = static_cast<unsigned>(csv.getHeader().size());
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        std::vector<int> coin, diamond;
        for (unsigned c = 1; c < cols; ++c) {
            // Starting at 0 means a part that the split leaves unset pays nothing.
            int a = 0, b = 0;
            const std::string& f = field(csv, r, c, kRewardFile);
            GameMath::splitStrToNum(f, '|', 2, &a, &b);
            // A reward is paid into the profile: never a charge.
            coin.push_back(clampLogged(a, 0, kMaxReward, f, kRewardFile, r, c));
            diamond.push_back(clampLogged(b, 0, kMaxReward, f, kRewardFile, r, c));
        }
        coins_.push_back(std::move(coin));
        diamonds_.push_back(std::move(diamond));
    }
}

void AchieveDataManager::reload() {
    initAchieveData();
    initAchieveConInfo();
    initAchieveRewardInfo();
}

std::vector<uint8_t> AchieveDataManager::getSaveBytes() const {
    std::vector<uint8_t> out(kFileSize);
    storeInts(out.data(), steps_);
    storeInts(out.data() + 4 * kCount, counters_);
    return out;
}

// The result matters to callers that need the change on disk; initAchieveData ignores it and
// carries on with the state in memory.
bool AchieveDataManager::saveAchieveData() {
    const std::vector<uint8_t> out = getSaveBytes();
    return eng::FileUtils::getInstance()->writeFileAtomically(getSavePath(), out.data(), out.size());
}

int AchieveDataManager::index(int n) {
    if (n < 1 || n > kCount) {
        reportMissing("achievement", n);
        return -1;
    }
    return n - 1;
}

// An unknown number answers kSteps, so it looks finished and can never be claimed.
int AchieveDataManager::getAchieveLv(int n) const {
    int i = index(n);
    return i < 0 ? kSteps : steps_[static_cast<size_t>(i)];
}

void AchieveDataManager::addAchieveLv(int n) {
    int i = index(n);
    if (i >= 0 && steps_[static_cast<size_t>(i)] < kSteps) ++steps_[static_cast<size_t>(i)];
}

int AchieveDataManager::getAchieveNum(int n) const {
    int i = index(n);
    return i < 0 ? 0 : counters_[static_cast<size_t>(i)];
}

void AchieveDataManager::addAchieveNum(int n, int v) {
    int i = index(n);
    if (i < 0) return;
    // Summing in long long keeps the addition from overflowing: INT_MAX plus 1 stays at INT_MAX.
    long long s = static_cast<long long>(counters_[static_cast<size_t>(i)]) + v;
    counters_[static_cast<size_t>(i)] = static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

// Takes v as it is, even below 0; loadState would raise a saved negative count to 0 at the next
// load.
void AchieveDataManager::setAchieveNum(int n, int v) {
    int i = index(n);
    if (i >= 0) counters_[static_cast<size_t>(i)] = v;
}

// A step beyond the table (a finished achievement, or a table with fewer steps) has no
// value: callers get `fallback`, which for a target means "never reached".
int AchieveDataManager::stepValue(const std::vector<std::vector<int>>& table, int n, int fallback,
                                  const char* what) const {
    int i = index(n);
    if (i < 0) return fallback;
    int s = steps_[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) >= table.size() || s < 0 || static_cast<size_t>(s) >= table[static_cast<size_t>(i)].size()) {
        // Having no entry is normal once step kSteps is reached, so only a gap in the table is
        // logged, once for each kind of value, achievement and step.
        if (s < kSteps)
            eng::logOnce(std::string("achstep:") + what + std::to_string(n) + ":" + std::to_string(s),
                         std::string("achievement ") + std::to_string(n) + ": no " + what + " for step " +
                             std::to_string(s));
        return fallback;
    }
    return table[static_cast<size_t>(i)][static_cast<size_t>(s)];
}

int AchieveDataManager::getAchieveCon(int n) const { return stepValue(targets_, n, INT_MAX, "target"); }
int AchieveDataManager::getAchieveMoneyReward(int n) const { return stepValue(coins_, n, 0, "coin reward"); }
int AchieveDataManager::getAchieveDiamondReward(int n) const { return stepValue(diamonds_, n, 0, "diamond reward"); }

bool AchieveDataManager::checkAchieveComplete(int n) const {
    if (getAchieveLv(n) > kSteps - 1) return false;
    int target = getAchieveCon(n);
    // INT_MAX marks a missing target and must be ruled out by itself, since addAchieveNum can
    // bring a counter up to that same value. The counter is compared but not spent: with targets
    // 10 and 50, a count of 50 completes both steps in turn.
    return target != INT_MAX && getAchieveNum(n) >= target;
}

bool AchieveDataManager::hasComAchieve() const {
    for (int n = 1; n <= kCount; ++n)
        if (checkAchieveComplete(n)) return true;
    return false;
}

bool AchieveDataManager::isAchieveLvMax(int n) const { return getAchieveLv(n) > kSteps - 1; }

size_t AchieveDataManager::getStepCount(int n) const {
    int i = index(n);
    return i < 0 || static_cast<size_t>(i) >= targets_.size() ? 0 : targets_[static_cast<size_t>(i)].size();
}

// Counting coins_ is enough, as each reward field adds one coin and one diamond entry.
size_t AchieveDataManager::getRewardCount(int n) const {
    int i = index(n);
    return i < 0 || static_cast<size_t>(i) >= coins_.size() ? 0 : coins_[static_cast<size_t>(i)].size();
}
