#pragma once
// Five long-term achievements of nine steps each. State (step numbers, then progress
// counters) is the 40-byte achData.dat; targets and rewards come from data/achieve.csv
// and data/achieve_reward.csv.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class AchieveDataManager {
public:
    static constexpr int kCount = 5;
    static constexpr int kSteps = 9;
    static constexpr size_t kFileSize = 2 * kCount * 4;

    static AchieveDataManager* getInstance();

    void initAchieveData();
    /// Takes a save file's bytes as the state: missing values start at 0 and out-of-range
    /// ones are repaired. True when the file needs rewriting.
    bool loadState(const std::vector<uint8_t>& bytes);
    void initAchieveConInfo();
    void initAchieveRewardInfo();
    bool saveAchieveData();
    /// The bytes saveAchieveData writes.
    std::vector<uint8_t> getSaveBytes() const;
    static std::string getSavePath();

    /// Step of achievement n (1..5): 0..8 while steps remain, 9 when all are paid.
    int getAchieveLv(int n) const;
    void addAchieveLv(int n);
    int getAchieveNum(int n) const;
    void addAchieveNum(int n, int v);
    void setAchieveNum(int n, int v);
    /// Target, coin and diamond reward of n's current step.
    int getAchieveCon(int n) const;
    int getAchieveMoneyReward(int n) const;
    int getAchieveDiamondReward(int n) const;
    bool checkAchieveComplete(int n) const;
    bool hasComAchieve() const;
    bool isAchieveLvMax(int n) const;

    /// Steps read per achievement (tests and checks).
    size_t getStepCount(int n) const;
    size_t getRewardCount(int n) const;
    void reload();

private:
    AchieveDataManager() = default;
    /// Index for achievement n, or -1 (reported once) outside 1..5.
    static int index(int n);
    int stepValue(const std::vector<std::vector<int>>& table, int n, int fallback, const char* what) const;

    std::array<int, kCount> steps_{};
    std::array<int, kCount> counters_{};
    std::vector<std::vector<int>> targets_, coins_, diamonds_;
};
