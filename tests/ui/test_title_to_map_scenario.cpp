// The game played from its title by touches alone, as a new player plays it: PLAY, the opening
// tutorial leading into level 1, the battle (the bot holds the finger; the boss tutorial is
// tapped away), the win screen's button, the map revealing level 2 and its tutorial leading to
// the prepare screen, the upgrade tutorial buying the first armour upgrade and starting level 2,
// a second win, the day's free lottery draw and a first achievement step claimed; and all of it
// still there when the game starts again.
#include "MapFixture.h"

#include "app/HomeScene.h"
#include "battle/AutoPlayer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/GameMath.h"
#include "ui/AchievementLayer.h"
#include "ui/EquNode.h"
#include "ui/GameWinLayer.h"
#include "ui/GuideLayer.h"
#include "ui/LotteryLayer.h"
#include "ui/LotteryRewardLayer.h"
#include "ui/OpenNewLevel.h"
#include "ui/PrepareLayer.h"

using namespace eng;

namespace {

constexpr CalendarDate kToday{2025, 6, 14};

class TitleToMapScenario : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        GameCalendar::setToday(kToday);
    }
    void TearDown() override {
        GameCalendar::useSystemClock();
        MapSceneTest::TearDown();
    }
    /// Steps until `pred` holds, at most `frames` frames; whether it came to hold.
    template <class Pred> bool stepUntil(Pred pred, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            director()->step(1);
        }
        return pred();
    }
    static Vec2 centreOf(const Node* n) {
        const Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    Scene* scene() { return director()->getRunningScene(); }
    template <class T> T* top() {
        auto* s = dynamic_cast<LayerStackScene*>(scene());
        if (!s || s->getLayerStack().empty()) return nullptr;
        return dynamic_cast<T*>(s->getLayerStack().back());
    }
    /// The menu scene that replaced the last one, once its map is up.
    void awaitMenu() {
        ASSERT_TRUE(stepUntil([&] { return dynamic_cast<ChooseLevelScene*>(scene()) != nullptr; }, 5));
        menu = static_cast<ChooseLevelScene*>(scene());
        ASSERT_TRUE(stepUntil([&] { return (map = find<ChooseLevelLayer>(menu)) != nullptr; }, 300));
        frame = find<ChooseLevelMenuLayer>(menu);
        ASSERT_NE(frame, nullptr);
        director()->step(1);
    }
    /// From the title to the map, by the PLAY button.
    void titleToMap() {
        HomeScene* home = HomeScene::create();
        director()->replaceScene(home);
        HomeLayer* title = nullptr;
        ASSERT_TRUE(stepUntil([&] { return (title = find<HomeLayer>(home)) != nullptr; }, 200));
        Node* play = title->getChildByName("play_btn");
        ASSERT_NE(play, nullptr);
        tap(centreOf(play));
        awaitMenu();
    }
    /// Reads each line of `guide` to its end and taps on, until it is at `line`.
    void readUntil(GuideLayer* guide, int line) {
        while (guide->getLine() < line) {
            ASSERT_TRUE(stepUntil([&] { return guide->isReady(); }, 600)) << "line " << guide->getLine();
            tap(Vec2(600, 1000));
        }
        ASSERT_TRUE(stepUntil([&] { return guide->isReady(); }, 600)) << "line " << line;
    }
    /// The bot plays the battle to its win screen and taps the screen's button; whether a boss
    /// tutorial came up on the way.
    bool winBattle(bool* sawBossGuide) {
        AutoPlayer bot;
        GameWinLayer* win = nullptr;
        for (int f = 0; f < 60 * 60 * 6 && !win; ++f) {
            director()->step(1);
            if (g_GameInfo.isBossGuide && sawBossGuide) {
                GuideLayer* g = find<GuideLayer>(scene());
                *sawBossGuide = *sawBossGuide || (g && g->getSequence() == GuideLayer::Sequence::Boss);
            }
            if (FightLayer::hasInstance() && !FightLayer::getInstance()->isBattleOver()) bot.step();
            else bot.release();
            win = find<GameWinLayer>(scene());
        }
        bot.release();
        EXPECT_NE(win, nullptr) << "the bot wins level " << g_GameInfo.curLevel << "; " << formatSummary(summarizeBattle());
        if (!win) return false;
        EXPECT_TRUE(stepUntil([&] { return win->isReady() && win->isPaid(); }, 600));
        tap(win->getBanner()->getBoneWorldPosition("anniu"));
        return true;
    }
    /// What a new start of the program finds: nothing of this run but the files on disk.
    void restartProcess() {
        EngineTest::TearDown();
        GameSkeletonCache::destoryGameSkeletonCache();
        EngineTest::SetUp();
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        UserDataManager::getInstance()->reload();
        TecDataManager::getInstance()->reload();
        AchieveDataManager::getInstance()->reload();
        g_GameInfo = GameInfo{};
    }
    template <class T> T* openFromMenu(int button) {
        ui::Button* b = frame->getButton(button);
        if (!b || !b->isVisible()) return nullptr;
        tap(centreOf(b));
        director()->step(10);
        return top<T>();
    }
};

} // namespace

