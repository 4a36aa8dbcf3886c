#pragma once
// Little boss 4003 (chapter 3): a fast turret.
//   1 three shots, 0.3 s apart
//   2 stands still and sweeps the turret 30 degrees over 3 s, a shot every 15 frames
//   other: sways on and swings the turret between -30 and 30 degrees for 3 s, a shot every
//   20 frames
// Frames here are frames of game time: in slow motion the shots slow down with the sweep.
#include "hostiles/LittleBoss.h"

class LittleBoss4003 : public LittleBoss {
public:
    static constexpr int kId = 4003;
    static LittleBoss4003* create(FightLayer* battle) { return createInBattle<LittleBoss4003>(battle, kId); }
    void shootBullet() override;

    int getShotCount() const { return m_shotCount; }
    int getDirection() const { return m_direction; }
    float getElapsed() const { return m_elapsed; }

private:
    void staticSweep(float dt);
    void movingSweep(float dt);

    int m_shotCount = 0;
    int m_direction = 0;
    float m_elapsed = 0;
    /// Frames of game time until the next sweep shot.
    float m_framesToShot = 0;
};
