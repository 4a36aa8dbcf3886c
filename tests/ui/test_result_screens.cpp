// The win, lose and challenge result screens: ratings, progress, achievements, payment once
// the banner's entry is over, saving, and the two ways out.
#include "../battle/FlowFixture.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "app/SceneRoutes.h"
#include "common/SceneRouter.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/GameMath.h"
#include "ui/ChallengeResultLayer.h"
#include "ui/GameLoseLayer.h"
#include "ui/GameWinLayer.h"

#include <algorithm>
#include <filesystem>
#include <map>

using namespace eng;

namespace {

// Sets the battle's figures, shows a result layer and steps it through the banner's entry. The
// layers read the global game info, so a test has to fill it before it calls show.
class ResultTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The banners need their skeleton data before a layer is made; two tests below drop this
        // cache on purpose.
        GameSkeletonCache::getInstance()->initSkeletonData();
        user = UserDataManager::getInstance();
        ach = AchieveDataManager::getInstance();
    }
    /// Steps until the banner's entry is over; the number of frames it took.
    int stepUntilReady(GameResultLayer* l) {
        // The limit of 600 ends the loop for a banner that never gets ready. Tests that bound the
        // frame count then fail instead of hanging.
        int frames = 0;
        while (!l->isReady() && frames < 600) {
            director()->step(1);
            ++frames;
        }
        return frames;
    }
    // The frame after the touch gives a scene change asked for by a button the chance to take
    // place before the test looks.
    void tap(Vec2 p) {
        director()->getEventDispatcher()->dispatchTouchBegan(1, p);
        director()->getEventDispatcher()->dispatchTouchEnded(1, p);
        director()->step(1);
    }
    // Neither steps a frame nor waits, so a test can look at what the layer does at once and at
    // what it leaves for later.
    template <class T> T* show() {
        T* l = T::create();
        scene->addChild(l);
        return l;
    }
    void battleFigures(int level, int score, int maxScore, int coins, int diamonds, int kills) {
        g_GameInfo.curLevel = level;
        g_GameInfo.score = score;
        g_GameInfo.maxScore = maxScore;
        g_GameInfo.moneyNum = coins;
        g_GameInfo.diamondNum = diamonds;
        g_GameInfo.killNum = kills;
        // With 100 on offer, 60 points reach rating 2 and 90 reach rating 3. The mode is not set
        // here, and neither are the distances.
        g_GameInfo.ratingRate2 = 0.6f;
        g_GameInfo.ratingRate3 = 0.9f;
    }
    UserDataManager* user = nullptr;
    AchieveDataManager* ach = nullptr;
};

} // namespace

TEST(ResultRating, ScoreAgainstTheScoreOnOffer) {
    struct Case {
        int score, maxScore, rating;
        const char* skin;
    };
    // Most cases lie on a threshold or one point beside it. 48 of 80 is exactly 0.6 and 72 of 80
    // exactly 0.9, where a rounding error in the division or product would cost the player a
    // rating.
    for (Case c : {Case{80, 100, 2, "a"}, Case{90, 100, 3, "s"}, Case{89, 100, 2, "a"}, Case{60, 100, 2, "a"},
                   Case{59, 100, 1, "b"}, Case{48, 80, 2, "a"}, Case{72, 80, 3, "s"}, Case{0, 100, 1, "b"}, Case{120, 100, 3, "s"},
                   // Nothing on offer: nothing was missed.
                   Case{0, 0, 3, "s"}}) {
        // Thresholds as the level script makes them.
        const int r = GameWinLayer::rateLevel(c.score, c.maxScore, 60 / 100.f, 90 / 100.f);
        EXPECT_EQ(r, c.rating) << c.score << " of " << c.maxScore;
        EXPECT_STREQ(GameWinLayer::ratingSkin(r), c.skin);
    }
    // The lose screen's skin changes at a distance of 300, and 300 itself belongs to the better
    // one.
    EXPECT_STREQ(GameLoseLayer::loseSkin(299), "d");
    EXPECT_STREQ(GameLoseLayer::loseSkin(300), "c");
    EXPECT_EQ(ChallengeResultLayer::moneyText(9999), "9999");
    // Four digits are shown in full; from the fifth on the short form keeps the text narrow.
    EXPECT_EQ(ChallengeResultLayer::moneyText(12345), GameMath::getMoneyFormatStr(12345));
    EXPECT_NE(ChallengeResultLayer::moneyText(12345), "12345");
}

