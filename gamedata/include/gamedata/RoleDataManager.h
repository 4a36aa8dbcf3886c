#pragma once
// data/car.csv: positional, data row k is car 1000 + k (cars 1001..1012).
#include <cstddef>
#include <vector>

class RoleDataManager {
public:
    static RoleDataManager* getInstance();
    void initRoleData();

    /// Level (difficulty 1) that must be completed before the car is for sale.
    int getRoleCarUnlockLv(int id) const;
    /// Price in diamonds.
    int getRoleCarPrice(int id) const;
    int getRoleCarHp(int id) const;
    int getRoleCarAttack(int id) const;
    /// Coin multiplier (1.5 = coins count one and a half times).
    float getRoleCarMoney(int id) const;
    size_t getCarCount() const { return hps_.size(); }

private:
    RoleDataManager() = default;
    std::vector<int> unlockLvs_, prices_, hps_, attacks_;
    std::vector<float> money_;
};
