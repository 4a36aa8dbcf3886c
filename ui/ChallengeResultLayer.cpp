#include "ui/ChallengeResultLayer.h"

#include "common/GameInfo.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameMath.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>

using namespace eng;

std::string ChallengeResultLayer::moneyText(int coins) {
    return coins < 10000 ? std::to_string(coins) : GameMath::getMoneyFormatStr(coins);
}

bool ChallengeResultLayer::init() {
    if (!Layer::init()) return false;
    return initResult(GameSkeletonCache::getInstance()->getChallengeData(), Vec2(360, 840), "c", "lose", 0.45f);
}

void ChallengeResultLayer::showResult() {
    m_money = addFigure(moneyText(g_GameInfo.moneyNum), Vec2(540, 675));
    m_money->setAdditionalKerning(-2);
    m_diamond = addFigure(std::to_string(g_GameInfo.diamondNum), Vec2(675, 677));
    m_score = addFigure(std::to_string(g_GameInfo.score), Vec2(600, 920));

    AchieveDataManager* ach = AchieveDataManager::getInstance();
    const int bestScore = std::max(ach->getAchieveNum(5), g_GameInfo.score);
    ach->setAchieveNum(5, bestScore);
    ach->addAchieveNum(2, g_GameInfo.killNum);
    ach->saveAchieveData();
    m_bestScore = addFigure(std::to_string(bestScore), Vec2(620, 870));

    // The whole run: moveDis starts again at 0 with every new script of the run.
    const int distance = g_GameInfo.totalMoveDis;
    m_distance = addFigure(std::to_string(distance), Vec2(620, 815));
    UserDataManager* user = UserDataManager::getInstance();
    const int bestDistance = std::max(user->getMaxDistance(), distance);
    m_bestDistance = addFigure(std::to_string(bestDistance), Vec2(620, 765));
    user->setMaxDistance(bestDistance);

    user->addDiamond(g_GameInfo.diamondNum);
    user->addMoney(g_GameInfo.moneyNum);
    user->saveUserData();
}

void ChallengeResultLayer::onClick(const Vec2& location) {
    const Size box(kButtonW, kButtonH);
    if (hitBone("back", box, location)) backToMenu();
    else if (hitBone("repaly", box, location)) replay();
}
