#pragma once
// The one record that carries the menu's choice into the battle and the battle's running
// figures to everything that shows or pays them. Plain public fields on purpose: every part
// of the battle reads and writes them directly. Never saved.
#include <cstdint>

struct GameInfo {
    int curLevel = 1;       ///< level being played, 1 to 25
    int gameMode = 1;       ///< 1 story, 2 challenge (endless)
    int diamondNum = 0;     ///< diamonds picked up in this battle
    int moneyNum = 0;       ///< coins picked up in this battle
    int score = 0;
    int maxScore = 0;       ///< score on offer: every spawned enemy's value
    int moveDis = 0;        ///< distance under the current level script, points
    int killNum = 0;
    int pendingSpeed = 0;   ///< while sprinting: the speed to return to
    int relifePrice = 0;    ///< diamonds the next revive costs
    float moveSpeed = 0;    ///< road speed, points per second
    float ratingRate1 = 0;
    float ratingRate2 = 0;  ///< score fraction for rating 2
    float ratingRate3 = 0;  ///< score fraction for rating 3
    int totalMoveDis = 0;   ///< distance over the whole battle (challenge speed-up)
    bool isSprint = false;
    bool isStarted = false; ///< first touch of this battle happened
    bool isBossGuide = false;
    bool isNewComplete = false;

    /// Clears the battle figures before a battle is built; keeps level, mode, the rating
    /// thresholds and the two tutorial flags.
    void resetForBattle();
    /// Sprint start: remembers the speed and runs four times as fast; a sprint already
    /// running only stays on.
    void startSprint();
    /// A speed the level script orders: held back while sprinting.
    void orderSpeed(float speed);
    /// Sprint end: back to the held speed.
    void endSprint();
};

extern GameInfo g_GameInfo;