TEST_F(ResultTest, WinRecordsAtOnceAndPaysWhenTheEntryIsOver) {
    user->setCompleteLevel(5);
    // This win scores 80 of 100, which is rating 2, so the stored 3 must not be lowered.
    user->setLevelRating(6, 3);
    const int money = user->getMoney(), diamonds = user->getDiamond();
    // A known start for the kill count: 10 and the 7 of this battle make 17.
    ach->setAchieveNum(2, 10);
    battleFigures(6, 80, 100, 120, 3, 7);

    GameWinLayer* win = show<GameWinLayer>();
    EXPECT_EQ(win->getRating(), 2);
    EXPECT_EQ(win->getSkinName(), "a");
    EXPECT_EQ(user->getLevelRating(6), 3) << "a better stored rating stays";
    // First completion, recorded and saved while the banner still plays.
    EXPECT_EQ(user->getCurHardCompleteLevel(), 6);
    EXPECT_TRUE(user->getOpenNewLevel());
    EXPECT_EQ(user->getLastPlayLv(), 6);
    EXPECT_TRUE(g_GameInfo.isNewComplete);
    EXPECT_EQ(ach->getAchieveNum(1), user->getCompleteLvCount());
    EXPECT_EQ(ach->getAchieveNum(2), 17);
    EXPECT_EQ(ach->getAchieveNum(4), user->getSRatingCount());
    EXPECT_FALSE(win->isPaid());
    EXPECT_EQ(user->getMoney(), money);
    // Throws away what is held in memory, so the 17 below can only come from the file.
    AchieveDataManager::getInstance()->reload();
    EXPECT_EQ(ach->getAchieveNum(2), 17) << "achievements saved";
    user->reload();
    EXPECT_EQ(user->getCurHardCompleteLevel(), 6) << "profile saved";

    const int frames = stepUntilReady(win);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62) << "a one-second entry";
    EXPECT_TRUE(win->isPaid());
    EXPECT_EQ(user->getMoney(), money + 120) << "paid at once; only the figures take their time";
    EXPECT_EQ(user->getDiamond(), diamonds + 3);
    // The figures count up from 0, the score first, and arrive at their values.
    EXPECT_EQ(win->getMoneyLabel()->getString(), "0");
    std::vector<int> scores;
    // Takes one sample a frame until the count is over, with 120 as the limit if it never ends.
    while (!win->isCounted() && scores.size() < 120) {
        director()->step(1);
        scores.push_back(std::stoi(win->getScoreLabel()->getString()));
    }
    ASSERT_TRUE(win->isCounted());
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
    // Rising values alone would also fit a jump from 0 to 80. More than five values in between
    // show that the figure really counts.
    EXPECT_GT(std::count_if(scores.begin(), scores.end(), [](int s) { return s > 0 && s < 80; }), 5) << "seen on the way";
    EXPECT_EQ(win->getMoneyLabel()->getString(), "120");
    EXPECT_EQ(win->getDiamondLabel()->getString(), "3");
    EXPECT_EQ(win->getScoreLabel()->getString(), "80");
    EXPECT_FLOAT_EQ(win->getBanner()->getTimeScale(), 0.5f);
    user->reload();
    EXPECT_EQ(user->getMoney(), money + 120) << "payment saved";
    // The layer stays on stage well past the end of the count, where a payment tied to a repeated
    // event would be made again.
    director()->step(200);
    EXPECT_EQ(user->getMoney(), money + 120) << "paid exactly once";
}

