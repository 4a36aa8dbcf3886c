// The game played from its title by touches alone, as a player plays it: PLAY, the map,
// level 1, the prepare screen, play, the battle (the bot holds the finger), the win screen's
// button, back on the map with level 2 current and the coins won in the counter, an upgrade
// bought with them in the garage, and all of it still there when the game starts again.
#include "MapFixture.h"

#include "app/HomeScene.h"
#include "battle/AutoPlayer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/GameMath.h"
#include "ui/CommonLayer.h"
#include "ui/EquNode.h"
#include "ui/EqumentLayer.h"
#include "ui/GameWinLayer.h"
#include "ui/PrepareLayer.h"

using namespace eng;

namespace {

class TitleToMapScenario : public MapSceneTest {
protected:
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
    template <class T> T* top() {
        auto* scene = dynamic_cast<LayerStackScene*>(director()->getRunningScene());
        if (!scene || scene->getLayerStack().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getLayerStack().back());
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
        ASSERT_TRUE(stepUntil([&] { return dynamic_cast<ChooseLevelScene*>(director()->getRunningScene()) != nullptr; }, 5));
        menu = static_cast<ChooseLevelScene*>(director()->getRunningScene());
        ASSERT_TRUE(stepUntil([&] { return (map = find<ChooseLevelLayer>(menu)) != nullptr; }, 300));
        frame = find<ChooseLevelMenuLayer>(menu);
        ASSERT_NE(frame, nullptr);
        director()->step(1);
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
    EqumentLayer* openGarage() {
        ui::Button* garage = frame->getButton(ChooseLevelMenuLayer::kEquBtn);
        if (!garage || !garage->isVisible()) return nullptr;
        tap(centreOf(garage));
        director()->step(10);
        return top<EqumentLayer>();
    }
};

} // namespace

TEST_F(TitleToMapScenario, FromTheTitleThroughABattleToAnUpgradeThatOutlivesARestart) {
    titleToMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 4);
    const int coinsBefore = user->getMoney();
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coinsBefore));

    // Level 1, then the prepare screen's play button.
    tap(onScreen(map->getLevelNode(1)));
    PrepareLayer* prepare = top<PrepareLayer>();
    ASSERT_NE(prepare, nullptr) << "level 1 opens the prepare screen";
    ASSERT_TRUE(stepUntil([&] { return prepare->isPageSettled(); }, 120));
    tap(centreOf(prepare->getPlayButton()));
    ASSERT_TRUE(stepUntil([&] { return FightLayer::hasInstance(); }, 300)) << "play starts the battle";
    EXPECT_EQ(g_GameInfo.curLevel, 1);
    EXPECT_EQ(g_GameInfo.gameMode, 1);

    // The bot drives; its finger is a touch like any other.
    AutoPlayer bot;
    GameWinLayer* win = nullptr;
    auto scene = [&] { return director()->getRunningScene(); };
    for (int f = 0; f < 60 * 60 * 6 && !win; ++f) {
        director()->step(1);
        if (FightLayer::hasInstance() && !FightLayer::getInstance()->isBattleOver()) bot.step();
        else bot.release();
        win = find<GameWinLayer>(scene());
    }
    bot.release();
    ASSERT_NE(win, nullptr) << "the bot wins level 1; " << formatSummary(summarizeBattle());
    for (const std::string& w : warnings)
        EXPECT_EQ(w.find("missing"), std::string::npos) << "the battle after the menu finds every picture: " << w;
    const int won = g_GameInfo.moneyNum;
    ASSERT_TRUE(stepUntil([&] { return win->isReady() && win->isPaid(); }, 600));
    tap(win->getBanner()->getBoneWorldPosition("anniu"));

    // Back on the map: level 1 passed, level 2 current, the coins won in the counter.
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<ChooseLevelScene*>(scene()) != nullptr; }, 5));
    menu = static_cast<ChooseLevelScene*>(scene());
    ASSERT_TRUE(stepUntil([&] { return (map = find<ChooseLevelLayer>(menu)) != nullptr; }, 300));
    frame = find<ChooseLevelMenuLayer>(menu);
    director()->step(1);
    EXPECT_FALSE(shows(map->getLevelNode(1), "choose_level_layer/unpass.png"));
    EXPECT_FALSE(shows(map->getLevelNode(1), "choose_level_layer/cur.png"));
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/cur.png"));
    ASSERT_NE(map->getHighlight(), nullptr);
    EXPECT_EQ(map->getHighlight()->getPosition(), map->getLevelNode(2)->getPosition());
    EXPECT_GT(won, 0);
    EXPECT_EQ(user->getMoney(), coinsBefore + won);
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coinsBefore + won));

    // The garage: an upgrade the coins can pay for.
    EqumentLayer* garage = openGarage();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->getHeader()->getMoneyLabel()->getString(), GameMath::getMoneyFormatStr(user->getMoney()));
    TecDataManager* tec = TecDataManager::getInstance();
    EquNode* tile = nullptr;
    for (EquNode* n : garage->getEquNodes()) {
        const int lv = tec->getTecLv(n->getTecId());
        const Vec2 at = centreOf(n->getUpgradeButton());
        const bool onScreenNow = at.x > 0 && at.x < 720 && at.y > 0 && at.y < 1280;
        if (lv >= 0 && lv < 10 && tec->getTecUpPrice(n->getTecId(), lv) <= user->getMoney() && onScreenNow) {
            tile = n;
            break;
        }
    }
    ASSERT_NE(tile, nullptr) << "something is affordable with " << user->getMoney() << " coins";
    const int id = tile->getTecId(), level = tec->getTecLv(id), price = tec->getTecUpPrice(id, level);
    const int coins = user->getMoney();
    tap(centreOf(tile->getUpgradeButton()));
    EXPECT_EQ(tec->getTecLv(id), level + 1);
    EXPECT_EQ(user->getMoney(), coins - price);
    EXPECT_EQ(garage->getHeader()->getMoneyLabel()->getString(), GameMath::getMoneyFormatStr(coins - price));
    // Closed with the back key; the map's counter has followed.
    touches()->dispatchKey(KeyCode::Back, false);
    director()->step(1);
    EXPECT_EQ(top<EqumentLayer>(), nullptr);
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coins - price));

    // A new start of the game: the same map, coins and upgrade.
    restartProcess();
    titleToMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TecDataManager::getInstance()->getTecLv(id), level + 1);
    EXPECT_EQ(UserDataManager::getInstance()->getMoney(), coins - price);
    EXPECT_TRUE(shows(map->getLevelNode(2), "choose_level_layer/cur.png"));
    EXPECT_EQ(frame->getMoneyText()->getString(), GameMath::getMoneyFormatStr(coins - price));
    garage = openGarage();
    ASSERT_NE(garage, nullptr);
    for (EquNode* n : garage->getEquNodes())
        if (n->getTecId() == id) {
            EXPECT_EQ(n->getPipCount(), level + 1) << "the garage shows the upgrade";
        }
}
