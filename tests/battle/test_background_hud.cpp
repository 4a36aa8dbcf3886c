/*
 * Steps the scrolling road background by small time slices and checks where its three tiles stand
 * and how much distance it adds to g_GameInfo, then checks that the battle HUD shows the figures
 * of that same record. Most background tests stop the layer once it is in the scene and call
 * update themselves, so the time step is exact; the notification test leaves it running and lets
 * the director drive it. Speed, the started flag and both distances are shared through g_GameInfo,
 * so a test sets the ones it needs before the first step.
 */
#include "BattleFixture.h"

#include "common/Notifications.h"
#include "battle/GameBgLayer.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <limits>

using namespace eng;

class BgTest : public BattleTest {
protected:
    GameBgLayer* makeBg() {
        GameBgLayer* bg = GameBgLayer::create();
        scene->addChild(bg);
        bg->stopGame();  // the tests step it by hand
        return bg;
    }
    // Heights are listed by tile index, not from bottom to top, so after a wrap the three numbers
    // are no longer in rising order.
    static std::array<float, 3> ys(GameBgLayer* bg) {
        return {bg->getTile(0)->getPositionY(), bg->getTile(1)->getPositionY(), bg->getTile(2)->getPositionY()};
    }
};

// Five levels share a picture: levels 1 to 5 give bg_1, level 6 starts bg_2 and level 25 is the
// last of bg_5. Level 0 lies outside that rule and is expected to give bg_2.
TEST_F(BgTest, PictureFollowsTheChapter) {
    EXPECT_EQ(GameBgLayer::getBgFileName(1), "bg/bg_1.jpg");
    EXPECT_EQ(GameBgLayer::getBgFileName(5), "bg/bg_1.jpg");
    EXPECT_EQ(GameBgLayer::getBgFileName(6), "bg/bg_2.jpg");
    EXPECT_EQ(GameBgLayer::getBgFileName(11), "bg/bg_3.jpg");
    EXPECT_EQ(GameBgLayer::getBgFileName(25), "bg/bg_5.jpg");
    EXPECT_EQ(GameBgLayer::getBgFileName(0), "bg/bg_2.jpg");
}

TEST_F(BgTest, TilesStartAtMinus1280ZeroAnd1280) {
    GameBgLayer* bg = makeBg();
    EXPECT_EQ(ys(bg), (std::array<float, 3>{-1280, 0, 1280}));
    EXPECT_EQ(bg->getTile(0)->getPositionX(), 360);
    // With the anchor at the bottom centre, a tile's y is its lower edge, so steps of 1280 stack
    // the pictures without a gap.
    EXPECT_EQ(bg->getTile(0)->getAnchorPoint(), Vec2(0.5f, 0));
}

TEST_F(BgTest, FractionOfAPointIsDroppedEachFrame) {
    GameBgLayer* bg = makeBg();
    g_GameInfo.isStarted = true;
    g_GameInfo.moveSpeed = 12.9f;
    // One second at 12.9 moves the tiles by the full 12.9, from -1280 to -1292.9, while the
    // distances gain only 12.
    bg->update(1.0f);
    EXPECT_EQ(g_GameInfo.moveDis, 12);
    EXPECT_EQ(g_GameInfo.totalMoveDis, 12);
    EXPECT_NEAR(bg->getTile(0)->getPositionY(), -1292.9f, 1e-3);
}

