// The reveal of a newly opened level: the path drawn frame by frame inside its growing stencil
// with the arrow at its edge and above everything, "showOpenLevelOver" at its end, the map
// dressing the next level and lifting its touch blocker; every path's arrow runs to its level.
#include "MapFixture.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "common/GameUIHelp.h"
#include "engine/Event.h"
#include "ui/GuideLayer.h"
#include "ui/OpenNewLevel.h"

#include <cmath>

using namespace eng;

namespace {

class RevealTest : public MapSceneTest {
protected:
    /// A first win on level `won` of difficulty 1, the reveal of the next level pending.
    void firstWin(int won, bool tutorialOver = true) {
        user->setCompleteLevel(won);
        for (int l = 1; l <= won; ++l) user->setLevelRating(l, 2);
        user->setOpenNewLevel(true);
        user->setLastPlayLv(won);
        if (tutorialOver) user->setGuideOver();
        user->saveUserData();
        g_GameInfo.isNewComplete = true;
    }
    OpenNewLevel* revealOn(int won) {
        const int k = won / 5, j = won - 5 * k;
        Node* path = map->getChapterNode(k)->getChildByTag(10 * k + 10 + j);
        return path ? dynamic_cast<OpenNewLevel*>(path->getChildByTag(ChooseLevelLayer::kRevealTag)) : nullptr;
    }
    /// The running scene's nodes in drawing order, global depths included, as touches see it.
    std::vector<Node*> drawingOrder() {
        std::vector<std::pair<float, Node*>> seq;
        std::function<void(Node*, float)> walk = [&](Node* n, float gz) {
            if (!n->isVisible()) return;
            const float z = n->getGlobalZOrder() != 0 ? n->getGlobalZOrder() : gz;
            n->sortAllChildren();
            const auto& kids = n->getChildren();
            size_t i = 0;
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], z);
            seq.emplace_back(z, n);
            for (; i < kids.size(); ++i) walk(kids[i], z);
        };
        walk(director()->getRunningScene(), 0);
        std::stable_sort(seq.begin(), seq.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Node*> out;
        for (auto& p : seq) out.push_back(p.second);
        return out;
    }
};

} // namespace

TEST_F(RevealTest, ChapterOnePathOneEndsInFrame164WithItsArrowOnTop) {
    firstWin(1);
    int* over = nullptr;
    openMenu();
    ASSERT_NE(map, nullptr);
    OpenNewLevel* reveal = revealOn(1);
    ASSERT_NE(reveal, nullptr) << "the reveal plays on the path from level 1";
    EXPECT_FALSE(user->getOpenNewLevel()) << "the pending reveal is consumed";
    EXPECT_FALSE(map->isClickEnabled());
    EXPECT_FALSE(map->getPageView()->isTouchEnabled());
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/unpass.png")) << "level 2 waits for the drawing";
    EXPECT_TRUE(shows(reveal->getPathPicture(), "map_line/chapter_1_1_1.png"));
    ASSERT_NE(reveal->getArrow(), nullptr);
    EXPECT_TRUE(shows(reveal->getArrow(), OpenNewLevel::kArrowFrame));
    EXPECT_EQ(reveal->getArrow()->getGlobalZOrder(), OpenNewLevel::kArrowDepth);
    EXPECT_EQ(reveal->getArrow()->getAnchorPoint(), Vec2(0.38f, 0.5f));
    // It starts on the frame after the map is built, from the start of the path going up.
    ASSERT_LT(reveal->getFrames(), 5);
    EXPECT_EQ(reveal->getArrow()->getPosition(), Vec2(-88, -80.f + 2.f * float(reveal->getFrames())));
    EXPECT_EQ(reveal->getArrow()->getRotation(), -90);
    over = new int(0);
    NotificationCenter::getInstance()->addObserver(over, [over](Ref*) { ++*over; }, note::showOpenLevelOver);

    // 74 frames up: the moving corner from y -80 to 68, the arrow stops at 60.
    while (reveal->getFrames() < 74) director()->step(1);
    EXPECT_EQ(reveal->getMovingCorner(), Vec2(-85, 68));
    EXPECT_EQ(reveal->getFixedCorner(), Vec2(-91, -80));
    EXPECT_EQ(reveal->getArrow()->getPosition(), Vec2(-88, 60));
    EXPECT_TRUE(reveal->getStencil()->containsPoint(Vec2(-88, 0)));
    EXPECT_FALSE(reveal->getStencil()->containsPoint(Vec2(0, 60))) << "the right-hand stretch is still hidden";
    // Half-way along the second stretch the arrow is the last thing drawn.
    while (reveal->getFrames() < 120) director()->step(1);
    EXPECT_EQ(reveal->getArrow()->getRotation(), -4.5f);
    EXPECT_EQ(drawingOrder().back(), reveal->getArrow()) << "the arrow is above every other picture";
    EXPECT_EQ(*over, 0);

    while (reveal->getFrames() < 163) director()->step(1);
    EXPECT_FALSE(reveal->isOver());
    director()->step(1);
    EXPECT_EQ(reveal->getFrames(), 164);
    EXPECT_TRUE(reveal->isOver()) << "90 frames move the moving corner from x -85 to 95";
    EXPECT_NEAR(reveal->getMovingCorner().x, 95, 1e-4);
    EXPECT_EQ(*over, 1);
    EXPECT_EQ(reveal->getArrow(), nullptr) << "the arrow is gone";
    director()->step(30);
    EXPECT_EQ(reveal->getFrames(), 164) << "nothing runs after the end";
    EXPECT_EQ(*over, 1);

    // The path stays drawn whole; level 2 is current, with its highlight, and can be chosen.
    EXPECT_EQ(revealOn(1), reveal);
    EXPECT_TRUE(reveal->getStencil()->containsPoint(Vec2(-88, -84)) && reveal->getStencil()->containsPoint(Vec2(92, 74)));
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/cur.png"));
    ASSERT_NE(map->getHighlight(), nullptr);
    EXPECT_EQ(map->getHighlight()->getPosition(), map->getLevelNode(2)->getPosition());
    EXPECT_TRUE(map->isClickEnabled());
    EXPECT_TRUE(map->getPageView()->isTouchEnabled());
    const size_t before = played("sound/choose_lv.mp3");
    tap(onScreen(map->getLevelNode(2)));
    EXPECT_TRUE(chosen(before));
    EXPECT_TRUE(warnings.empty()) << warningReport();
    NotificationCenter::getInstance()->removeAllObservers(over);
    delete over;
}

