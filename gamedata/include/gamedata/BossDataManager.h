#pragma once
// data/boss.csv: bosses (5001..5005) and little bosses (4001..4005), keyed by id.
// The list columns are "|"-separated integers that the bosses split themselves.
#include <string>
#include <utility>
#include <vector>

class BossDataManager {
public:
    static BossDataManager* getInstance();
    void initBossData();

    int getBossSkinId(int id) const;
    /// Skill entries: n mod 10 is the skill, n / 100 the wait before it.
    std::string getBossSkillId(int id) const;
    /// Bosses: five part hit points; little bosses: one number.
    std::string getBossHp(int id) const;
    std::string getBossAtk(int id) const;
    std::string getBulletId(int id) const;
    int getBossScore(int id) const;
    /// (money item id, count) and (item id, count) handed to the boss drop.
    std::pair<int, int> getBossDropInfo1(int id) const;
    std::pair<int, int> getBossDropInfo2(int id) const;
    /// Ids in row order (tools and checks).
    const std::vector<int>& getIds() const { return ids_; }

private:
    BossDataManager() = default;
    int index(int id) const;

    std::vector<int> ids_, skinIds_, scores_;
    std::vector<std::string> skills_, hps_, atks_, bulletIds_;
    std::vector<std::pair<int, int>> drop1_, drop2_;
};