TEST_F(ResultTest, FirstWinsOpenTheNextLevelExceptOnAChaptersLast) {
    for (int level : {5, 6}) {
        // Leaves the level as the next one to complete, which makes this win a first completion.
        user->setCompleteLevel(level - 1);
        user->setOpenNewLevel(false);
        battleFigures(level, 50, 100, 0, 0, 0);
        show<GameWinLayer>();
        EXPECT_EQ(user->getCurHardCompleteLevel(), level);
        // Level 5 closes a chapter, and no path leads from there to level 6, so there is nothing
        // to reveal.
        EXPECT_EQ(user->getOpenNewLevel(), level != 5) << level;
    }
    // A level won again is not a first completion.
    user->setOpenNewLevel(false);
    // The wins above left this flag set; it is cleared so that the repeated win can be seen not to
    // set it.
    g_GameInfo.isNewComplete = false;
    battleFigures(3, 50, 100, 0, 0, 0);
    show<GameWinLayer>();
    EXPECT_EQ(user->getCurHardCompleteLevel(), 6);
    EXPECT_FALSE(user->getOpenNewLevel());
    EXPECT_FALSE(g_GameInfo.isNewComplete);
}

TEST_F(ResultTest, Level15OpensTheNextDifficultyOnEveryWin) {
    // Level 15 is already completed, so none of these wins is a first one. The next difficulty
    // opens all the same, one step for a win, and stops at 3.
    user->setCompleteLevel(20);
    EXPECT_EQ(user->getGameOpenHard(), 1);
    for (int expected : {2, 3, 3}) {
        battleFigures(15, 50, 100, 0, 0, 0);
        show<GameWinLayer>();
        EXPECT_EQ(user->getGameOpenHard(), expected);
    }
}

TEST_F(ResultTest, FirstWinsOnDifficultyOneUnlockTechnology) {
    TecDataManager* tec = TecDataManager::getInstance();
    // A level below 0 marks a locked technology; 0 and above count as unlocked.
    auto unlocked = [&] {
        int n = 0;
        for (int id = TecDataManager::kFirstId; id < TecDataManager::kFirstId + TecDataManager::kSavedCount; ++id)
            n += tec->getTecLv(id) >= 0;
        return n;
    };
    // The first locked technology that level 25 may open.
    const int before = unlocked();
    // Checks the table before the test relies on it: with nothing left to unlock, the wins below
    // could not raise the count.
    bool lockedOpenable = false;
    for (int id = TecDataManager::kFirstId; id < TecDataManager::kFirstId + TecDataManager::kSavedCount; ++id)
        lockedOpenable |= tec->getTecLv(id) < 0 && tec->getUnlockLv(id) <= 25;
    ASSERT_TRUE(lockedOpenable) << "the shipped table locks something a win can open";

    // The same first win of level 25 is played on both difficulties, so difficulty is the only
    // thing that can explain the different outcome.
    user->setGameCurHard(2);
    user->setCompleteLevel(24);
    battleFigures(25, 50, 100, 0, 0, 0);
    show<GameWinLayer>();
    EXPECT_EQ(unlocked(), before) << "not on difficulty 2";

    user->setGameCurHard(1);
    // Progress is set again after the switch of difficulty, so that level 25 is a first win there
    // too. The battle's figures are still in place from above.
    user->setCompleteLevel(24);
    show<GameWinLayer>();
    // Exactly one technology opens for a win, even if several would qualify.
    EXPECT_EQ(unlocked(), before + 1);
}

