// The level map: states and pictures for the current difficulty, the page it opens on, the
// tap-or-swipe rule, locked levels and moving pages, and the rebuild for a new difficulty.
#include "MapFixture.h"

#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/LabelBMFont.h"
#include "ui/GuideLayer.h"
#include "ui/OpenNewLevel.h"

using namespace eng;

namespace {

class LevelMapTest : public MapSceneTest {
protected:
    LabelBMFont* number(int level) {
        return dynamic_cast<LabelBMFont*>(map->getLevelNode(level)->getChildByTag(ChooseLevelLayer::kNumberTag));
    }
    Node* badge(int level) { return map->getLevelNode(level)->getChildByTag(ChooseLevelLayer::kBadgeTag); }
    /// Lit by the map, or drawn whole by a finished reveal.
    bool pathLit(int from) {
        const int k = (from - 1) / 5, j = from - 5 * k;
        Node* path = map->getChapterNode(k)->getChildByTag(10 * k + 10 + j);
        if (!path) return false;
        auto* reveal = dynamic_cast<OpenNewLevel*>(path->getChildByTag(ChooseLevelLayer::kRevealTag));
        return path->getChildByTag(ChooseLevelLayer::kLitPathTag) != nullptr || (reveal && reveal->isOver());
    }
    /// Steps until the map's reveal of a new level is over.
    void finishReveal() {
        for (int i = 0; i < 600 && !map->isClickEnabled(); ++i) director()->step(1);
    }
    /// Progress on difficulty `hard`: levels 1..passed won with the given ratings (repeating).
    void progress(int hard, int passed, std::initializer_list<int> ratings = {2}) {
        user->setGameOpenHard(std::max(user->getGameOpenHard(), hard));
        user->setGameCurHard(hard);
        user->setCompleteLevel(passed);
        std::vector<int> r(ratings);
        for (int l = 1; l <= passed; ++l) user->setLevelRating(l, r[size_t(l - 1) % r.size()]);
        user->saveUserData();
    }
    /// Taps level `level`'s node where it stands on the screen.
    void tapLevel(int level, Vec2 offset = Vec2()) { tap(onScreen(map->getLevelNode(level)) + offset); }
};

} // namespace

TEST_F(LevelMapTest, SevenPassedOnNormalAfterAFirstWinOnLevelSeven) {
    progress(1, 12);
    progress(2, 7, {3, 1, 2});
    // What the win screen leaves behind after a first win on level 7.
    user->setOpenNewLevel(true);
    user->setLastPlayLv(7);
    g_GameInfo.isNewComplete = true;
    user->setGuideOver();
    openMenu();
    ASSERT_NE(map, nullptr);

    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 3) << "chapter 2, which holds level 8";
    EXPECT_FALSE(g_GameInfo.isNewComplete) << "consumed";
    user->reload();
    EXPECT_FALSE(user->getOpenNewLevel()) << "the pending reveal is consumed and saved";
    finishReveal();

    for (int l = 1; l <= 7; ++l) {
        const char* want = l % 3 == 1 ? "choose_level_layer/s_pass.png" : "choose_level_layer/hard_2_nor_pass.png";
        EXPECT_TRUE(shows(map->getLevelNode(l), want)) << l;
    }
    EXPECT_TRUE(shows(badge(5), "choose_level_layer/boss_pass.png"));
    EXPECT_TRUE(shows(map->getLevelNode(8), "choose_level_layer/cur.png"));
    ASSERT_NE(number(8), nullptr);
    EXPECT_EQ(number(8)->getFntFile(), "font/unlocked_lv_num.fnt");
    EXPECT_EQ(number(8)->getString(), "8");
    for (int l = 9; l <= 25; ++l) {
        EXPECT_TRUE(shows(map->getLevelNode(l), l == 25 ? "choose_level_layer/final_unpass.png" : "choose_level_layer/unpass.png")) << l;
        if (l % 5 == 0) EXPECT_TRUE(shows(badge(l), "choose_level_layer/boss_unpass.png")) << l;
        else EXPECT_EQ(number(l)->getFntFile(), "font/locked_lv_num.fnt") << l;
    }
    // The highlight sits on level 8 in chapter 2's layout and loops.
    SkeletonAnimation* glow = map->getHighlight();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getParent(), map->getChapterNode(1));
    EXPECT_EQ(glow->getPosition(), map->getLevelNode(8)->getPosition());
    ASSERT_NE(glow->getCurrent(0), nullptr);
    EXPECT_EQ(glow->getData(), GameSkeletonCache::getInstance()->getLevelData());
    // Paths up to level 8 are lit, including the new one from 7 to 8.
    for (int s = 1; s <= 24; ++s)
        if (s % 5) {
            EXPECT_EQ(pathLit(s), s <= 7) << "path from " << s;
        }
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(LevelMapTest, OpensOnTheChapterOfTheLastLevelPlayed) {
    struct Case {
        int passed, lastPlayed, page;
    };
    // A player past the tutorial (the map's tutorial shows chapter 1, where its level is).
    user->setGuideOver();
    for (Case c : {Case{0, 0, 4}, Case{3, 3, 4}, Case{7, 6, 3}, Case{12, 11, 2}, Case{24, 25, 0}, Case{25, 25, 0}}) {
        progress(1, c.passed);
        user->setLastPlayLv(c.lastPlayed);
        openMenu();
        EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), c.page) << c.passed << "/" << c.lastPlayed;
    }
}

