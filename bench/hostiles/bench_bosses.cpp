// Boss fights headless on the null device.
//   BM_BossFightFrame        the busiest boss fight: the last boss (five weapons) releasing one
//                            attack after another with no waits (beam, side volleys, curving
//                            missiles, rear volleys, fan), the car's guns sparking on its
//                            parts, and a hail of hostile bullets topped up so that 300
//                            bullets are in flight
//   BM_BossFightAllocations  heap allocations per frame of the same fight once warm
//   BM_LittleBossFightAllocations  the same for a little boss under fire
//   BM_BossLevel/N           boss level N played by the bot with a top garage, as a multiple of
//                            real time (60 frames a second)
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/FightScene.h"
#include "app/GameReset.h"
#include "battle/AutoPlayer.h"
#include "battle/FightLayer.h"
#include "common/AllocCounter.h"
#include "common/BattleBench.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Boss.h"
#include "hostiles/BossFactory.h"
#include "hostiles/LittleBoss.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

#include <chrono>

using namespace eng;

namespace {

/// The garage of a player near the end: the top car and every technology at its top level
/// (the boss levels' bot runs).
void topGarage() {
    UserDataManager* user = UserDataManager::getInstance();
    user->setCompleteLevel(24);
    user->unlockCar(1012);
    user->setFightCarId(1012);
    TecDataManager* tec = TecDataManager::getInstance();
    for (int id = 2001; id <= 2012; ++id) {
        tec->unlockTec(id);
        while (tec->getTecLv(id) < 10) tec->upTecLv(id);
    }
}

class BossFightBench {
public:
    static constexpr int kBulletsInFlight = 300;

    BossFightBench() : bench_("bosses", SKARNWELL_ASSETS, decodeImageSdl) {
        setLogLevel(LogLevel::Error);
        battle_ = bench_.startBattle({.moveSpeed = 0.f, .skeletons = true});
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        boss_ = BossFactory::createBoss(5005, battle_);
        boss_->setPosition(360, Boss::kFightY + 1);
        battle_->addBoss(boss_);
        boss_->move();
        // The starting car holds the trigger under the boss: its bullets spark on the parts
        // without ending the fight within the run.
        battle_->getRole()->setPositionX(330);
        Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(AutoPlayer::kTouchId, Vec2(330, 300));
        battle_->schedule([this](float) { drive(); }, 0, "bossBench");
        bench_.warmUp(900);
    }
    FightLayer* battle() const { return battle_; }
    Boss* boss() const { return boss_; }
    size_t inFlight() const { return battle_->getEnemyBullets().size() + battle_->getRoleBullets().size(); }

private:
    /// One attack after another with no waits, and the hail topped up.
    void drive() {
        if (!started_ || boss_->getResetCount() != resets_) {
            started_ = true;
            resets_ = boss_->getResetCount();
            static const int kOrder[] = {1, 2, 3, 4, 5, 2, 4, 5};
            boss_->startSkill(kOrder[next_++ % 8]);
        }
        while (inFlight() < size_t(kBulletsInFlight)) {
            Bullet* b = battle_->getBullet();
            b->initBullet(23, 1, 2, 2);
            battle_->addBullet(b);
            // Beside the car's column: the hail is there to fill the air, not to hit the car.
            const int x = Random::randomInt(40, 480);
            b->setPosition(float(x < 260 ? x : x + 200), float(Random::randomInt(600, 1260)));
            b->setBulletMoveSpeed(Vec2(0, -float(Random::randomInt(4, 9))));
        }
    }

    BattleBench bench_;
    FightLayer* battle_ = nullptr;
    Boss* boss_ = nullptr;
    int resets_ = 0;
    int next_ = 0;
    bool started_ = false;
};

void BM_BossFightFrame(benchmark::State& state) {
    BossFightBench bench;
    Director* d = Director::getInstance();
    for (auto _ : state) d->step(1);
    state.counters["bullets"] = double(bench.inFlight());
    state.counters["boss_hp"] = bench.boss()->getTotalHp();
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_BossFightAllocations(benchmark::State& state) {
    BossFightBench bench;
    state.counters["allocs_per_frame"] = stepCountingAllocations(state);
    state.counters["bullets"] = double(bench.inFlight());
}
BENCHMARK(BM_BossFightAllocations)->Unit(benchmark::kMicrosecond)->Iterations(1200);

/// A little boss (4005, 15000 hit points) under the starting car's fire: every bullet that
/// meets it bursts into particles.
void BM_LittleBossFightAllocations(benchmark::State& state) {
    BattleBench bench("little_boss", SKARNWELL_ASSETS, decodeImageSdl);
    setLogLevel(LogLevel::Error);
    FightLayer* battle = bench.startBattle({.moveSpeed = 0.f, .skeletons = true});
    GameSkeletonCache::getInstance()->initBossSkeletonData();
    LittleBoss* boss = BossFactory::createLittleBoss(4005, battle);
    boss->setPosition(360, LittleBoss::kFightY + 1);
    battle->addLittleBoss(boss);
    boss->move();
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(AutoPlayer::kTouchId, Vec2(360, 300));
    bench.warmUp(600);
    state.counters["allocs_per_frame"] = stepCountingAllocations(state);
    state.counters["hp"] = boss->getHp();
}
BENCHMARK(BM_LittleBossFightAllocations)->Unit(benchmark::kMicrosecond)->Iterations(600);

/// Boss level N from its script, played by the bot with the top garage until it is won.
void BM_BossLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    double frames = 0, seconds = 0, won = 0;
    for (auto _ : state) {
        NullRenderDevice device;
        const auto saves = startBenchEngine(device, "boss_level", SKARNWELL_ASSETS);
        setLogLevel(LogLevel::Error);
        setLogSink([](LogLevel, const std::string&) {});
        resetAllSingletons(7);
        // The reset forgets the loader settings: load on this thread, so every run is the same.
        TextureCache::getInstance()->setThreaded(false);
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        topGarage();
        GameSkeletonCache::getInstance()->initSkeletonData();
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = 1;
        Director* d = Director::getInstance();
        FightScene* scene = FightScene::create();
        d->runWithScene(scene);
        for (int i = 0; i < 600 && !scene->isBattleBuilt(); ++i) d->step(1);
        if (!scene->isBattleBuilt()) {
            state.SkipWithError("the battle scene did not finish loading");
            stopBenchEngine(saves);
            return;
        }
        FightLayer* battle = FightLayer::getInstance();
        AutoPlayer bot;
        int n = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (; n < 60 * 300 && !battle->isBattleOver(); ++n) {
            d->step(1);
            bot.step();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
        won += battle->isBattleWon() ? 1 : 0;
        bot.release();
        setLogSink(nullptr);
        stopBenchEngine(saves);
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["x_real_time"] = seconds > 0 ? frames / 60.0 / seconds : 0;
    state.counters["won"] = won / double(state.iterations());
}
BENCHMARK(BM_BossLevel)->DenseRange(5, 25, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

SK_BENCHMARK_MAIN()
