#pragma once
// A battle on the null device: the generated assets, a temporary save folder, the 15 battle
// atlases, the battle layer and its HUD in a running scene. Tests drive it frame by frame and
// with injected touches.
#include "../app/RecordingAudio.h"
#include "../engine/EngineFixture.h"

#include "app/FightScene.h"
#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "battle/FightMenuLayer.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "gamedata/TecDataManager.h"

#include <filesystem>
#include <unistd.h>

class BattleTest : public EngineTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sk_battle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        eng::AudioEngine::setInstance(&audio);
        std::filesystem::remove(dir / "tecData.dat");  // a new player's technologies
        resetAllSingletons(1);
        EngineTest::SetUp();
        g_GameInfo.curLevel = 1;
        g_GameInfo.gameMode = 1;
        g_GameInfo.resetForBattle();
        FightScene::addRes();
    }
    void TearDown() override {
        releaseAllSingletons();
        EngineTest::TearDown();
        eng::AudioEngine::setInstance(nullptr);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("sk_battle_" + std::to_string(::getpid())), ec);
    }

    /// Technologies back to a new player's (armour, main weapon and one wingman at 0).
    void resetTechnologies() {
        std::filesystem::remove(dir / "tecData.dat");
        TecDataManager::getInstance()->reload();
    }
    /// Raises (never lowers) technology `id` to `level`.
    void setTec(int id, int level) {
        TecDataManager* t = TecDataManager::getInstance();
        if (t->getTecLv(id) < 0 && level >= 0) t->unlockTec(id);
        while (t->getTecLv(id) < level) t->upTecLv(id);
    }

    /// Builds the battle layer and the HUD into the running scene.
    FightLayer* buildBattle() {
        battle = FightLayer::getInstance();
        scene->addChild(battle);
        menu = FightMenuLayer::create();
        scene->addChild(menu, 1);
        battle->setMenuLayer(menu);
        return battle;
    }

    eng::EventDispatcher* events() { return director()->getEventDispatcher(); }
    void touchDown(int id, eng::Vec2 p) { events()->dispatchTouchBegan(id, p); }
    void touchMove(int id, eng::Vec2 p) { events()->dispatchTouchMoved(id, p); }
    void touchUp(int id, eng::Vec2 p) { events()->dispatchTouchEnded(id, p); }

    RecordingAudio audio;
    std::filesystem::path dir;
    FightLayer* battle = nullptr;
    FightMenuLayer* menu = nullptr;
};
