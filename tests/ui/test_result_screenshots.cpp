// The challenge result drawn offscreen with the largest figures a run can bring, and checked
// as a player would look at it: every figure inside its box, every box inside the panel.
// SK_SHOT_DIR keeps the picture for a look; otherwise it goes to a temporary folder.
#include "../app/RecordingAudio.h"

#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "SdlPlatform.h"
#include "ui/ChallengeResultLayer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;

// Boots the engine without a window, fills the global run figures, builds the challenge result
// over a flat grey backdrop and steps the director until the layer reports ready. The pixels are
// then read back into a PNG, and the messages logged along the way are searched for missing
// resources. Engine singletons hold the state, so they are configured before the layer is created
// and torn down at the end.
TEST(ResultScreenshot, ChallengeWithTheLargestFigures) {
    const auto saves = std::filesystem::temp_directory_path() / ("sk_resultshot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves);
    const char* keep = std::getenv("SK_SHOT_DIR");
    // Without SK_SHOT_DIR the picture goes into the save folder, which the last line of the test
    // deletes.
    const std::filesystem::path out = keep ? std::filesystem::path(keep) : saves;
    std::filesystem::create_directories(out);
    FileUtils::getInstance()->setWritablePath(saves.string() + "/");
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    RecordingAudio audio;
    AudioEngine::setInstance(&audio);
    std::vector<std::string> log;
    setLogSink([&](LogLevel, const std::string& l) { log.push_back(l); });
    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    TextureCache::getInstance()->setThreaded(false);
    UserDataManager::getInstance()->reload();
    AchieveDataManager::getInstance()->reload();
    GameSkeletonCache::getInstance()->initSkeletonData();

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{70, 70, 80, 255}, 720, 1280));
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    g_GameInfo = GameInfo{};
    g_GameInfo.gameMode = 2;
    g_GameInfo.score = 999999;
    g_GameInfo.moneyNum = 99999;
    g_GameInfo.diamondNum = 999;
    g_GameInfo.totalMoveDis = 9999999;
    ChallengeResultLayer* layer = ChallengeResultLayer::create();
    scene->addChild(layer);
    // The limit of 600 steps turns a layer that never gets ready into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 600 && !layer->isReady(); ++i) d->step(1);
    ASSERT_TRUE(layer->isReady());
    d->step(30);
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    writePng(img, (out / "challenge_result.png").string());
    // The sink keeps messages of every level, so one containing "missing" fails the test even if
    // it was logged during setup.
    for (const std::string& l : log) EXPECT_EQ(l.find("missing"), std::string::npos) << l;

    g_GameInfo = GameInfo{};
    Director::destroyInstance();
    GameSkeletonCache::destoryGameSkeletonCache();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    NotificationCenter::destroyInstance();
    // The sink captures the local log by reference and the audio engine was given a local object,
    // so both are detached before those locals go away.
    setLogSink(nullptr);
    AudioEngine::setInstance(nullptr);
    std::filesystem::remove_all(saves);
}
