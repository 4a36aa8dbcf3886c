/*
 * Shows the lose banner through GameResultLayer and books the battle's kills; a moveDis of 299
 * gives skin "d", 300 gives "c".
 */
#include "ui/GameLoseLayer.h"

#include "common/GameInfo.h"
#include "gamedata/AchieveDataManager.h"
#include "player/GameSkeletonCache.h"

using namespace eng;

bool GameLoseLayer::init() {
    if (!Layer::init()) return false;
    if (!initResult(GameSkeletonCache::getInstance()->getGameLoseData(), Vec2(360, 770), loseSkin(g_GameInfo.moveDis),
                    "lose", 0.5f))
        return false;
    addBoneButton("back", Size(kButtonW, kButtonH));
    addBoneButton("repaly", Size(kButtonW, kButtonH));
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    // Booked and saved during init, whereas coins and diamonds wait for onEntryOver.
    ach->addAchieveNum(2, g_GameInfo.killNum);
    ach->saveAchieveData();
    return true;
}

void GameLoseLayer::onClick(const Vec2& location) {
    const Size box(kButtonW, kButtonH);
    // The touch's end point decides, so sliding off a button before lifting cancels it.
    if (hitBone("back", box, location)) backToMenu();
    else if (hitBone("repaly", box, location)) replay();
}
