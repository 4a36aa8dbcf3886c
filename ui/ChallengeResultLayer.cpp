/*
 * Shows the figures of a finished challenge run and books them into the player's data. init sets
 * up the animated banner and its two buttons; showResult runs from onEntryOver, draws the figures,
 * raises the records, pays the coins and diamonds and saves. It reads the run from g_GameInfo, so
 * those values must still be in place at that point.
 */
#include "ui/ChallengeResultLayer.h"

#include "common/GameInfo.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameMath.h"
#include "gamedata/SaveSet.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>

using namespace eng;

std::string ChallengeResultLayer::moneyText(int coins) {
    return coins < 10000 ? std::to_string(coins) : GameMath::getMoneyFormatStr(coins);
}

bool ChallengeResultLayer::init() {
    if (!Layer::init()) return false;
    if (!initResult(GameSkeletonCache::getInstance()->getChallengeData(), Vec2(360, 840), "c", "lose", 0.45f))
        return false;
    addBoneButton("back", Size(kButtonW, kButtonH));
    // The bone name has to match the one onClick tests.
    addBoneButton("repaly", Size(kButtonW, kButtonH));
    return true;
}

LabelBMFont* ChallengeResultLayer::addFittedFigure(const std::string& text, const Vec2& pos, float kerning) {
    LabelBMFont* l = addFigure(text, pos);
    if (kerning != 0) l->setAdditionalKerning(kerning);
    // Measured after the kerning, which changes the width. A figure 224 wide is scaled by 112 /
    // 224 = 0.5; narrower ones are never enlarged.
    const float w = l->getContentSize().width;
    if (w > kFigureMaxWidth) l->setScale(kFigureMaxWidth / w);
    return l;
}

void ChallengeResultLayer::showResult() {
    m_money = addFittedFigure(moneyText(g_GameInfo.moneyNum), kMoneyPos, -2);
    m_diamond = addFittedFigure(std::to_string(g_GameInfo.diamondNum), kDiamondPos);
    m_score = addFittedFigure(std::to_string(g_GameInfo.score), kScorePos);

    AchieveDataManager* ach = AchieveDataManager::getInstance();
    // The best score takes the larger value, while the kills below are added to a running total.
    const int bestScore = std::max(ach->getAchieveNum(5), g_GameInfo.score);
    ach->setAchieveNum(5, bestScore);
    ach->addAchieveNum(2, g_GameInfo.killNum);
    m_bestScore = addFittedFigure(std::to_string(bestScore), kBestScorePos);

    // The whole run: moveDis starts again at 0 with every new script of the run.
    const int distance = g_GameInfo.totalMoveDis;
    m_distance = addFittedFigure(std::to_string(distance), kDistancePos);
    UserDataManager* user = UserDataManager::getInstance();
    const int bestDistance = std::max(user->getMaxDistance(), distance);
    m_bestDistance = addFittedFigure(std::to_string(bestDistance), kBestDistancePos);
    user->setMaxDistance(bestDistance);

    // These are additions, so calling showResult twice for one run would pay twice.
    user->addDiamond(g_GameInfo.diamondNum);
    user->addMoney(g_GameInfo.moneyNum);
    // The run's counts and its pay stand or fall together, whenever the game stops.
    SaveSet::saveTogether(SaveSet::kProfile | SaveSet::kAchievements);
}

void ChallengeResultLayer::onClick(const Vec2& location) {
    const Size box(kButtonW, kButtonH);
    if (hitBone("back", box, location)) backToMenu();
    else if (hitBone("repaly", box, location)) replay();
}
