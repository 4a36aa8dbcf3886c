#pragma once
// Makes the bosses (5001..5005) and little bosses (4001..4005) that the level scripts name.
// Any other id yields none; the script's lane then places nothing.
class Boss;
class LittleBoss;
class FightLayer;

class BossFactory {
public:
    static Boss* createBoss(int id, FightLayer* fight);
    static LittleBoss* createLittleBoss(int id, FightLayer* fight);
};
