#pragma once
// Little boss 4005 (chapter 5): twin guns, a heavy shot and twin beams.
//   1 a pair of shots   2 one heavy shot   other: two beams straight down for 2 s
#include "hostiles/LittleBoss.h"

class Laser;

class LittleBoss4005 : public LittleBoss {
public:
    static constexpr int kId = 4005;
    static LittleBoss4005* create(FightLayer* battle) { return createInBattle<LittleBoss4005>(battle, kId); }
    void shootBullet() override;
    Laser* getBeam(int i) const { return m_beams[size_t(i)]; }

private:
    void twinBeams();
    std::array<Laser*, 2> m_beams{};
};
