// Menu pop-ups: what opening the header, a tip, the unlock dialog and the settings costs (time
// and heap allocations, null device), and a frame with the header and the settings on screen
// drawn offscreen with GL (two full-screen dimming masks, the fill-bound case).
#include "common/AllocCounter.h"
#include "common/MenuBench.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gamedata/UserDataManager.h"
#include "ui/CommonLayer.h"
#include "ui/SettingLayer.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

#include <GLES2/gl2.h>
#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>

using namespace eng;

namespace {

// Stands in for the real audio engine so that playback adds nothing to the timings. Every
// playEffect returns id 0, which GameSound takes for an empty voice slot, so its voice limits
// never come into play here.
class QuietAudio : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    float getBackgroundMusicVolume() const override { return 0.5f; }
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

// A global, because setUpFiles hands its address to AudioEngine, which uses it until teardown sets
// the instance back to null.
QuietAudio g_audio;

// Has to run before each benchmark, since teardown destroys the TextureCache that holds the
// decoder and the threading choice. The temporary folder keeps the profile apart from a player's
// own and is not emptied between runs.
void setUpFiles() {
    auto dir = std::filesystem::temp_directory_path() / "sk_bench_ui";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    FileUtils::getInstance()->setSearchPaths({std::string(SKARNWELL_ASSETS) + "/"});
    AudioEngine::setInstance(&g_audio);
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    // Keeps image loading on the calling thread, so its cost falls inside the measured time.
    TextureCache::getInstance()->setThreaded(false);
    UserDataManager::getInstance()->reload();
}

// The Director goes first, because its scenes still hold nodes that use the sprite frames and
// textures destroyed after it.
void teardown() {
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    NotificationCenter::destroyInstance();
    AudioEngine::setInstance(nullptr);
}

// Opening one pop-up: create (layout read and built), put on a running scene, one frame, take it away.
void openAndClose(benchmark::State& state, const std::function<Node*()>& make) {
    menubench::openAndClose(state, setUpFiles, teardown, make);
}

// The header sits in a plain Layer, the same arrangement as in the offscreen frame below.
void BM_OpenHeader(benchmark::State& s) {
    openAndClose(s, [] {
        Layer* screen = Layer::create();
        screen->addChild(CommonLayer::create());
        return screen;
    });
}
// The text lookup and the shop button happen inside the callback, so they count as part of opening
// a tip.
void BM_OpenTip(benchmark::State& s) {
    openAndClose(s, [] {
        TipLayer* t = TipLayer::create();
        t->setTipString(UserDataManager::getInstance()->getStringTextByKey("tip_str_[5]"));
        t->showMoneyShopBtn();
        return t;
    });
}
void BM_OpenUnlockTip(benchmark::State& s) {
    openAndClose(s, [] {
        UnlockTipLayer* t = UnlockTipLayer::create();
        t->setUnlockId(2004);
        return t;
    });
}
void BM_OpenSettings(benchmark::State& s) {
    openAndClose(s, [] { return SettingLayer::create(); });
}
BENCHMARK(BM_OpenHeader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenTip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenUnlockTip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSettings)->Unit(benchmark::kMicrosecond);

// The platform is declared first and so is destroyed last, after teardown has released the scene
// and textures that need its GL context.
void BM_HeaderAndSettingsFrameOffscreen(benchmark::State& state) {
    SdlPlatform platform;
    // Leaves before setUpFiles, so a failed start has nothing to tear down.
    if (!menubench::startOffscreen(state, platform)) return;
    setUpFiles();
    ChooseLevelScene::addRes();
    Scene* scene = Scene::create();
    Layer* screen = Layer::create();
    CommonLayer* header = CommonLayer::create();
    header->setTitleName("choose_level_layer/lottery_title.png");
    screen->addChild(header);
    scene->addChild(screen);
    // Order 1 puts the settings above the screen layer, so both are drawn and their masks overlap.
    scene->addChild(SettingLayer::create(), 1);
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    // Runs the scene once before drawFrames, which keeps the work of entering it out of the frame
    // figures.
    d->step(2);
    menubench::drawFrames(state);
    teardown();
}
// Wall time is used because waiting for the GPU hardly shows in CPU time.
BENCHMARK(BM_HeaderAndSettingsFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

SK_BENCHMARK_MAIN()
