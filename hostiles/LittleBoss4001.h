#pragma once
// Little boss 4001 (chapter 1): missile pods and a turret.
//   1 opens the pods and fires two missiles   2 one turret shot   other: three shots, 0.5 s apart
#include "hostiles/LittleBoss.h"

class LittleBoss4001 : public LittleBoss {
public:
    static constexpr int kId = 4001;
    static LittleBoss4001* create(FightLayer* battle) { return createInBattle<LittleBoss4001>(battle, kId); }
    void shootBullet() override;
    int getShotCount() const { return m_shotCount; }

private:
    void fireMissiles();
    int m_shotCount = 0;
};
