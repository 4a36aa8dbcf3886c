/*
 * Brings the engine up on a given device, puts a battle into a running scene and takes it all down
 * again. A BattleBench spans one engine lifetime: its constructor starts the engine, startBattle
 * fills the scene, and its destructor stops the engine. The engine lives in global singletons and
 * one current device, so two benches must not overlap.
 */
#include "BattleBench.h"

#include "app/FightScene.h"
#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "battle/FightMenuLayer.h"
#include "common/AllocCounter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include <unistd.h>

using namespace eng;

std::filesystem::path startBenchEngine(RenderDevice& device, const std::string& name, const char* assets,
                                       ImageDecoder decoder) {
    setCurrentDevice(&device);
    auto saves = std::filesystem::temp_directory_path() / ("sk_bench_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves);
    FileUtils::getInstance()->setWritablePath(saves.string() + "/");
    FileUtils::getInstance()->setSearchPaths({assets});
    TextureCache::getInstance()->setThreaded(false);
    if (decoder) TextureCache::getInstance()->setImageDecoder(std::move(decoder));
    return saves;
}

// The singletons go first, while the device is still current, so that whatever they release can
// still reach it. The error code overload keeps a failed folder removal from throwing, which
// matters because a destructor calls this.
void stopBenchEngine(const std::filesystem::path& saves) {
    releaseAllSingletons();
    setCurrentDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
}

// The counter is zeroed before counting starts, so set-up is left out; 30 allocations over 10
// frames give 3.0, and no frames give 0.
double stepCountingAllocations(benchmark::State& state) {
    Director* d = Director::getInstance();
    uint64_t frames = 0;
    g_allocs = 0;
    g_counting = true;
    for (auto _ : state) {
        d->step(1);
        ++frames;
    }
    g_counting = false;
    return frames ? double(g_allocs.load()) / double(frames) : 0;
}

// device_ is declared before dir_, so it is already built when dir_'s initializer hands it to the
// engine; swapping the two members would break this.
BattleBench::BattleBench(const std::string& name, const char* assets, ImageDecoder decoder, RenderDevice* device)
    : dir_(startBenchEngine(device ? *device : static_cast<RenderDevice&>(device_), name, assets, std::move(decoder))) {
    Random::seed(7);
}

BattleBench::~BattleBench() { stopBenchEngine(dir_); }

FightLayer* BattleBench::startBattle(const Battle& how) {
    g_GameInfo.curLevel = 1;
    g_GameInfo.gameMode = 1;
    g_GameInfo.resetForBattle();
    // Applied after resetForBattle so that the reset can't overwrite it; a speed of 0 still counts
    // as given, since only an empty optional is skipped.
    if (how.moveSpeed) g_GameInfo.moveSpeed = *how.moveSpeed;
    g_GameInfo.isStarted = true;
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    Director::getInstance()->step(1);
    FightScene::addRes();
    if (how.skeletons) GameSkeletonCache::getInstance()->initSkeletonData();
    battle_ = FightLayer::getInstance();
    scene_->addChild(battle_);
    if (how.menu) {
        FightMenuLayer* menu = FightMenuLayer::create();
        scene_->addChild(menu, 1);
        battle_->setMenuLayer(menu);
    }
    battle_->getRole()->setInvulnerable(true);
    return battle_;
}

void BattleBench::warmUp(int frames) {
    Director::getInstance()->setTimeScale(1.0f);
    Director::getInstance()->step(frames);
}