TEST_F(LevelMapTest, BossBadgesAndTheFinalLevelsPictures) {
    struct Case {
        int passed, rating;
        const char* picture;
        const char* badge;
    };
    for (Case c : {Case{20, 0, "choose_level_layer/final_unpass.png", "choose_level_layer/boss_unpass.png"},
                   Case{24, 0, "choose_level_layer/final_cur.png", "choose_level_layer/boss_pass.png"},
                   Case{25, 2, "choose_level_layer/final_nor_pass.png", "choose_level_layer/boss_pass.png"},
                   Case{25, 3, "choose_level_layer/final_s_pass.png", "choose_level_layer/boss_pass.png"}}) {
        progress(1, c.passed, {c.rating});
        openMenu();
        EXPECT_TRUE(shows(map->getLevelNode(25), c.picture)) << c.passed << " rating " << c.rating;
        ASSERT_NE(badge(25), nullptr);
        EXPECT_TRUE(shows(badge(25), c.badge)) << c.passed;
        EXPECT_EQ(badge(25)->getPosition(), Vec2(125, 125));
        EXPECT_EQ(number(25), nullptr) << "boss levels carry no number";
    }
    // The final level current: the boss highlight on it, replayed every two seconds.
    progress(1, 24);
    openMenu();
    SkeletonAnimation* glow = map->getHighlight();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getData(), GameSkeletonCache::getInstance()->getLevelBossData());
    EXPECT_EQ(glow->getParent(), map->getChapterNode(4));
    ASSERT_NE(glow->getCurrent(0), nullptr);
    EXPECT_FALSE(glow->getCurrent(0)->getLoop());
    director()->step(115);
    EXPECT_TRUE(glow->getCurrent(0)->isComplete()) << "played once";
    EXPECT_GT(glow->getCurrent(0)->getTrackTime(), 1.9f);
    director()->step(10);
    EXPECT_LT(glow->getCurrent(0)->getTrackTime(), 0.5f) << "replayed at two seconds";
    // Another boss level: its badge at (83, 85) of its node.
    EXPECT_EQ(badge(10)->getPosition(), Vec2(83, 85));
    EXPECT_TRUE(shows(badge(10), "choose_level_layer/boss_pass.png"));
}

TEST_F(LevelMapTest, ATapChoosesASwipeOfElevenPointsDoesNot) {
    progress(1, 3);
    user->setGuideOver();
    openMenu();
    ASSERT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    const Vec2 at = onScreen(map->getLevelNode(2));
    struct Case {
        Vec2 move;
        bool chooses;
    };
    for (Case c : {Case{{11, 0}, false}, Case{{0, -11}, false}, Case{{-11, 11}, false}, Case{{10, -10}, true}}) {
        // The page settles back after a short drag; wait until it stands still.
        director()->step(40);
        const size_t before = played("sound/choose_lv.mp3");
        g_GameInfo.curLevel = 0;
        swipe(at, at + c.move, 1);
        EXPECT_EQ(chosen(before), c.chooses) << c.move.x << "," << c.move.y;
        EXPECT_EQ(g_GameInfo.curLevel, c.chooses ? 2 : 0);
        if (c.chooses) {
            EXPECT_EQ(g_GameInfo.gameMode, 1);
        }
    }
}

TEST_F(LevelMapTest, LockedLevelsAndMovingPagesIgnoreTouches) {
    progress(1, 6);
    user->setGuideOver();
    openMenu();
    ASSERT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    const size_t before = played("sound/choose_lv.mp3");
    // Level 3 is passed, 7 is current, 8 is locked: on chapter 1's page only 1 to 5 are there.
    tapLevel(4, Vec2(56, 0));
    EXPECT_FALSE(chosen(before)) << "outside the 110-point square";
    map->getPageView()->scrollToPage(3);
    director()->step(10);
    ASSERT_TRUE(map->getPageView()->isScrolling());
    // Right on level 7, while its page is still on its way in.
    const Vec2 now = onScreen(map->getLevelNode(7));
    ASSERT_GT(now.y, -500);
    ASSERT_LT(now.y, 1280);
    tap(now);
    EXPECT_FALSE(chosen(before)) << "the page was still scrolling";
    director()->step(60);
    ASSERT_FALSE(map->getPageView()->isScrolling());
    ASSERT_EQ(map->getPageView()->getCurrentPageIndex(), 3);
    tapLevel(8);
    EXPECT_FALSE(chosen(before)) << "level 8 is locked";
    EXPECT_TRUE(map->getLevelNode(8)->getChildByTag(ChooseLevelLayer::kNumberTag) != nullptr);
    tapLevel(7);
    EXPECT_TRUE(chosen(before));
    EXPECT_EQ(g_GameInfo.curLevel, 7);
}

