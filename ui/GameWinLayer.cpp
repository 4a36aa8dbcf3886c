#include "ui/GameWinLayer.h"

#include "common/GameInfo.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/SaveSet.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

using namespace eng;

int GameWinLayer::rateLevel(int score, int maxScore, float rate2, float rate3) {
    // In float, as the thresholds were made (percent / 100 in float): a score exactly on a
    // threshold meets it. Nothing on offer means nothing was missed.
    const float ratio = maxScore > 0 ? static_cast<float>(score) / static_cast<float>(maxScore) : 1.0f;
    if (ratio >= rate3) return 3;
    if (ratio >= rate2) return 2;
    return 1;
}

const char* GameWinLayer::ratingSkin(int rating) {
    if (rating >= 3) return "s";
    if (rating == 2) return "a";
    return "b";
}

bool GameWinLayer::init() {
    if (!Layer::init()) return false;
    UserDataManager* user = UserDataManager::getInstance();
    const int level = g_GameInfo.curLevel;

    m_rating = rateLevel(g_GameInfo.score, g_GameInfo.maxScore, g_GameInfo.ratingRate2, g_GameInfo.ratingRate3);
    if (user->getLevelRating(level) < m_rating) user->setLevelRating(level, m_rating);

    if (!initResult(GameSkeletonCache::getInstance()->getGameWinData(), Vec2(360, 770), ratingSkin(m_rating), "win",
                    0.5f))
        return false;
    addBoneButton("anniu", Size(kBackW, kBackH));

    AchieveDataManager* ach = AchieveDataManager::getInstance();
    if (user->getCurHardCompleteLevel() < level) {
        // Saved at once (the profile's rule for it), so before the completion it goes with.
        user->setLastPlayLv(level);
        user->setCompleteLevel(level);
        // A chapter's fifth level opens the next chapter on the map by its own route.
        if (level % 5 != 0) user->setOpenNewLevel(true);
        if (user->getGameCurHard() == 1) TecDataManager::getInstance()->checkUnlockTec(level);
        ach->setAchieveNum(1, user->getCompleteLvCount());
        g_GameInfo.isNewComplete = true;
    }
    if (level == 15) {
        const int open = user->getGameOpenHard();
        if (open < 3) user->setGameOpenHard(open + 1);
    }
    ach->addAchieveNum(2, g_GameInfo.killNum);
    ach->setAchieveNum(4, user->getSRatingCount());
    // The level's completion and the counts it raised stand or fall together.
    SaveSet::saveTogether(SaveSet::kProfile | SaveSet::kAchievements);
    return true;
}

void GameWinLayer::onClick(const Vec2& location) {
    if (hitBone("anniu", Size(kBackW, kBackH), location)) backToMenu();
}
