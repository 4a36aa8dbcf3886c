// Frame cost of a road full of real enemies, headless: twin-gun cars firing volleys, turret
// cars tracking the car and firing aimed bursts, lit vehicles with their light skeletons, and
// tall obstacles with lamps, all held on screen (road speed 0) while their bullets fly, leave
// and come back from the pool. The car is invulnerable and not shooting, so the figures are
// the hostiles' own steps plus the collision pass over them.
//   BM_HostileFrame/N         one frame with N enemies and N / 4 obstacles
//   BM_HostileAllocations/N   heap allocations per frame once the bullet pool has grown
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/FightScene.h"
#include "app/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "hostiles/Enemy.h"
#include "hostiles/HostileFactory.h"
#include "hostiles/Obstacle.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include "common/AllocCounter.h"

#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>



using namespace eng;

namespace {

class HostileBench {
public:
    explicit HostileBench(int enemies) {
        setCurrentDevice(&device_);
        setLogLevel(LogLevel::Error);
        dir_ = std::filesystem::temp_directory_path() / ("sk_bench_hostiles_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        FileUtils::getInstance()->setWritablePath(dir_.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        TextureCache::getInstance()->setThreaded(false);
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        Random::seed(7);
        g_GameInfo.curLevel = 1;
        g_GameInfo.gameMode = 1;
        g_GameInfo.resetForBattle();
        g_GameInfo.isStarted = true;
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->step(1);
        FightScene::addRes();
        GameSkeletonCache::getInstance()->initSkeletonData();
        battle_ = FightLayer::getInstance();
        scene_->addChild(battle_);
        battle_->getRole()->setInvulnerable(true);
        g_GameInfo.moveSpeed = 0;

        // Shooters and lit vehicles spread over five lanes and the upper two thirds of the road.
        const int kinds[] = {3001, 3005, 3009, 3010, 3011, 3015, 3020, 3021, 2004, 2005, 2007};
        for (int i = 0; i < enemies; ++i) {
            Enemy* e = HostileFactory::createEnemy(battle_, kinds[i % 11], i % 5, -1, 0, 0, 0);
            e->setPositionY(700.f + 25.f * float(i % 20));
        }
        for (int i = 0; i < enemies / 4; ++i) {
            Obstacle* o = HostileFactory::createObstacle(battle_, i % 2 ? 6012 : 6013, i % 5);
            o->stopMove();
            o->setPositionY(800);
        }
        Director::getInstance()->setTimeScale(1.0f);
        // Entries end, bursts start, bullets leave the screen and the pool reaches its peak.
        Director::getInstance()->step(900);
    }
    ~HostileBench() {
        Director::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        NotificationCenter::destroyInstance();
        setCurrentDevice(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FightLayer* battle() const { return battle_; }

private:
    NullRenderDevice device_;
    std::filesystem::path dir_;
    Scene* scene_ = nullptr;
    FightLayer* battle_ = nullptr;
};

void BM_HostileFrame(benchmark::State& state) {
    HostileBench bench(static_cast<int>(state.range(0)));
    Director* d = Director::getInstance();
    for (auto _ : state) d->step(1);
    state.counters["enemies"] = double(bench.battle()->getEnemies().size());
    state.counters["enemy_bullets"] = double(bench.battle()->getEnemyBullets().size());
}
BENCHMARK(BM_HostileFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_HostileAllocations(benchmark::State& state) {
    HostileBench bench(static_cast<int>(state.range(0)));
    Director* d = Director::getInstance();
    uint64_t frames = 0;
    g_allocs = 0;
    g_counting = true;
    for (auto _ : state) {
        d->step(1);
        ++frames;
    }
    g_counting = false;
    state.counters["allocs_per_frame"] = frames ? double(g_allocs.load()) / double(frames) : 0;
}
BENCHMARK(BM_HostileAllocations)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