TEST_F(TitleToMapScenario, ANewPlayerIsGuidedThroughTwoBattlesAnUpgradeALotteryDrawAndAnAchievement) {
    titleToMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    const int coinsAtStart = user->getMoney();

    // The opening tutorial: three lines, then straight into level 1.
    GuideLayer* open = find<GuideLayer>(menu);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->getSequence(), GuideLayer::Sequence::Open);
    readUntil(open, 3);
    ASSERT_FALSE(HasFatalFailure());
    tap(Vec2(600, 1000));
    ASSERT_TRUE(stepUntil([&] { return FightLayer::hasInstance(); }, 300)) << "the tutorial starts the battle";
    EXPECT_EQ(g_GameInfo.curLevel, 1);
    EXPECT_EQ(g_GameInfo.gameMode, 1);

    bool sawBossGuide = false;
    const bool won = winBattle(&sawBossGuide);
    ASSERT_TRUE(won);
    EXPECT_TRUE(sawBossGuide) << "the first boss of a new player comes with its tutorial";
    for (const std::string& w : warnings)
        EXPECT_EQ(w.find("missing"), std::string::npos) << "the battle after the menu finds every picture: " << w;
    const int coinsWon = user->getMoney() - coinsAtStart;
    EXPECT_GT(coinsWon, 0);

    // Back on the map: the path to level 2 is drawn, then the map tutorial points at level 2.
    awaitMenu();
    ASSERT_FALSE(HasFatalFailure());
    OpenNewLevel* reveal = nullptr;
    Node* path = map->getChapterNode(0)->getChildByTag(11);
    ASSERT_NE(path, nullptr);
    reveal = find<OpenNewLevel>(path);
    ASSERT_NE(reveal, nullptr) << "the reveal of level 2 plays on the path from level 1";
    EXPECT_FALSE(menu->getLayerStack().empty()) << "the map is blocked while it plays";
    EXPECT_EQ(find<GuideLayer>(menu), nullptr);
    GuideLayer* mapGuide = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (mapGuide = find<GuideLayer>(menu)) != nullptr; }, 400));
    EXPECT_TRUE(reveal->isOver());
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/cur.png"));
    EXPECT_TRUE(menu->getLayerStack().empty()) << "the touch blocker is lifted";
    ASSERT_EQ(mapGuide->getSequence(), GuideLayer::Sequence::ChooseLevel);
    readUntil(mapGuide, 9);
    ASSERT_FALSE(HasFatalFailure());
    tap(Vec2(600, 1000));
    tap(onScreen(map->getLevelNode(2)));

    // The prepare screen of level 2 with the upgrade tutorial: the armour is upgraded for it.
    PrepareLayer* prepare = top<PrepareLayer>();
    ASSERT_NE(prepare, nullptr) << "the map tutorial opens the prepare screen";
    EXPECT_EQ(g_GameInfo.curLevel, 2);
    GuideLayer* up = find<GuideLayer>(prepare);
    ASSERT_NE(up, nullptr);
    readUntil(up, 11);
    ASSERT_FALSE(HasFatalFailure());
    tap(Vec2(600, 1000));
    ASSERT_EQ(up->getLine(), 12);
    EquNode* armour = prepare->getEquNodes().front();
    ASSERT_EQ(armour->getTecId(), 2010);
    TecDataManager* tec = TecDataManager::getInstance();
    const int price = tec->getTecUpPrice(2010, 0);
    const int coinsBefore = user->getMoney();
    tap(centreOf(armour->getUpgradeButton()));
    EXPECT_EQ(tec->getTecLv(2010), 1) << "the spotlit upgrade button upgrades the armour";
    EXPECT_EQ(user->getMoney(), coinsBefore - price);
    EXPECT_EQ(armour->getPipCount(), 1);
    EXPECT_TRUE(user->isGuideOver());
    tap(centreOf(prepare->getPlayButton()));
    ASSERT_TRUE(stepUntil([&] { return FightLayer::hasInstance() && g_GameInfo.curLevel == 2; }, 300))
        << "the spotlit play button starts level 2";
    ASSERT_TRUE(winBattle(nullptr));

    // The map again: level 3 revealed, no tutorial any more.
    awaitMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stepUntil([&] { return shows(map->getLevelNode(3), "choose_level_layer/cur.png"); }, 400));
    director()->step(30);
    EXPECT_EQ(find<GuideLayer>(menu), nullptr);

    // The day's free lottery draw.
    LotteryLayer* lottery = openFromMenu<LotteryLayer>(ChooseLevelMenuLayer::kLotteryBtn);
    ASSERT_NE(lottery, nullptr);
    ASSERT_TRUE(user->isFreeLotteryOn(kToday.month, kToday.day, kToday.year));
    const int luckCoins = user->getLuckCoin();
    const int coinsBeforeDraw = user->getMoney(), diamondsBeforeDraw = user->getDiamond();
    tap(centreOf(lottery->getDrawButton()));
    ASSERT_TRUE(lottery->isSpinning());
    ASSERT_TRUE(stepUntil([&] { return !lottery->isSpinning(); }, 60 * 20));
    ASSERT_TRUE(stepUntil([&] { return top<LotteryRewardLayer>() == nullptr; }, 60 * 5)) << "the prize pop-up closes";
    EXPECT_EQ(user->getLuckCoin(), luckCoins) << "the free draw costs nothing";
    EXPECT_FALSE(user->isFreeLotteryOn(kToday.month, kToday.day, kToday.year));
    const int prizeCoins = user->getMoney() - coinsBeforeDraw, prizeDiamonds = user->getDiamond() - diamondsBeforeDraw;
    EXPECT_GT(prizeCoins + prizeDiamonds, 0) << "the draw paid its prize";
    touches()->dispatchKey(KeyCode::Back, false);
    director()->step(5);
    ASSERT_EQ(top<LotteryLayer>(), nullptr);

    // A first achievement step: the first level completed.
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ASSERT_EQ(ach->getAchieveLv(1), 0);
    AchievementLayer* achievements = openFromMenu<AchievementLayer>(ChooseLevelMenuLayer::kAchieveBtn);
    ASSERT_NE(achievements, nullptr);
    ASSERT_NE(achievements->getClaimButton(0), nullptr);
    ASSERT_TRUE(achievements->getClaimButton(0)->isEnabled());
    const int coinsBeforeClaim = user->getMoney();
    tap(centreOf(achievements->getClaimButton(0)));
    EXPECT_EQ(ach->getAchieveLv(1), 1);
    EXPECT_GT(user->getMoney(), coinsBeforeClaim);
    const int coins = user->getMoney(), diamonds = user->getDiamond();
    touches()->dispatchKey(KeyCode::Back, false);
    director()->step(5);
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coins));

    // A new start of the game: the same map, coins, upgrade, draw and claim; no tutorial.
    restartProcess();
    titleToMap();
    ASSERT_FALSE(HasFatalFailure());
    UserDataManager* disk = UserDataManager::getInstance();
    EXPECT_TRUE(disk->isGuideOver());
    EXPECT_EQ(find<GuideLayer>(menu), nullptr);
    EXPECT_EQ(disk->getSimpleComLv(), 2);
    EXPECT_EQ(disk->getMoney(), coins);
    EXPECT_EQ(disk->getDiamond(), diamonds);
    EXPECT_FALSE(disk->isFreeLotteryOn(kToday.month, kToday.day, kToday.year)) << "today's free draw is spent";
    EXPECT_EQ(TecDataManager::getInstance()->getTecLv(2010), 1);
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveLv(1), 1);
    EXPECT_TRUE(shows(map->getLevelNode(3), "choose_level_layer/cur.png"));
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coins));
}
