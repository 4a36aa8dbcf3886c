#pragma once
// The player's profile, saved as the fixed 424-byte record userData.dat in the writable
// folder; it also keeps the item and obstacle tables and answers string-table lookups.
// The record is held as its file bytes so padding and the reserved word survive a save.
#include "gamedata/CSVParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class UserDataManager {
public:
    static constexpr size_t kRecordSize = 424;
    static constexpr int kLevelCount = 25;
    static constexpr int kCarCount = 12;
    static constexpr int kFirstCarId = 1001;

    static UserDataManager* getInstance();

    /// Loads (repairing a damaged record) or creates the profile, then parses the tables.
    void init();
    /// Takes a save file's bytes as the profile: the fields a short file lacks take their
    /// new-profile values and damaged ones are repaired. True when the record no longer
    /// matches `bytes`, so the file needs rewriting.
    bool loadRecord(const std::vector<uint8_t>& bytes);
    /// Replaces the save file atomically; false (and a log line) when it cannot.
    bool saveUserData();
    /// The bytes saveUserData writes.
    std::vector<uint8_t> getSaveBytes() const { return {rec_.begin(), rec_.end()}; }
    /// Full path of the save file.
    static std::string getSavePath();

    int getDiamond() const;
    void addDiamond(int n);
    int getMoney() const;
    void addMoney(int n);
    int getLuckCoin() const;
    /// Adds n (which may be negative) to the luck coins.
    void setLuckCoin(int n);

    bool isMusicOn() const;
    void setMusicOn(bool on);
    bool isEffectOn() const;
    void setEffectOn(bool on);
    /// Whether big blasts and hits shake the battle (on unless the player turned it off; kept
    /// in padding byte 14, beside the sound switches).
    bool isScreenShakeOn() const;
    void setScreenShakeOn(bool on);

    int getGameOpenHard() const;
    /// Also raises the new-difficulty hint.
    void setGameOpenHard(int d);
    bool needShowHardTip() const;
    void setNeedShowHardTip(bool show);
    int getGameCurHard() const;
    void setGameCurHard(int d);

    int getMaxDistance() const;
    void setMaxDistance(int n);

    int getFightCardId() const;
    void setFightCarId(int id);
    /// True when `id` is a car of the table (1001..1012) and its slot holds it.
    bool isCarUnlocked(int id) const;
    void unlockCar(int id);
    std::vector<int> getLockedCarId() const;
    std::vector<int> getUnlockedCarId() const;

    /// Rating (0 never won, 1..3) of level `level` on the current difficulty.
    int getLevelRating(int level) const;
    void setLevelRating(int level, int rating);
    /// How many of the 75 rating slots hold the best rating.
    int getSRatingCount() const;
    void setCompleteLevel(int level);
    int getSimpleComLv() const;
    int getCurHardCompleteLevel() const;
    int getCompleteLvCount() const;

    bool getOpenNewLevel() const;
    void setOpenNewLevel(bool open);

    int getFreeLotteryMonth() const;
    void setFreeLotteryMonth(int m);
    int getFreeLotteryDay() const;
    void setFreeLotteryDay(int d);
    /// Year of the last free draw, kept in the record's reserved word (416) so that the same
    /// month and day a year later count as a new day; 0 in a profile that never stored it.
    int getFreeLotteryYear() const;
    void setFreeLotteryYear(int y);
    void setIsFreeLottery(bool free);
    /// True unless the last free draw was today (GameCalendar).
    bool getIsFreeLottery() const;
    /// Same rule for a given date. A year of 0, given or stored, compares month and day only
    /// (a profile from before the year was kept).
    bool isFreeLotteryOn(int month, int day, int year = 0) const;

    int getLastPlayLv() const;
    void setLastPlayLv(int level);
    float getMoveRatio() const;
    void setMoveRatio(float ratio);
    bool isGuideOver() const;
    void setGuideOver();

    /// Developer aid: a rich profile.
    void setTestData();

    /// Column 1 of the item table for item `id` (0 when absent).
    int getItemData(int id) const;
    int getItemDataById(int id) const;
    /// Width, height and rectangle y offset of obstacle `id` (three zeros when absent).
    std::vector<int> getObstacleData(int id) const;
    /// Text of `key` in data/string.xml, read afresh on every call; the key itself (and
    /// one log line) when the table lacks it, so a missing text shows where it belongs.
    std::string getStringTextByKey(const std::string& key) const;

    /// The record as it is written to disk.
    const std::array<uint8_t, kRecordSize>& getRecord() const { return rec_; }

    /// Forgets the loaded state and loads again from disk (tests).
    void reload();

private:
    UserDataManager() = default;

    int readInt(size_t off) const;
    void writeInt(size_t off, int v);
    bool readFlag(size_t off) const { return rec_[off] != 0; }
    void writeFlag(size_t off, bool v) { rec_[off] = v ? 1 : 0; }
    void writeMoveRatio(float ratio);
    static size_t ratingOffset(int hard, int level);
    size_t completeOffset(int hard) const;

    void setNewProfile();
    /// Brings every field back into its range; returns how many were changed.
    int repair();

    std::array<uint8_t, kRecordSize> rec_{};
    CSVParser::Csv itemTable_;
    CSVParser::Csv obstacleTable_;
};
