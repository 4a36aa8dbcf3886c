#pragma once
// Technologies 2001..2013: levels (saved in the 48-byte tecData.dat, ids 2001..2012) and
// the static parameters of data/technology.csv, from which the battle derives its gear.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TecDataManager {
public:
    static constexpr int kFirstId = 2001;
    static constexpr int kCount = 13;
    static constexpr int kSavedCount = 12;
    static constexpr int kMaxLevel = 10;
    static constexpr size_t kFileSize = kSavedCount * 4;

    static TecDataManager* getInstance();

    void initTecData();
    /// Takes a save file's bytes as the levels: missing ones take their starting values and
    /// out-of-range ones are repaired. True when the file needs rewriting.
    bool loadLevels(const std::vector<uint8_t>& bytes);
    void initTecInfo();
    bool saveTecData();
    /// The bytes saveTecData writes.
    std::vector<uint8_t> getSaveBytes() const;
    static std::string getSavePath();

    using Levels = std::array<int, kCount>;
    /// Every level, ids 2001..2013 in order.
    const Levels& getLevels() const { return levels_; }
    /// Takes `levels` in memory only, held to -1..10 (armour and main weapon never locked,
    /// 2013 always 0); nothing is saved. For what-if estimates, which put the levels they
    /// started from back the same way, and for tests that set up a garage.
    void setLevels(const Levels& levels);

    /// -1 locked, 0..10 unlocked at that level.
    int getTecLv(int id) const;
    void upTecLv(int id);
    void unlockTec(int id);
    /// Unlocks the first locked technology (in id order) whose unlock level <= level, saves.
    void checkUnlockTec(int level);

    int getUnlockLv(int id) const;
    int getUnlockPrice(int id) const;
    /// Coin price of the step from level n to n + 1 (n = 0..9).
    int getTecUpPrice(int id, int n) const;
    int getTecBaseNum(int id) const;
    int getTecAddNum(int id) const;
    int getDuration(int id) const;
    /// Whether some equipment upgrade (2001..2009) is affordable with the coins held.
    bool hasTecUpEnable() const;

    int getWingmanAttack(int id) const;
    float getWingmanShootInterval(int id) const;
    int getWingmanDuration(int id) const;
    int getGunDuration() const;
    float getGunCdTime() const;
    float getGunShootInterval() const;
    int getAutoRepairNum() const;
    int getAutoRepairCDTime() const;
    int getShieldDefenseNum() const;
    float getShieldDefenseRatio() const;
    int getTraceMissileAttack() const;
    float getTraceMissileShootInterval() const;
    int getTraceMissileSpeed() const;
    float getTecUpTime() const;
    int getExtraAtk() const;
    float getMagnetTime() const;
    float getHpNum() const;
    int getDefenseNum() const;
    int getMainWeaponLv() const;
    int getMainWeaponBulletNum() const;
    int getSideWeaponLv() const;

    /// Rows read from the table (the game needs 13).
    size_t getTableRowCount() const { return base_.size(); }
    /// Forgets the loaded state and loads again (tests).
    void reload();

private:
    TecDataManager() = default;
    /// Index for an id, or -1 (reported once) outside 2001..2013.
    static int index(int id);
    void setNewLevels();
    int lv(int i) const { return levels_[static_cast<size_t>(i)]; }
    /// base + lv * add, or base while locked.
    int grown(int i) const;
    int col(const std::vector<int>& v, int i) const;
    float colf(const std::vector<float>& v, int i) const;

    std::array<int, kCount> levels_{};
    std::vector<int> unlockLv_, unlockPrice_, base_, add_, third_;
    std::vector<std::array<int, 10>> upPrices_;
    std::vector<float> f1_, f2_;
};
