#pragma once
// Boss 5003 (level 15): a nose gun, two side guns and a big main gun (weapon 4) that follows
// the car all the time.
//   1 nose shot    2 side volleys for 1 s    3 main-gun pairs for 1 s
//   4 three main-gun shots, 0.5 s apart      5 beam
// Breaking: nose gun drops 1 and 5; both side guns drop 2; the main gun drops 3 and 4 and
// stops following the car.
#include "hostiles/Boss.h"

class Boss5003 : public Boss {
public:
    static constexpr int kId = 5003;
    static Boss5003* create(FightLayer* battle) { return createInBattle<Boss5003>(battle, kId); }

    void releaseSkill() override;
    void removeSkillId(int group) override;
    void weaponBroken(int weapon) override;
    void startMove() override;

    float getShotTimer() const { return m_shotTimer; }
    int getVolleyCount() const { return m_volleyCount; }

protected:
    const std::vector<WeaponLayout>& weaponLayout() const override;

private:
    /// 1 s of volleys every 0.2 s; the tick that runs the timer out still fires.
    void startTimedVolley(std::function<void()> volley);

    float m_shotTimer = 0;
    int m_volleyCount = 0;
};