TEST_F(ResultTest, WinButtonLeadsBackToTheMenuOnlyOnceReady) {
    battleFigures(2, 50, 100, 0, 0, 0);
    GameWinLayer* win = show<GameWinLayer>();
    director()->step(1);
    // The button is part of the banner, so its place is read from a bone; the touch box is centred
    // on it.
    const Vec2 button = win->getBanner()->getBoneWorldPosition("anniu");
    EXPECT_FLOAT_EQ(button.x, 360);
    EXPECT_FLOAT_EQ(button.y, 470);
    tap(button);
    EXPECT_EQ(director()->getRunningScene(), scene) << "touches are ignored during the entry";
    stepUntilReady(win);
    // The box reaches 175 points to each side and 55 up and down: 176 across misses it, while 170
    // across and 50 up hits.
    tap(button + Vec2(176, 0));
    EXPECT_EQ(director()->getRunningScene(), scene) << "outside the 350 x 110 box";
    tap(button + Vec2(170, 50));
    EXPECT_NE(dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(ResultTest, LoseCountsKillsPaysAndOffersReplay) {
    const int money = user->getMoney();
    battleFigures(8, 30, 100, 45, 2, 4);
    // One short of the 300 at which the skin changes.
    g_GameInfo.moveDis = 299;
    ach->setAchieveNum(2, 1);
    GameLoseLayer* lose = show<GameLoseLayer>();
    EXPECT_EQ(lose->getSkinName(), "d");
    EXPECT_EQ(ach->getAchieveNum(2), 5);
    // The banner is still playing here, so kills must not wait for the payment to be saved.
    ach->reload();
    EXPECT_EQ(ach->getAchieveNum(2), 5) << "saved at once";
    EXPECT_EQ(user->getCurHardCompleteLevel(), 0) << "a loss completes nothing";
    stepUntilReady(lose);
    for (int i = 0; i < 120 && !lose->isCounted(); ++i) director()->step(1);
    EXPECT_EQ(lose->getMoneyLabel()->getString(), "45");
    EXPECT_EQ(lose->getScoreLabel()->getString(), "30");
    user->reload();
    EXPECT_EQ(user->getMoney(), money + 45);

    tap(Vec2(360, 100));
    EXPECT_EQ(director()->getRunningScene(), scene) << "beside both buttons";
    tap(lose->getBanner()->getBoneWorldPosition("repaly"));
    auto* fight = dynamic_cast<FightScene*>(director()->getRunningScene());
    ASSERT_NE(fight, nullptr);
    // Replay keeps the level and the mode but clears the takings. Otherwise the 45 coins just paid
    // would be paid again after the next battle.
    EXPECT_EQ(g_GameInfo.curLevel, 8);
    EXPECT_EQ(g_GameInfo.gameMode, 1);
    EXPECT_EQ(g_GameInfo.moneyNum, 0) << "the new battle starts from zero";
}

TEST_F(ResultTest, LoseSkinFollowsTheDistanceAndBackGoesToTheMenu) {
    battleFigures(8, 30, 100, 0, 0, 0);
    g_GameInfo.moveDis = 300;
    GameLoseLayer* lose = show<GameLoseLayer>();
    EXPECT_EQ(lose->getSkinName(), "c");
    stepUntilReady(lose);
    tap(lose->getBanner()->getBoneWorldPosition("back"));
    EXPECT_NE(dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(ResultTest, WithoutARouteTheButtonsStayAndWorkOnceOneIsInstalled) {
    battleFigures(8, 30, 100, 0, 0, 0);
    GameLoseLayer* lose = show<GameLoseLayer>();
    stepUntilReady(lose);
    // Takes the routes away after the layer is ready, so the tap reaches the button and fails only
    // for want of a destination.
    SceneRouter::reset();
    tap(lose->getBanner()->getBoneWorldPosition("back"));
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_TRUE(logMentions("no route installed"));
    installSceneRoutes();
    // A second tap on the same button has to work: the failed one must not have used it up.
    tap(lose->getBanner()->getBoneWorldPosition("back"));
    EXPECT_NE(dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(ResultTest, ChallengeKeepsTheBestScoreAndTheBestDistanceOfWholeRuns) {
    // A run's own figures, and the bests that must be on show after it.
    struct Run {
        int score, coins, distance, bestScore, bestDistance;
    };
    const int money = user->getMoney();
    int paid = 0;
    // The second run is worse in score and distance, so its own figures and the bests have to
    // differ. Its 9999 coins are written in full, the 12345 of the first in short form.
    for (Run r : {Run{300, 12345, 52000, 300, 52000}, Run{200, 9999, 31000, 300, 52000}}) {
        // Starts from an empty battle state, so nothing of the first run can leak into the second.
        g_GameInfo = GameInfo{};
        g_GameInfo.gameMode = 2;
        g_GameInfo.score = r.score;
        g_GameInfo.moneyNum = r.coins;
        g_GameInfo.diamondNum = 1;
        g_GameInfo.killNum = 2;
        // The run went through several scripts: the current stretch is only its last part.
        g_GameInfo.totalMoveDis = r.distance;
        // Deliberately far from the total: if the layer read this field, the distance label would
        // show 800.
        g_GameInfo.moveDis = 800;
        ChallengeResultLayer* l = show<ChallengeResultLayer>();
        EXPECT_EQ(l->getSkinName(), "c");
        EXPECT_FALSE(l->isPaid());
        stepUntilReady(l);
        paid += r.coins;
        EXPECT_EQ(l->getMoneyLabel()->getString(), ChallengeResultLayer::moneyText(r.coins));
        EXPECT_FLOAT_EQ(l->getMoneyLabel()->getAdditionalKerning(), -2);
        EXPECT_EQ(l->getScoreLabel()->getString(), std::to_string(r.score));
        EXPECT_EQ(l->getBestScoreLabel()->getString(), std::to_string(r.bestScore));
        EXPECT_EQ(l->getDistanceLabel()->getString(), std::to_string(r.distance));
        EXPECT_EQ(l->getBestDistanceLabel()->getString(), std::to_string(r.bestDistance));
        EXPECT_FLOAT_EQ(l->getBanner()->getTimeScale(), 0.45f);
        l->removeFromParent();
    }
    ach->reload();
    user->reload();
    EXPECT_EQ(ach->getAchieveNum(5), 300);
    // Two kills from each run: counts add up, while the score keeps the highest.
    EXPECT_EQ(ach->getAchieveNum(2), 4);
    EXPECT_EQ(user->getMaxDistance(), 52000);
    // Both runs pay in full, 22344 coins together, however the amounts were shortened on screen.
    EXPECT_EQ(user->getMoney(), money + paid);
}

TEST_F(ResultTest, AChallengeRunOrAWinCutShortBetweenItsSavesIsFinishedAtTheNextStart) {
    // The disk as it stood right after the result screen's n-th file write: what a game
    // stopped at that moment leaves for the next start.
    const std::filesystem::path stopped = root / "stopped";
    // Writes: the challenge's pending set, profile, achievements; a first win's unlocked
    // technology and last level played (each saved at once), then its own three. Stopped
    // before its set, a win has left nothing of itself; stopped within, all of it stands.
    struct Case {
        bool challenge;
        int stopAfter;
        bool finished;
    };
    // A win stopped after write 2 has saved only the technology and the last level, so completion
    // stays at 3 and kills at 0. After write 3 the pending set is on disk, and the reload brings
    // them to 4 and 6.
    for (Case c : {Case{true, 1, true}, Case{true, 2, true}, Case{false, 2, false}, Case{false, 3, true},
                   Case{false, 4, true}}) {
        const bool challenge = c.challenge;
        const int stopAfter = c.stopAfter;
        SCOPED_TRACE(std::string(challenge ? "challenge" : "win") + ", stopped after write " + std::to_string(stopAfter));
        // Every case starts from an empty save folder, and the reloads drop what the case before
        // left in memory.
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        user->reload();
        ach->reload();
        user->setCompleteLevel(3);
        // Saved before the hook is set, so this write is not counted and the result screen's first
        // write is number 1.
        user->saveUserData();
        const int money = user->getMoney();
        int writes = 0;
        eng::FileUtils::getInstance()->setAfterSaveHook([&](const std::string&) {
            // Copies the folder once, at the chosen write, and lets the layer go on. The later
            // writes change the live folder but not the copy.
            if (++writes != stopAfter) return;
            std::filesystem::remove_all(stopped);
            std::filesystem::copy(saves, stopped);
        });
        g_GameInfo = GameInfo{};
        GameResultLayer* l = nullptr;
        if (challenge) {
            g_GameInfo.gameMode = 2;
            g_GameInfo.score = 700;
            g_GameInfo.moneyNum = 40;
            g_GameInfo.killNum = 6;
            l = show<ChallengeResultLayer>();
        } else {
            g_GameInfo.gameMode = 1;
            battleFigures(4, 50, 100, 40, 0, 6);
            l = show<GameWinLayer>();
        }
        stepUntilReady(l);
        // The hook refers to local variables of this pass of the loop, so it must be gone before
        // they are.
        eng::FileUtils::getInstance()->setAfterSaveHook(nullptr);
        l->removeFromParent();
        // Fails if the layer made fewer writes than the case asks for, since there would be no
        // moment to return to.
        ASSERT_TRUE(std::filesystem::exists(stopped));
        std::filesystem::remove_all(saves);
        // Puts the disk back to the moment of the stop; the reloads that follow play the part of
        // the next start.
        std::filesystem::copy(stopped, saves);
        user->reload();
        ach->reload();
        EXPECT_EQ(ach->getAchieveNum(2), c.finished ? 6 : 0) << "the kills";
        if (challenge) {
            EXPECT_EQ(ach->getAchieveNum(5), 700);
            // Holds even when stopped after write 1, before the profile itself was written: the
            // pending set carries the 40 coins, and the reload applies it.
            EXPECT_EQ(user->getMoney(), money + 40) << "the run's pay with its counts";
        } else {
            EXPECT_EQ(user->getSimpleComLv(), c.finished ? 4 : 3) << "the completion with its counts";
            EXPECT_EQ(ach->getAchieveNum(1), c.finished ? user->getCompleteLvCount() : 0);
        }
    }
}

TEST_F(ResultTest, AMissingBannerStillPaysAndLetsThePlayerLeave) {
    // Undoes what SetUp loaded, so the layer has no animation whose end could trigger the payment.
    GameSkeletonCache::destoryGameSkeletonCache(); // no banner data at all
    const int money = user->getMoney();
    battleFigures(4, 10, 100, 25, 0, 0);
    GameWinLayer* win = show<GameWinLayer>();
    // Two frames replace the one-second entry, as there is nothing to wait for.
    director()->step(2);
    EXPECT_TRUE(win->isReady());
    EXPECT_EQ(user->getMoney(), money + 25);
    // There is no bone to ask for the button's place, so the tap goes to a fixed point of the
    // screen.
    tap(Vec2(360, 770));
    EXPECT_NE(dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(ResultTest, TheResultRunsAtFullSpeedAfterABattleThatEndedFrozen) {
    // At a hundredth of the speed, the one-second entry would take about 6000 frames, far beyond
    // the limit of stepUntilReady.
    director()->setTimeScale(0.01f);
    battleFigures(4, 10, 100, 0, 0, 0);
    GameLoseLayer* lose = show<GameLoseLayer>();
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
    EXPECT_LE(stepUntilReady(lose), 62);
}

namespace {
/// World bounds of what each slot of `banner` draws, by slot name.
std::map<std::string, Rect> slotBounds(SkeletonAnimation* banner) {
    std::vector<Quad> quads;
    // Filled in step with quads: entry i is the index of the slot that quad i belongs to.
    std::vector<int> slotOf;
    banner->buildQuads(banner->getNodeToWorldTransform(), quads, &slotOf);
    std::map<std::string, Rect> out;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        float x0 = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), x1 = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
        float y0 = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), y1 = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
        out[banner->getSkeleton().getSlots()[size_t(slotOf[i])].getName()] = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return out;
}
// Shrinks a rectangle by a margin for each side, in the order left, bottom, right, top. A 100 by
// 100 square at the origin with margins 21, 25, 21, 21 starts at (21, 25) and measures 58 by 54.
Rect inset(const Rect& r, float left, float bottom, float right, float top) {
    return Rect(r.getMinX() + left, r.getMinY() + bottom, r.size.width - left - right, r.size.height - bottom - top);
}
// Shared edges count as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() && inner.getMinY() >= outer.getMinY() &&
           inner.getMaxY() <= outer.getMaxY();
}
// For failure messages only: the coordinates lose their fractions, so two rectangles that print
// alike may still differ by less than a point.
std::string str(const Rect& r) {
    return "(" + std::to_string(int(r.getMinX())) + ".." + std::to_string(int(r.getMaxX())) + ", " +
           std::to_string(int(r.getMinY())) + ".." + std::to_string(int(r.getMaxY())) + ")";
}
} // namespace

TEST_F(ResultTest, ChallengeFiguresStayInTheirPlatesAndThePlatesInThePanel) {
    struct Figures {
        int score, coins, diamonds, distance;
    };
    // The shipped banner, not the hand-made one of the other tests: its geometry is the point.
    GameSkeletonCache::destoryGameSkeletonCache();
    // The old cache has to go first and the path has to change before the data is loaded again, or
    // the layers would keep using the test banner.
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    GameSkeletonCache::getInstance()->initSkeletonData();
    // From a row of zeros to the largest int, ten digits wide. Scores and distances grow from case
    // to case, so the plates for the best figures are tried with ever longer text as well.
    for (Figures f : {Figures{0, 0, 0, 0}, Figures{264, 15, 3, 35631}, Figures{99999, 9999, 99, 99999},
                      Figures{999999, 99999, 999, 9999999}, Figures{2147483647, 2147483647, 2147483647, 2147483647}}) {
        g_GameInfo = GameInfo{};
        g_GameInfo.gameMode = 2;
        g_GameInfo.score = f.score;
        g_GameInfo.moneyNum = f.coins;
        g_GameInfo.diamondNum = f.diamonds;
        g_GameInfo.totalMoveDis = f.distance;
        ChallengeResultLayer* l = show<ChallengeResultLayer>();
        stepUntilReady(l);
        director()->step(30);
        std::map<std::string, Rect> slots = slotBounds(l->getBanner());
        // Asked before the lookup below, which would otherwise add an empty panel and make the
        // later failures misleading.
        ASSERT_TRUE(slots.count("panel"));
        // The panel picture has a 12-point margin (16 below, for the shadow); its inner frame
        // line runs 9 points inside the visible edge.
        const Rect panel = inset(slots["panel"], 12 + 9, 16 + 9, 12 + 9, 12 + 9);
        EXPECT_TRUE(inside(slots["panel"], Rect(0, 0, 720, 1280))) << str(slots["panel"]);
        // Pairs a plate's slot with the label that has to fit on it; a plate moved in the banner
        // is thus tested against its own figure.
        const std::pair<const char*, LabelBMFont*> figures[] = {
            {"plate_1", l->getScoreLabel()},    {"plate_2", l->getBestScoreLabel()}, {"plate_3", l->getDistanceLabel()},
            {"plate_4", l->getBestDistanceLabel()}, {"plate_5", l->getMoneyLabel()}, {"plate_6", l->getDiamondLabel()}};
        for (const auto& [plateSlot, label] : figures) {
            ASSERT_TRUE(slots.count(plateSlot)) << plateSlot;
            const Rect& plate = slots[plateSlot]; // the atlas trims the picture to what it draws
            EXPECT_TRUE(inside(plate, panel)) << plateSlot << " " << str(plate) << " in " << str(panel);
            // What the label draws: its glyph pictures, outline included, on screen.
            ASSERT_FALSE(label->getPlacedGlyphs().empty()) << plateSlot;
            // Starts inside out, so the first glyph corner sets all four bounds.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const auto& g : label->getPlacedGlyphs())
                for (Vec2 c : {Vec2(g.rect.getMinX(), g.rect.getMinY()), Vec2(g.rect.getMaxX(), g.rect.getMaxY())}) {
                    // Glyph rectangles are in the label's own space, scale and kerning included by
                    // the conversion or placement, while slot bounds are in world space; both must
                    // be in one space to be compared.
                    const Vec2 w = label->convertToWorldSpace(c);
                    x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
                }
            const Rect text(x0, y0, x1 - x0, y1 - y0);
            EXPECT_TRUE(inside(text, plate)) << label->getString() << " " << str(text) << " in " << plateSlot << " "
                                             << str(plate);
        }
        // The coin and the diamond stand beside their plates, not on them.
        for (const auto& [icon, plateSlot] : {std::pair{"row_5", "plate_5"}, std::pair{"row_6", "plate_6"}}) {
            ASSERT_TRUE(slots.count(icon)) << icon;
            // The icon may reach up to 4 points over the plate's left edge.
            EXPECT_LE(slots[icon].getMaxX(), slots[plateSlot].getMinX() + 4) << icon;
            EXPECT_TRUE(inside(slots[icon], panel)) << icon;
        }
        l->removeFromParent();
    }
    // The game info is global, and the last case filled it with the largest values; later tests
    // must not start from those.
    g_GameInfo = GameInfo{};
}