TEST_F(LevelMapTest, SwipingTurnsThePagesUpAndDown) {
    progress(1, 12);
    user->setGuideOver();
    user->setLastPlayLv(1);
    openMenu();
    ASSERT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    // Chapter 1 lies at the bottom: the finger pulls the map down to bring chapter 2 in.
    swipe(Vec2(360, 900), Vec2(360, 400));
    director()->step(40);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 3);
    swipe(Vec2(360, 900), Vec2(360, 400));
    director()->step(40);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 2);
    swipe(Vec2(360, 400), Vec2(360, 900));
    director()->step(40);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 3);
    // Level 8 is now on screen and open.
    const size_t before = played("sound/choose_lv.mp3");
    tapLevel(8);
    EXPECT_TRUE(chosen(before));
    EXPECT_EQ(g_GameInfo.curLevel, 8);
}

TEST_F(LevelMapTest, ADifficultyChangeRebuildsForItsProgressWithoutAReveal) {
    progress(2, 3);
    progress(1, 17);
    user->setGuideOver();
    user->setLastPlayLv(17);
    openMenu();
    ASSERT_EQ(map->getPageView()->getCurrentPageIndex(), 1);
    user->setGameCurHard(2);
    NotificationCenter::getInstance()->postNotification(note::chooseGameHard);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 4) << "chapter 1, which holds normal's level 4";
    EXPECT_TRUE(shows(map->getLevelNode(3), "choose_level_layer/hard_2_nor_pass.png"));
    EXPECT_TRUE(shows(map->getLevelNode(4), "choose_level_layer/cur.png"));
    EXPECT_TRUE(shows(map->getLevelNode(10), "choose_level_layer/unpass.png"));
    EXPECT_TRUE(shows(badge(10), "choose_level_layer/boss_unpass.png")) << "easy's progress is gone from the map";
    ASSERT_NE(map->getHighlight(), nullptr);
    EXPECT_EQ(map->getHighlight()->getParent(), map->getChapterNode(0));
    EXPECT_EQ(audio.count("playMusic sound/bgm.mp3 loop"), 1u) << "the music is not restarted";
    const size_t before = played("sound/choose_lv.mp3");
    tapLevel(4);
    EXPECT_TRUE(chosen(before));
    EXPECT_EQ(map->getChapterNode(0)->getTag(), ChooseLevelLayer::kChapterTag);
}

TEST_F(LevelMapTest, ANewPlayerStartsOnTheMapWithLevelOneCurrent) {
    openMenu();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), menu);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    EXPECT_TRUE(shows(map->getLevelNode(1), "choose_level_layer/cur.png"));
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/unpass.png"));
    EXPECT_EQ(audio.count("playMusic sound/bgm.mp3 loop"), 1u);
    EXPECT_TRUE(warnings.empty()) << warningReport();
    // The opening tutorial lies over it and takes the touch (it leads into level 1 itself).
    ASSERT_NE(find<GuideLayer>(menu), nullptr);
    const size_t before = played("sound/choose_lv.mp3");
    tapLevel(1);
    EXPECT_FALSE(chosen(before));
}

TEST_F(LevelMapTest, ARevealDuringTheTutorialHandsTheMapToItsGuide) {
    // Level 3 just won for the first time by a player still in the tutorial.
    progress(1, 3);
    user->setOpenNewLevel(true);
    g_GameInfo.isNewComplete = true;
    ASSERT_FALSE(user->isGuideOver());
    openMenu();
    // The touch blocker the scene puts up for the reveal gives way to the map guide at its end.
    GuideLayer* guide = nullptr;
    for (int i = 0; i < 600 && !(guide = find<GuideLayer>(menu)); ++i) director()->step(1);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getSequence(), GuideLayer::Sequence::ChooseLevel);
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_TRUE(map->isClickEnabled());
    EXPECT_TRUE(map->getPageView()->isTouchEnabled());
    EXPECT_TRUE(shows(map->getLevelNode(4), "choose_level_layer/cur.png"));
    EXPECT_EQ(number(4)->getFntFile(), "font/unlocked_lv_num.fnt");
    EXPECT_TRUE(pathLit(3));
    ASSERT_NE(map->getHighlight(), nullptr);
    EXPECT_EQ(map->getHighlight()->getPosition(), map->getLevelNode(4)->getPosition());
    const size_t before = played("sound/choose_lv.mp3");
    tapLevel(4);
    EXPECT_FALSE(chosen(before)) << "the guide takes the touch";
}
