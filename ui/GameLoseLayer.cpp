#include "ui/GameLoseLayer.h"

#include "app/GameInfo.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

using namespace eng;

bool GameLoseLayer::init() {
    if (!Layer::init()) return false;
    if (!initResult(GameSkeletonCache::getInstance()->getGameLoseData(), Vec2(360, 770), loseSkin(g_GameInfo.moveDis),
                    "lose", 0.5f))
        return false;
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ach->addAchieveNum(2, g_GameInfo.killNum);
    ach->saveAchieveData();
    return true;
}

void GameLoseLayer::showReward() {
    m_money = addFigure(std::to_string(g_GameInfo.moneyNum), Vec2(590, 732));
    m_diamond = addFigure(std::to_string(g_GameInfo.diamondNum), Vec2(590, 672));
    m_score = addFigure(std::to_string(g_GameInfo.score), Vec2(600, 840));
    UserDataManager* user = UserDataManager::getInstance();
    user->addDiamond(g_GameInfo.diamondNum);
    user->addMoney(g_GameInfo.moneyNum);
    user->saveUserData();
}

void GameLoseLayer::onClick(const Vec2& location) {
    const Size box(kButtonW, kButtonH);
    if (hitBone("back", box, location)) backToMenu();
    else if (hitBone("repaly", box, location)) replay();
}
