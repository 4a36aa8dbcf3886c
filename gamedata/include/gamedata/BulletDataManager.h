#pragma once
// data/bullet.csv: hit effect and collision box of every bullet id, keyed by id.
#include <vector>

class BulletDataManager {
public:
    static BulletDataManager* getInstance();
    void initBulletData();

    int getHitEffectId(int id) const;
    int getEffectFrameNum(int id) const;
    int getBulletWidth(int id) const;
    int getBulletHeight(int id) const;
    int getBulletOffsetX(int id) const;
    int getBulletOffsetY(int id) const;
    bool hasBullet(int id) const;
    const std::vector<int>& getIds() const { return ids_; }

private:
    BulletDataManager() = default;
    int index(int id) const;

    std::vector<int> ids_, effectIds_, frameNums_, widths_, heights_, offsetXs_, offsetYs_;
};
