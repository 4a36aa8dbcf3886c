// The garage and shops: what opening the prepare screen (twelve car previews, three tiles and
// the car-show skeleton), the equipment screen, the car shop and the money shop costs (time and
// heap allocations, null device); a frame of the prepare screen while a main-weapon upgrade
// animates every owned preview; and the prepare screen drawn offscreen with GL.
#include "common/AllocCounter.h"
#include "common/MenuBench.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "common/Notifications.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/Car.h"
#include "ui/EqumentLayer.h"
#include "ui/MoneyShop.h"
#include "ui/PrepareLayer.h"
#include "ui/ShopLayer.h"

#include <GLES2/gl2.h>
#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>

using namespace eng;

namespace {

void setUpFiles() {
    auto dir = std::filesystem::temp_directory_path() / "sk_bench_garage";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    FileUtils::getInstance()->setSearchPaths({std::string(SKARNWELL_ASSETS) + "/"});
    AudioEngine::setInstance(nullptr);
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    TextureCache::getInstance()->setThreaded(false);
    UserDataManager* user = UserDataManager::getInstance();
    user->reload();
    TecDataManager::getInstance()->reload();
    // A player with half the cars and money to spend.
    user->setCompleteLevel(12);
    user->setGuideOver();
    for (int id = 1002; id <= 1006; ++id) user->unlockCar(id);
    user->addMoney(1000000);
    GameSkeletonCache::getInstance()->initUISpine();
}

void teardown() {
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

void BM_OpenPrepare(benchmark::State& s) { openAndClose(s, [] { return PrepareLayer::create(); }); }
void BM_OpenEquipment(benchmark::State& s) { openAndClose(s, [] { return EqumentLayer::create(); }); }
void BM_OpenCarShop(benchmark::State& s) { openAndClose(s, [] { return ShopLayer::create(); }); }
void BM_OpenMoneyShop(benchmark::State& s) { openAndClose(s, [] { return MoneyShop::create(); }); }
BENCHMARK(BM_OpenPrepare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenEquipment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCarShop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMoneyShop)->Unit(benchmark::kMicrosecond);

// A prepare-screen frame on the null device: the car-show skeleton loops and, every 30 frames,
// a main-weapon notification restarts the swap on the six owned previews.
void BM_PrepareFrameWhileUpgrading(benchmark::State& state) {
    NullRenderDevice dev;
    setCurrentDevice(&dev);
    setUpFiles();
    Scene* scene = menubench::runMenuScene();
    scene->addChild(PrepareLayer::create());
    Director* d = Director::getInstance();
    d->step(2);
    TecDataManager* tec = TecDataManager::getInstance();
    int frame = 0;
    uint64_t allocs = 0, frames = 0;
    g_allocs = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            state.PauseTiming();
            // Back to picture 1, then the next level gives picture 2 to animate to.
            tec->reload();
            for (int i = 0; i < 3; ++i) tec->upTecLv(2011);
            for (Node* c : scene->getChildren())
                if (auto* p = dynamic_cast<PrepareLayer*>(c))
                    for (Car* car : p->getCars()) car->initMainWeapon();
            state.ResumeTiming();
            NotificationCenter::getInstance()->postNotification(note::upCarMainWeapon);
        }
        g_counting = true;
        d->step(1);
        g_counting = false;
        ++frames;
    }
    allocs = g_allocs;
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    teardown();
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_PrepareFrameWhileUpgrading)->Unit(benchmark::kMicrosecond);

void BM_PrepareFrameOffscreen(benchmark::State& state) {
    SdlPlatform platform;
    if (!menubench::startOffscreen(state, platform)) return;
    setUpFiles();
    Scene* scene = menubench::runMenuScene();
    scene->addChild(PrepareLayer::create());
    Director::getInstance()->step(2);
    menubench::drawFrames(state);
    teardown();
}
BENCHMARK(BM_PrepareFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

SK_BENCHMARK_MAIN()
