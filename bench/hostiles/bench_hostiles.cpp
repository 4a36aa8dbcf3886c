// Frame cost of a road full of real enemies, headless: twin-gun cars firing volleys, turret
// cars tracking the car and firing aimed bursts, lit vehicles with their light skeletons, and
// tall obstacles with lamps, all held on screen (road speed 0) while their bullets fly, leave
// and come back from the pool. The car is invulnerable and not shooting, so the figures are
// the hostiles' own steps plus the collision pass over them.
//   BM_HostileFrame/N         one frame with N enemies and N / 4 obstacles
//   BM_HostileAllocations/N   heap allocations per frame once the bullet pool has grown
#include "SdlPlatform.h"
#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "hostiles/Enemy.h"
#include "hostiles/HostileFactory.h"
#include "hostiles/Obstacle.h"

#include "common/BattleBench.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

class HostileBench {
public:
    explicit HostileBench(int enemies) : bench_("hostiles", SKARNWELL_ASSETS, decodeImageSdl) {
        setLogLevel(LogLevel::Error);
        battle_ = bench_.startBattle({.moveSpeed = std::nullopt, .skeletons = true});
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
        // Entries end, bursts start, bullets leave the screen and the pool reaches its peak.
        bench_.warmUp(900);
    }
    FightLayer* battle() const { return battle_; }

private:
    BattleBench bench_;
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
    state.counters["allocs_per_frame"] = stepCountingAllocations(state);
}
BENCHMARK(BM_HostileAllocations)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

SK_BENCHMARK_MAIN()
