#pragma once
// Boss 5001 (level 5): a main gun that also throws a flame, two side guns and a beam.
//   1 aimed main shot      2 aimed side volleys     3 sweeping side volleys
//   4 flame (sweeps towards the car below half health)   5 beam
// Breaking the main gun drops 1, 4 and 5 and puts out a running flame or beam; breaking both
// side guns drops 2 and 3.
#include "hostiles/Boss.h"

class Fire;

class Boss5001 : public Boss {
public:
    static constexpr int kId = 5001;
    static Boss5001* create(FightLayer* battle) { return createInBattle<Boss5001>(battle, kId); }

    void releaseSkill() override;
    void shootBullet() override;
    void removeSkillId(int group) override;
    void weaponBroken(int weapon) override;

    float getShotTimer() const { return m_shotTimer; }
    Laser* getBeam() const { return m_beam; }
    Fire* getFlame() const { return m_flame; }

protected:
    const std::vector<WeaponLayout>& weaponLayout() const override;

private:
    void sideVolley();
    void startVolley(float seconds);
    void startFlame();
    void removeFlame();
    void removeBeam();

    float m_shotTimer = 0;
    Laser* m_beam = nullptr;  ///< child while it runs
    Fire* m_flame = nullptr;  ///< child while it runs
    int m_flameDirection = 1;
};
