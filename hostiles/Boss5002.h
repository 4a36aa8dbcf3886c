#pragma once
// Boss 5002 (level 10): a main gun, two front guns, two rear guns that follow the car all the
// time, and a double beam.
//   1 front pair straight down    2 aimed main shot    3 aimed main pair
//   4 two rear volleys, 1 s apart 5 double beam
// Breaking: main gun drops 2 and 3; both front guns drop 1; both rear guns drop 4.
#include "hostiles/Boss.h"

class Boss5002 : public Boss {
public:
    static constexpr int kId = 5002;
    static Boss5002* create(FightLayer* battle) { return createInBattle<Boss5002>(battle, kId); }

    void releaseSkill() override;
    void shootBullet() override;
    void removeSkillId(int group) override;
    void weaponBroken(int weapon) override;
    void startMove() override;

    int getVolleyCount() const { return m_volleyCount; }

protected:
    const std::vector<WeaponLayout>& weaponLayout() const override;

private:
    int m_volleyCount = 0;
};
