#pragma once
// Little boss 4004 (chapter 4): missiles, a heavy shot and a flame thrower.
//   1 two missiles   2 one heavy animated shot   other: turret to rest, then a flame for 2 s
#include "hostiles/LittleBoss.h"

class Fire;

class LittleBoss4004 : public LittleBoss {
public:
    static constexpr int kId = 4004;
    static LittleBoss4004* create(FightLayer* battle) { return createInBattle<LittleBoss4004>(battle, kId); }
    void shootBullet() override;
    Fire* getFlame() const { return m_flame; }

private:
    void startFlame();
    Fire* m_flame = nullptr;
};
