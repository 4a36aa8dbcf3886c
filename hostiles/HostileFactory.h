#pragma once
// Makes the level script's hostiles from the values of its rows: takes the object from the
// battle layer's pool, dresses and places it, and puts it on the road in the calling order the
// objects expect. The level script (CreateEnemyCtr) calls these for its lanes.
#include "engine/Types.h"

class FightLayer;
class Enemy;
class Obstacle;
class Decorate;

class HostileFactory {
public:
    /// Spawn rows place everything just above the top of the screen.
    static constexpr float kSpawnY = 1380.f;
    static constexpr float kLeftVergeX = -120.f;
    static constexpr float kRightVergeX = 840.f;

    /// x of road lane 0..5: 85, 225, 365, 505, 645, 785.
    static float laneX(int lane) { return 85.f + 140.f * static_cast<float>(lane); }

    /// Enemy `id` in `lane`: pool, initEnemyData, the row's special drop when lane == dropLane,
    /// position (lane x, 1380), own speed, extra hit points, addEnemy, move. Its score value is
    /// added to g_GameInfo.maxScore (the score on offer), whether or not it is destroyed later.
    static Enemy* createEnemy(FightLayer* fight, int id, int lane, int dropLane, int dropId, int speed, int extraHp);
    /// Obstacle `id` in `lane`, scrolling with the road.
    static Obstacle* createObstacle(FightLayer* fight, int id, int lane);
    /// Road-side decoration from a lane value: 10000 + k is kind k on the left verge, 20000 + k
    /// on the right. Kinds 1 to 4 also get their overhead partner (createReallyDecorate).
    static Decorate* createDecorate(FightLayer* fight, int value);
    /// Overhead piece above the car for decoration kind `type` on `side` (1 left, else right).
    static Decorate* createReallyDecorate(FightLayer* fight, int type, int side);

    /// Picture kind of the overhead partner of `type`: 21 or 22 at random for 1, else type + 21.
    static int getReallyDecorateKind(int type);
    /// Its y: 1612 for kind 1, 1573 for 2, 1541 otherwise.
    static float getReallyDecorateY(int type);
};
