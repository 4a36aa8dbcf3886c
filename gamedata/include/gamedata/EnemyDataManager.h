#pragma once
// data/enemy.csv (keyed by enemy id) and data/enemy_gun_pos.csv (positional: data row k
// is enemy 3000 + k, whatever its first column says).
#include "engine/Types.h"

#include <vector>

class EnemyDataManager {
public:
    static EnemyDataManager* getInstance();
    void initEnemyData();

    /// Row index of the first row with this id, or -1.
    int getEnemyIndex(int id) const;
    int getSkinId(int id) const;
    int getEnemyHp(int id) const;
    int getEnemyAtk(int id) const;
    int getBulletSpeed(int id) const;
    int getShootCD(int id) const;
    int getBulletId(int id) const;
    int getEnemyScore(int id) const;
    int getDropId(int id) const;
    int getWidth(int id) const;
    int getHeight(int id) const;
    int getEnemyOffsetX(int id) const;
    int getEnemyOffsetY(int id) const;
    float getEnemyBoomScale(int id) const;
    float getEnemyShootInterval(int id) const;

    eng::Vec2 getEnemyGunPos(int id) const;
    int getEnemyGunId(int id) const;

    const std::vector<int>& getIds() const { return ids_; }
    size_t getGunRowCount() const { return gunIds_.size(); }

private:
    EnemyDataManager() = default;

    std::vector<int> ids_, skinIds_, hps_, atks_, bulletSpeeds_, shootCds_, bulletIds_, scores_, dropIds_,
        widths_, heights_, offsetXs_, offsetYs_;
    std::vector<float> boomScales_, shootIntervals_;
    std::vector<eng::Vec2> gunPos_;
    std::vector<int> gunIds_;
};
