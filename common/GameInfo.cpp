/*
 * Resets the battle figures and switches the road speed in and out of a sprint, during which
 * pendingSpeed holds the speed to return to.
 */
#include "common/GameInfo.h"

GameInfo g_GameInfo;

void GameInfo::resetForBattle() {
    diamondNum = moneyNum = score = maxScore = killNum = moveDis = totalMoveDis = pendingSpeed = 0;
    relifePrice = curLevel * 5;
    moveSpeed = gameMode == 1 ? 500.0f : 1000.0f;
    isSprint = false;
    isStarted = false;
}

void GameInfo::startSprint() {
    if (isSprint) return;
    // The cast drops the fraction: 562.5 comes back as 562.
    pendingSpeed = static_cast<int>(moveSpeed);
    moveSpeed *= 4;
    isSprint = true;
}

void GameInfo::orderSpeed(float speed) {
    if (isSprint) pendingSpeed = static_cast<int>(speed);
    else moveSpeed = speed;
}

void GameInfo::endSprint() {
    isSprint = false;
    moveSpeed = static_cast<float>(pendingSpeed);
    pendingSpeed = 0;
}
