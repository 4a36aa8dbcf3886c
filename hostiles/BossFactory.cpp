/*
 * Turns a numeric id into a new boss or little boss by calling the matching class's create(). The
 * two id ranges are kept apart, so a little boss's id passed to createBoss() gives null like an
 * unknown one. A new class needs its include and a case here before its id works.
 */
#include "hostiles/BossFactory.h"

#include "hostiles/Boss5001.h"
#include "hostiles/Boss5002.h"
#include "hostiles/Boss5003.h"
#include "hostiles/Boss5004.h"
#include "hostiles/Boss5005.h"
#include "hostiles/LittleBoss4001.h"
#include "hostiles/LittleBoss4002.h"
#include "hostiles/LittleBoss4003.h"
#include "hostiles/LittleBoss4004.h"
#include "hostiles/LittleBoss4005.h"

Boss* BossFactory::createBoss(int id, FightLayer* fight) {
    switch (id) {
    case 5001: return Boss5001::create(fight);
    case 5002: return Boss5002::create(fight);
    case 5003: return Boss5003::create(fight);
    case 5004: return Boss5004::create(fight);
    case 5005: return Boss5005::create(fight);
    default: return nullptr;
    }
}

LittleBoss* BossFactory::createLittleBoss(int id, FightLayer* fight) {
    switch (id) {
    case 4001: return LittleBoss4001::create(fight);
    case 4002: return LittleBoss4002::create(fight);
    case 4003: return LittleBoss4003::create(fight);
    case 4004: return LittleBoss4004::create(fight);
    case 4005: return LittleBoss4005::create(fight);
    default: return nullptr;
    }
}