TEST_F(RevealTest, EveryPathsArrowRunsToTheLevelItOpens) {
    for (int won = 1; won < 25; ++won) {
        if (won % 5 == 0) continue; // the first level of a chapter has no path to it
        SCOPED_TRACE("won level " + std::to_string(won));
        firstWin(won);
        openMenu();
        ASSERT_NE(map, nullptr);
        OpenNewLevel* reveal = revealOn(won);
        ASSERT_NE(reveal, nullptr);
        const Vec2 start = reveal->getArrow()->getPosition();
        Vec2 last = start;
        while (!reveal->isOver() && reveal->getFrames() < 600) {
            last = reveal->getArrow()->getPosition();
            director()->step(1);
        }
        ASSERT_TRUE(reveal->isOver()) << "the reveal ends";
        // Where the next level stands, in the reveal's own space.
        Sprite* next = map->getLevelNode(won + 1);
        const Vec2 target = reveal->convertToNodeSpace(next->getParent()->convertToWorldSpace(next->getPosition()));
        const float gap = won == 24 ? 110.f : 80.f; // the path ends short of the level's picture
        EXPECT_LT((last - target).length(), gap) << "arrow ends at " << last.x << "," << last.y << ", level at "
                                                  << target.x << "," << target.y;
        EXPECT_GT((start - target).length(), (last - target).length() + 20) << "the arrow came nearer";
        EXPECT_TRUE(shows(next, won + 1 == 25 ? "choose_level_layer/final_cur.png" : "choose_level_layer/cur.png"));
        EXPECT_TRUE(map->isClickEnabled());
    }
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(RevealTest, APopUpOpenedDuringTheRevealHidesTheArrowUntilItCloses) {
    firstWin(1);
    openMenu();
    OpenNewLevel* reveal = revealOn(1);
    ASSERT_NE(reveal, nullptr);
    director()->step(10);
    ASSERT_TRUE(reveal->getArrow()->isVisible());
    // The menu's buttons still work while the path is drawn: the lottery covers the map.
    tap(onScreen(frame->getButton(ChooseLevelMenuLayer::kLotteryBtn)));
    ASSERT_EQ(menu->getLayerStack().size(), 1u);
    for (int i = 0; i < 20; ++i) {
        director()->step(1);
        ASSERT_FALSE(reveal->getArrow()->isVisible()) << "frame " << i << ": the arrow shows over the pop-up";
    }
    EXPECT_NE(drawingOrder().back(), reveal->getArrow());
    // Closed before the path is done, the arrow runs on where the drawing has got to.
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
    director()->step(1);
    ASSERT_FALSE(reveal->isOver());
    EXPECT_TRUE(reveal->getArrow()->isVisible());
    // Opened again and left open, the reveal ends under it as it would have.
    tap(onScreen(frame->getButton(ChooseLevelMenuLayer::kAchieveBtn)));
    ASSERT_EQ(menu->getLayerStack().size(), 1u);
    for (int i = 0; i < 200 && !reveal->isOver(); ++i) {
        director()->step(1);
        if (reveal->getArrow()) {
            ASSERT_FALSE(reveal->getArrow()->isVisible());
        }
    }
    EXPECT_TRUE(reveal->isOver());
    EXPECT_EQ(reveal->getFrames(), 164);
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(RevealTest, TheTouchBlockerHoldsTheMapUntilTheRevealLiftsIt) {
    // A player still in the tutorial: the menu scene blocks the map during the reveal.
    firstWin(1, false);
    openMenu();
    OpenNewLevel* reveal = revealOn(1);
    ASSERT_NE(reveal, nullptr);
    ASSERT_EQ(menu->getLayerStack().size(), 1u);
    Node* blocker = menu->getLayerStack().back();
    EXPECT_EQ(blocker->getTag(), 999);
    const size_t before = played("sound/choose_lv.mp3");
    for (int i = 0; i < 5; ++i) tap(onScreen(map->getLevelNode(1)));
    EXPECT_FALSE(chosen(before));
    EXPECT_EQ(menu->getLayerStack().size(), 1u) << "taps do not close it";
    EXPECT_FALSE(reveal->isOver());
    EXPECT_EQ(find<GuideLayer>(menu), nullptr) << "the map tutorial waits for the reveal";
    for (int i = 0; i < 200 && !reveal->isOver(); ++i) director()->step(1);
    ASSERT_TRUE(reveal->isOver());
    EXPECT_TRUE(menu->getLayerStack().empty()) << "the blocker is lifted";
    GuideLayer* guide = find<GuideLayer>(menu);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getSequence(), GuideLayer::Sequence::ChooseLevel);
}

TEST_F(RevealTest, TheBackKeyLeavesTheTutorialRevealsBlockerInPlace) {
    firstWin(1, false);
    openMenu();
    OpenNewLevel* reveal = revealOn(1);
    ASSERT_NE(reveal, nullptr);
    ASSERT_EQ(menu->getLayerStack().size(), 1u);
    touches()->dispatchKey(KeyCode::Back, true);
    touches()->dispatchKey(KeyCode::Back, false);
    director()->step(1);
    ASSERT_EQ(menu->getLayerStack().size(), 1u) << "the blocker stays";
    // So the menu's buttons stay out of reach, and the reveal's end closes only the blocker.
    tap(onScreen(frame->getButton(ChooseLevelMenuLayer::kLotteryBtn)));
    EXPECT_EQ(menu->getLayerStack().size(), 1u);
    for (int i = 0; i < 200 && !reveal->isOver(); ++i) director()->step(1);
    ASSERT_TRUE(reveal->isOver());
    EXPECT_TRUE(menu->getLayerStack().empty());
    ASSERT_NE(find<GuideLayer>(menu), nullptr);
    // With no blocker the back key closes the top pop-up as before.
    menu->addLayer(GameUIHelp::createTouchBlocker(0));
    touches()->dispatchKey(KeyCode::Back, true);
    touches()->dispatchKey(KeyCode::Back, false);
    EXPECT_TRUE(menu->getLayerStack().empty());
}

TEST_F(RevealTest, ADifficultyChangeDuringTheRevealLeavesAMapThatCanBeTouched) {
    firstWin(3);
    user->setGameOpenHard(2);
    openMenu();
    ASSERT_NE(revealOn(3), nullptr);
    director()->step(20);
    user->setGameCurHard(2);
    NotificationCenter::getInstance()->postNotification(note::chooseGameHard);
    director()->step(300);
    EXPECT_TRUE(map->isClickEnabled());
    EXPECT_TRUE(map->getPageView()->isTouchEnabled());
    const size_t before = played("sound/choose_lv.mp3");
    tap(onScreen(map->getLevelNode(1)));
    EXPECT_TRUE(chosen(before)) << "normal's level 1 can be chosen";
}