TEST_F(BgTest, DistanceSaturatesInsteadOfWrapping) {
    GameBgLayer* bg = makeBg();
    g_GameInfo.isStarted = true;
    // A step beyond the int range (a runaway road speed) counts as the largest distance.
    g_GameInfo.moveDis = 100;
    g_GameInfo.totalMoveDis = INT_MAX - 5;
    // In a sixtieth of a second this speed covers about 1.7e10 points, far above INT_MAX, and the
    // total starts only 5 below the limit, so both the conversion and the addition are put to the
    // test.
    g_GameInfo.moveSpeed = 1e12f;
    bg->update(1.0f / 60);
    EXPECT_EQ(g_GameInfo.moveDis, INT_MAX);
    EXPECT_EQ(g_GameInfo.totalMoveDis, INT_MAX);
    bg->update(1.0f / 60);
    EXPECT_EQ(g_GameInfo.moveDis, INT_MAX) << "stays there, never wraps to a negative";

    EXPECT_EQ(GameBgLayer::wholePoints(12.9f), 12);
    EXPECT_EQ(GameBgLayer::wholePoints(-3e10f), INT_MIN);
    // Converting NaN or an out-of-range float to int is undefined in C++, so the helper has to
    // settle these cases before it casts.
    EXPECT_EQ(GameBgLayer::wholePoints(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(GameBgLayer::addDistance(INT_MIN + 1, -10), INT_MIN);
}

TEST_F(BgTest, NoDistanceBeforeTheFirstTouch) {
    GameBgLayer* bg = makeBg();
    g_GameInfo.moveSpeed = 500;
    // Half a second at 500 rolls the tiles down about 250 points, although isStarted is not set
    // and so nothing is counted.
    for (int i = 0; i < 30; ++i) bg->update(1.0f / 60);
    EXPECT_EQ(g_GameInfo.moveDis, 0);
    EXPECT_LT(bg->getTile(0)->getPositionY(), -1280);
}

TEST_F(BgTest, TilesStayStackedAndCoverTheScreenAfterEveryStep) {
    GameBgLayer* bg = makeBg();
    g_GameInfo.moveSpeed = 1700;  // several wraps, odd steps
    for (int i = 0; i < 400; ++i) {
        bg->update(1.0f / 60 + float(i % 7) * 0.003f);
        // The lowest tile's lower edge stays above -1920 and at or below -640, so the stack of
        // 3840 points reaches from there to above 1920. Looking the tiles up through the depth
        // order is needed because a wrap changes which one is lowest.
        const auto order = bg->getBgDeepIndex();
        const float low = bg->getTile(order[0])->getPositionY();
        ASSERT_LE(low, -640.f) << "step " << i;
        ASSERT_GT(low, -1920.f) << "step " << i;
        ASSERT_NEAR(bg->getTile(order[1])->getPositionY() - low, 1280.f, 1e-2) << "step " << i;
        ASSERT_NEAR(bg->getTile(order[2])->getPositionY() - low, 2560.f, 1e-2) << "step " << i;
    }
}

TEST_F(BgTest, StopAndStartByNotification) {
    GameBgLayer* bg = GameBgLayer::create();
    scene->addChild(bg);
    g_GameInfo.isStarted = true;
    g_GameInfo.moveSpeed = 600;
    director()->step(2);
    const int moved = g_GameInfo.moveDis;
    EXPECT_GT(moved, 0);
    NotificationCenter::getInstance()->postNotification(note::stopGame);
    const auto before = ys(bg);
    director()->step(10);
    EXPECT_EQ(ys(bg), before);
    EXPECT_EQ(g_GameInfo.moveDis, moved);
    NotificationCenter::getInstance()->postNotification(note::startGame);
    director()->step(1);
    // One frame at 600 points a second is 10 points; the ten stopped frames must not be made up
    // for.
    EXPECT_EQ(g_GameInfo.moveDis, moved + 10);
}

// ---- HUD ----

TEST_F(BattleTest, HudStartsAtZeroAndFollowsTheRecord) {
    buildBattle();
    EXPECT_EQ(menu->getMoneyText()->getString(), "0");
    EXPECT_EQ(menu->getScoreText()->getString(), "0");
    EXPECT_TRUE(menu->getStartTip()->isVisible());
    EXPECT_FALSE(menu->getContinueTip()->isVisible());
    // The layout file is used whenever it is there, and holds all five parts.
    if (FileUtils::getInstance()->isFileExist(FightMenuLayer::kLayoutFile)) {
        EXPECT_TRUE(menu->isFromLayout());
    }
    // Tags are those of the layout, whichever way the HUD was built.
    EXPECT_EQ(menu->getStartTip()->getTag(), FightMenuLayer::kStartTipTag);
    EXPECT_EQ(menu->getHpBar()->getTag(), FightMenuLayer::kHpBarTag);

    // Changing the record does not alter the texts by itself. The update calls bring it to the
    // HUD, the score by way of the battle layer, which knows the HUD through setMenuLayer.
    g_GameInfo.moneyNum = 1234;
    g_GameInfo.score = 56;
    menu->updateMoney();
    battle->updateScore();
    EXPECT_EQ(menu->getMoneyText()->getString(), "1234");
    EXPECT_EQ(menu->getScoreText()->getString(), "56");
    // 250 of 1000 health points is 25 on the bar's percent scale.
    battle->updateRoleHp(250, 1000);
    EXPECT_FLOAT_EQ(menu->getHpBar()->getPercent(), 25);
}
