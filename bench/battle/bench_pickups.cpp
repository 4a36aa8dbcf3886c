// Pickups and wingmen, headless on the null device: a battle frame with both wingmen out (the
// left one a laser running its beam up the road, the right one a chainsaw on its flights), the
// car in tank form firing a shell a second, and the magnet pulling 50 coins. Every 10 frames a
// fresh batch of 50 coins is dropped around the car (untimed, uncounted), so each timed frame
// has a full magnet load of bursting, homing and collected coins.
//   BM_PickupsFrame             CPU per frame;
//   BM_BaselineFrame            the same battle without wingmen, tank and coins;
//   BM_PickupsFrameAllocations  heap allocations per frame once the pools are warm;
//   BM_CoinBatchDropAndCollect  50 coins dropped through the real burst and collected, per batch.
// Run: ./bench_pickups --benchmark_min_time=1   (SK_ALLOC_TRACE=N prints N allocation stacks)
#include "SdlPlatform.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "player/Item.h"
#include "player/RoleCar.h"
#include "player/Wingman.h"

#include "common/AllocCounter.h"
#include "common/BattleBench.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

#include <cmath>

using namespace eng;

namespace {

constexpr int kCoins = 50;
constexpr int kBatchFrames = 10;

class PickupBench {
public:
    /// `loaded` false: the same battle with no wingman, no tank and no coins (the baseline).
    explicit PickupBench(bool loaded = true) : bench_("pickups", SKARNWELL_ASSETS, decodeImageSdl), loaded_(loaded) {
        battle_ = bench_.startBattle({.moveSpeed = 600.f, .skeletons = true, .menu = true});
        car_ = battle_->getRole();
        left_ = car_->getLeftWingman();
        right_ = car_->getRightWingman();
        if (loaded_) {
            car_->startShoot();            // the finger is down: the tank fires only then
            car_->getChangeItem(1000000);  // the tank for the whole run
            car_->getWingman();
            car_->getWingman();
        }
        refresh();
        Director::getInstance()->setTimeScale(1.0f);
        // Warm up: pools, the beam, a few chainsaw flights and shells grow to their peak.
        for (int i = 0; i < 60; ++i) {
            Director::getInstance()->step(kBatchFrames);
            refresh();
        }
    }

    /// Keeps the scene as benchmarked: the laser on the left, the chainsaw on the right, the
    /// magnet on, and a fresh load of 50 coins around the car.
    void refresh() {
        if (!loaded_) return;
        keepScene();
        clearItems();
        dropCoins();
    }
    void keepScene() {
        left_->initWingman(Wingman::kLaserKind);
        right_->initWingman(Wingman::kChainsawKind);
        car_->getMagnet();
    }
    void clearItems() {
        auto& items = battle_->getItems();
        while (!items.empty()) battle_->removeItem(items.back());
    }
    /// 50 coins bursting around the car, inside the magnet's reach.
    void dropCoins() {
        const Vec2 c = battle_->getRoleCarConvertPos();
        for (int i = 0; i < kCoins; ++i) {
            const float a = 6.2831853f * float(i) / float(kCoins);
            const float r = float(Random::randomInt(120, 230));
            battle_->dropMoney(3001 + i % 3, 1, Vec2(c.x + std::cos(a) * r, c.y + 200.f + std::sin(a) * r * 0.5f),
                               false);
        }
    }
    FightLayer* battle() const { return battle_; }
    Wingman* left() const { return left_; }
    Wingman* right() const { return right_; }

private:
    BattleBench bench_;
    bool loaded_ = true;
    FightLayer* battle_ = nullptr;
    RoleCar* car_ = nullptr;
    Wingman* left_ = nullptr;
    Wingman* right_ = nullptr;
};

void BM_PickupsFrame(benchmark::State& state) {
    PickupBench bench;
    Director* d = Director::getInstance();
    int frame = 0;
    size_t live = 0;
    for (auto _ : state) {
        d->step(1);
        live += bench.battle()->getItems().size();
        if (++frame % kBatchFrames == 0) {
            state.PauseTiming();
            bench.refresh();
            state.ResumeTiming();
        }
    }
    state.counters["coins_alive_avg"] = frame ? double(live) / double(frame) : 0;
    state.counters["role_bullets"] = double(bench.battle()->getRoleBullets().size());
    state.counters["laser_on"] = bench.left()->isBeamOn() ? 1 : 0;
    state.counters["saw_bounces"] = double(bench.right()->getBounceCount());
}
BENCHMARK(BM_PickupsFrame)->Unit(benchmark::kMicrosecond);

void BM_BaselineFrame(benchmark::State& state) {
    PickupBench bench(false);
    Director* d = Director::getInstance();
    for (auto _ : state) d->step(1);
}
BENCHMARK(BM_BaselineFrame)->Unit(benchmark::kMicrosecond);

void BM_PickupsFrameAllocations(benchmark::State& state) {
    PickupBench bench;
    Director* d = Director::getInstance();
    uint64_t frames = 0;
    g_allocs = 0;
    for (auto _ : state) {
        g_counting = true;
        d->step(1);
        g_counting = false;
        if (++frames % kBatchFrames == 0) bench.refresh();
    }
    state.counters["allocs_per_frame"] = frames ? double(g_allocs.load()) / double(frames) : 0;
    state.counters["item_pool"] = double(bench.battle()->getItemPoolSize());
}
BENCHMARK(BM_PickupsFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_CoinBatchDropAndCollect(benchmark::State& state) {
    PickupBench bench;
    Director* d = Director::getInstance();
    auto& items = bench.battle()->getItems();
    uint64_t batches = 0, frames = 0, allocs = 0, dropAllocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.clearItems();
        bench.keepScene();
        state.ResumeTiming();
        g_allocs = 0;
        g_counting = true;
        bench.dropCoins();
        g_counting = false;
        dropAllocs += g_allocs.load();
        g_counting = true;
        for (int i = 0; i < 120 && !items.empty(); ++i, ++frames) d->step(1);
        g_counting = false;
        allocs += g_allocs.load();
        ++batches;
    }
    state.counters["allocs_per_batch"] = batches ? double(allocs) / double(batches) : 0;
    state.counters["drop_allocs_per_coin"] = batches ? double(dropAllocs) / double(batches * kCoins) : 0;
    state.counters["frames_per_batch"] = batches ? double(frames) / double(batches) : 0;
}
BENCHMARK(BM_CoinBatchDropAndCollect)->Unit(benchmark::kMicrosecond);

} // namespace

SK_BENCHMARK_MAIN()
