// Every scene that exists runs headless with the real assets and asks for nothing missing.
#include "../engine/EngineFixture.h"
#include "RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "common/GameInfo.h"
#include "app/HomeScene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "player/GameSkeletonCache.h"
#include "SdlPlatform.h"

#include <filesystem>

using namespace eng;

// These tests run whole scenes against the real asset folder and fail if the log reports trouble
// on the way. SetUp points the file, texture and audio singletons at test versions and installs a
// log sink that copies each line of Warn level or above into problems. Each test then drives the
// director from scene to scene, checks what the caches hold, and ends by expecting problems to be
// empty, with report() printing the lines when it is not. TearDown undoes the sink and the audio
// pointer, which both refer to the fixture itself.
class SceneAssetsTest : public EngineTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sk_scene_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setWritablePath(dir.string());
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        AudioEngine::setInstance(&audio);
        resetLogOnce();
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) problems.push_back(line);
        });
        EngineTest::SetUp();
    }
    void TearDown() override {
        // The sink captures this, so it must be gone before the fixture dies. Clearing it ahead of
        // the base TearDown also keeps lines logged during teardown out of problems.
        setLogSink(nullptr);
        EngineTest::TearDown();
        // The engine holds a plain pointer to the audio member. It is dropped only after the base
        // TearDown, so code running there still finds a recorder.
        AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string report() const {
        std::string s;
        for (const auto& p : problems) s += p + "\n";
        return s;
    }
    RecordingAudio audio;
    std::filesystem::path dir;
    std::vector<std::string> problems;
};

TEST_F(SceneAssetsTest, TitleMenuAndBattleLogNoMissingAsset) {
    director()->replaceScene(HomeScene::create());
    director()->step(100);
    director()->replaceScene(ChooseLevelScene::create());
    // Long enough for the map to be built and showing pictures of the sheet the battle shares:
    // leaving it must not cost the battle any of that sheet's frames.
    director()->step(400);
    // Level and mode are set before the battle scene is created, so they are already in place when
    // its creation code runs.
    g_GameInfo.curLevel = 1;
    g_GameInfo.gameMode = 1;
    director()->replaceScene(FightScene::create());
    director()->step(120);
    // A finger down starts the script, so enemies, bullets and pickups ask for their pictures.
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    director()->step(900);
    director()->getEventDispatcher()->dispatchTouchEnded(1, Vec2(360, 300));
    EXPECT_TRUE(problems.empty()) << report();
}

TEST_F(SceneAssetsTest, TheMenuPageAndTheMenusSkeletonsLiveOnlyWithTheMenuScene) {
    GameSkeletonCache* skeletons = GameSkeletonCache::getInstance();
    // The lookup runs afresh on each call, because the texture is expected to come and go between
    // the checks below.
    auto menuPage = [] { return TextureCache::getInstance()->getTextureForKey("ui_common.png"); };
    director()->replaceScene(HomeScene::create());
    director()->step(100);
    EXPECT_NE(skeletons->getHomeData(), nullptr) << "the title's shine";
    EXPECT_FALSE(skeletons->isUISpineLoaded()) << "the title loads none of the menu page";
    EXPECT_EQ(menuPage(), nullptr);
    // The second round shows that what the battle released is loaded again on a return to the
    // menu, and then released again.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        director()->replaceScene(ChooseLevelScene::create());
        director()->step(400);
        EXPECT_NE(menuPage(), nullptr);
        EXPECT_NE(skeletons->getLevelData(), nullptr) << "the map's highlights";
        EXPECT_NE(skeletons->getCarShowData(), nullptr);
        EXPECT_NE(skeletons->getLotteryRewardData(), nullptr);
        g_GameInfo.curLevel = 1;
        g_GameInfo.gameMode = 1;
        director()->replaceScene(FightScene::create());
        director()->step(120);
        EXPECT_EQ(skeletons->getLevelData(), nullptr);
        EXPECT_EQ(menuPage(), nullptr) << "the battle keeps no menu page";
        EXPECT_NE(skeletons->getGuideData(), nullptr) << "the boss tutorial's characters stay";
    }
    EXPECT_TRUE(problems.empty()) << report();
}
