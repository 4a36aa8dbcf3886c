#pragma once
// Boss 5005 (level 25): a fan gun on top, two side guns that follow the car all the time, two
// rear guns, a beam under a standing flame, and curving missiles. Bullets that miss its guns
// do it no harm.
//   1 beam (the flame gives way to it)   2 four side volleys, 0.3 s apart
//   3 two curving missiles   4 rear volleys for 3 s   5 a fan of three from the top gun
// Breaking: top gun drops 5; both side guns drop 2; both rear guns drop 4.
#include "hostiles/Boss.h"

class Boss5005 : public Boss {
public:
    static constexpr int kId = 5005;
    static constexpr int kFlameTag = 9999;
    static Boss5005* create(FightLayer* battle) { return createInBattle<Boss5005>(battle, kId); }

    void releaseSkill() override;
    void removeSkillId(int group) override;
    void weaponBroken(int weapon) override;
    void startMove() override;

    int getVolleyCount() const { return m_volleyCount; }
    float getShotTimer() const { return m_shotTimer; }

protected:
    const std::vector<WeaponLayout>& weaponLayout() const override;
    void initOwnParts() override;

private:
    /// The beam's charge glow (four particle systems), made once and shown for each beam.
    eng::Node* m_glow = nullptr;
    int m_volleyCount = 0;
    float m_shotTimer = 0;
};
