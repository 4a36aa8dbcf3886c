#pragma once
// Boss 5004 (level 20): a main gun, two front guns and two rear launchers that throw discs.
//   1 aimed main pair   2 front pair straight down   3 one disc from the car's side
//   4 a disc from each launcher   5 two shots at the car
// Breaking: main gun drops 1; both front guns drop 2; both launchers drop 3 and 4.
#include "hostiles/Boss.h"

class Frisbee;

class Boss5004 : public Boss {
public:
    static constexpr int kId = 5004;
    static Boss5004* create(FightLayer* battle) { return createInBattle<Boss5004>(battle, kId); }

    void releaseSkill() override;
    void shootBullet() override;
    void removeSkillId(int group) override;
    void weaponBroken(int weapon) override;

protected:
    const std::vector<WeaponLayout>& weaponLayout() const override;

private:
    /// A disc from launcher `weapon` (4 or 5) on `path`, if that launcher still works.
    Frisbee* throwDisc(int weapon, int path, int attackValue);
};
