/*
 * Takes objects from the FightLayer, initialises them by id, places them and hands them back to
 * the layer to run. The functions keep no state of their own, but createEnemy also raises the
 * shared g_GameInfo.maxScore. Decorations branch further: createDecorate decodes side and kind
 * from one number and may call createReallyDecorate, which looks up the picture and height of the
 * second piece.
 */
#include "hostiles/HostileFactory.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Random.h"
#include "gamedata/EnemyDataManager.h"
#include "hostiles/Decorate.h"
#include "hostiles/Enemy.h"
#include "hostiles/Obstacle.h"

#include <algorithm>
#include <climits>

Enemy* HostileFactory::createEnemy(FightLayer* fight, int id, int lane, int dropLane, int dropId, int speed,
                                   int extraHp) {
    Enemy* enemy = fight->getEnemy();
    enemy->initEnemyData(id);
    // A dropLane that matches none of the lanes passed in leaves the enemies without this drop.
    if (lane == dropLane) enemy->setDrop2Id(dropId);
    enemy->setPosition(laneX(lane), kSpawnY);
    enemy->setEnemyMoveSpeed(speed);
    enemy->setExtraHp(extraHp);
    fight->addEnemy(enemy);
    enemy->move();
    // Saturating: a long script of high-scoring enemies must not wrap the score on offer.
    const long long offered = static_cast<long long>(g_GameInfo.maxScore) + EnemyDataManager::getInstance()->getEnemyScore(id);
    g_GameInfo.maxScore = static_cast<int>(std::min<long long>(offered, INT_MAX));
    return enemy;
}

Obstacle* HostileFactory::createObstacle(FightLayer* fight, int id, int lane) {
    Obstacle* obstacle = fight->getObstacle();
    obstacle->initObstacle(id);
    obstacle->setPosition(laneX(lane), kSpawnY);
    obstacle->startMove();
    fight->addObstacle(obstacle);
    return obstacle;
}

Decorate* HostileFactory::createDecorate(FightLayer* fight, int value) {
    Decorate* decorate = fight->getDecorate();
    int type = 0;
    int side = Decorate::kLeftSide;
    // 10003 gives kind 3 on the left verge, 20002 gives kind 2 on the right. Whatever lies outside
    // 10000 to 19999 takes the else branch, so right-hand values must start at 20000.
    if (value - 10000 >= 0 && value - 10000 <= 9999) {
        type = value - 10000;
        decorate->setPosition(kLeftVergeX, kSpawnY);
    } else {
        type = value - 20000;
        side = 2;
        decorate->setPosition(kRightVergeX, kSpawnY);
    }
    decorate->initDecorate(type, side);
    decorate->startMove();
    fight->addDecorate(decorate);
    // Kinds 1 to 4 span the road with something overhead (a bridge, a gantry, branches).
    if (type >= 1 && type <= 4) createReallyDecorate(fight, type, side);
    return decorate;
}

Decorate* HostileFactory::createReallyDecorate(FightLayer* fight, int type, int side) {
    Decorate* decorate = fight->getDecorate();
    decorate->initDecorate(getReallyDecorateKind(type), side);
    fight->addReallyDecorate(decorate);
    decorate->setPosition(side == Decorate::kLeftSide ? kLeftVergeX : kRightVergeX, getReallyDecorateY(type));
    decorate->startMove();
    return decorate;
}

int HostileFactory::getReallyDecorateKind(int type) {
    // A draw below 51 picks picture 22, the rest 21. Kinds 2, 3 and 4 become 23, 24 and 25, clear
    // of both.
    if (type == 1) return eng::Random::randomInt(1, 100) < 51 ? 22 : 21;
    return type + 21;
}

float HostileFactory::getReallyDecorateY(int type) {
    if (type == 1) return 1612.f;
    if (type == 2) return 1573.f;
    return 1541.f;
}
