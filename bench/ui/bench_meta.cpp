// The lottery and the achievements screen: what opening each costs (time and heap allocations,
// null device), a frame of the spinning wheel on the null device, and both screens drawn
// offscreen with GL (the wheel mid-spin; the five achievement rows).
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "common/AllocCounter.h"
#include "common/MenuBench.h"

#include "app/ChooseLevelScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/AchievementLayer.h"
#include "ui/LotteryLayer.h"

#include <GLES2/gl2.h>
#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>

using namespace eng;

namespace {

void setUpFiles() {
    auto dir = std::filesystem::temp_directory_path() / "sk_bench_meta";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    FileUtils::getInstance()->setSearchPaths({std::string(SKARNWELL_ASSETS) + "/"});
    AudioEngine::setInstance(nullptr);
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    TextureCache::getInstance()->setThreaded(false);
    GameCalendar::setToday({2025, 6, 14});
    UserDataManager* user = UserDataManager::getInstance();
    user->reload();
    user->setCompleteLevel(12);
    user->setGuideOver();
    user->setLuckCoin(1000000);
    // Rows in every state: claimable, partial and finished.
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ach->reload();
    ach->setAchieveNum(1, 12);
    ach->setAchieveNum(2, 100);
    for (int i = 0; i < 9; ++i)
        ach->addAchieveLv(3);
    GameSkeletonCache::getInstance()->initUISpine();
}

void teardown() {
    GameCalendar::useSystemClock();
    AchieveDataManager::getInstance()->reload();
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    NotificationCenter::destroyInstance();
    GameSkeletonCache::destoryGameSkeletonCache();
}

// One screen opened: created (layouts read and built), on a running scene for a frame, removed.
void openAndClose(benchmark::State& state, const std::function<Node*()>& make) {
    menubench::openAndClose(state, setUpFiles, teardown, make);
}

void BM_OpenLottery(benchmark::State& s) {
    openAndClose(s, [] { return LotteryLayer::create(); });
}
void BM_OpenAchievements(benchmark::State& s) {
    openAndClose(s, [] { return AchievementLayer::create(); });
}
BENCHMARK(BM_OpenLottery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAchievements)->Unit(benchmark::kMicrosecond);

/// A new paid draw whenever the last spin has ended (the draw itself, with its save, untimed).
void keepSpinning(benchmark::State& state, LotteryLayer* l) {
    if (l->isSpinning())
        return;
    state.PauseTiming();
    l->clickLotteryBtn(l->getDrawButton(), ui::TouchEventType::Ended);
    state.ResumeTiming();
}

// A frame of the wheel on the null device: the spin's actions, its pointer and blur overlay.
void BM_LotterySpinFrame(benchmark::State& state) {
    NullRenderDevice dev;
    setCurrentDevice(&dev);
    setUpFiles();
    Scene* scene = menubench::runMenuScene();
    LotteryLayer* l = LotteryLayer::create();
    scene->addChild(l);
    Director* d = Director::getInstance();
    d->step(2);
    uint64_t frames = 0;
    g_allocs = 0;
    for (auto _ : state) {
        keepSpinning(state, l);
        g_counting = true;
        d->step(1);
        g_counting = false;
        ++frames;
        // The prize pop-ups are not part of the wheel's frame.
        state.PauseTiming();
        for (Node* c : std::vector<Node*>(scene->getChildren()))
            if (c != l)
                c->removeFromParent();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = frames ? double(g_allocs) / double(frames) : 0;
    teardown();
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_LotterySpinFrame)->Unit(benchmark::kMicrosecond);

void offscreenFrames(benchmark::State& state, const std::function<Node*()>& make, bool spin) {
    SdlPlatform platform;
    if (!menubench::startOffscreen(state, platform))
        return;
    setUpFiles();
    Scene* scene = menubench::runMenuScene();
    Node* screen = make();
    scene->addChild(screen);
    Director::getInstance()->step(2);
    std::function<void()> spinOn;
    if (spin)
        spinOn = [&state, screen] { keepSpinning(state, static_cast<LotteryLayer*>(screen)); };
    menubench::drawFrames(state, spinOn);
    teardown();
}

void BM_LotterySpinFrameOffscreen(benchmark::State& s) {
    offscreenFrames(
        s, [] { return LotteryLayer::create(); }, true);
}
void BM_AchievementsFrameOffscreen(benchmark::State& s) {
    offscreenFrames(
        s, [] { return AchievementLayer::create(); }, false);
}
BENCHMARK(BM_LotterySpinFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AchievementsFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

SK_BENCHMARK_MAIN()
