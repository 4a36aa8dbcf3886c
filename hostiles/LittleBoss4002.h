#pragma once
// Little boss 4002 (chapter 2): twin missiles and a beam cannon turret.
//   1 two missiles along the turret   2 a fixed beam for 2 s   other: a beam that sweeps 15
//   degrees towards the car. The beams hang from the turret, so they turn with it. After a
//   beam the turret follows the car again only if the next skill is 1.
#include "hostiles/LittleBoss.h"

class Laser;

class LittleBoss4002 : public LittleBoss {
public:
    static constexpr int kId = 4002;
    static constexpr float kSweepSpeed = 10.f;
    static constexpr float kSweepLimit = 15.f;
    static LittleBoss4002* create(FightLayer* battle) { return createInBattle<LittleBoss4002>(battle, kId); }
    void shootBullet() override;

    int getMode() const { return m_mode; }
    int getDirection() const { return m_direction; }
    Laser* getSweepBeam() const { return m_sweepBeam; }
    Laser* getFixedBeam() const { return m_fixedBeam; }

private:
    Laser* beamOnTurret(int attack);
    void fixedBeam();
    void sweepingBeam();
    /// After a beam: tracking again only when a missile volley comes next.
    void endBeamAttack();

    int m_direction = 0;
    int m_mode = 0;
    Laser* m_sweepBeam = nullptr; ///< on the turret while it sweeps
    Laser* m_fixedBeam = nullptr;
};
