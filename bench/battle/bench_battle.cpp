// Battle frame cost, headless: 300 live hostile bullets circling on the road, 20 enemies' worth
// of nodes driving down, the car firing its main and side guns, the collision pass and the road.
// The second benchmark counts heap allocations per frame once the pools have grown; the battle
// promises none.
#include "SdlPlatform.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "gamedata/TecDataManager.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

#include "common/BattleBench.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

class BulletBattle {
public:
    // Real pictures (decoded, never drawn) so the atlases hold every frame the battle asks for.
    BulletBattle() : bench_("battle", SKARNWELL_ASSETS, decodeImageSdl) {
        // A car with side guns and the gun, so every shooter path runs.
        TecDataManager* tec = TecDataManager::getInstance();
        for (int id : {2011, 2012}) {
            if (tec->getTecLv(id) < 0) tec->unlockTec(id);
            while (tec->getTecLv(id) < 7) tec->upTecLv(id);
        }
        battle_ = bench_.startBattle({.moveSpeed = 600.f, .menu = true});
        RoleCar* car = battle_->getRole();
        car->startShoot();
        // 300 hostile bullets circling in the upper road, clear of the car.
        for (int i = 0; i < 300; ++i) {
            Bullet* b = battle_->getBullet();
            b->initBullet(15 + i % 10, 10, 2, 1 + i % 2);
            b->setPosition(float(Random::randomInt(160, 560)), float(Random::randomInt(560, 1100)));
            b->setRotation(float(Random::randomInt(0, 359)));
            battle_->addBullet(b);
            b->curveMove(8);
        }
        // 20 enemies' worth of nodes: a body with three parts each, driving down and back up.
        for (int i = 0; i < 20; ++i) {
            Sprite* body = Sprite::createWithSpriteFrameName("ui_and_fight_common/car_1002.png");
            for (int k = 0; k < 3; ++k) {
                Sprite* part = Sprite::createWithSpriteFrameName("ui_and_fight_common/enemy_gun_1.png");
                part->setPosition(20.f + 20.f * float(k), 40);
                body->addChild(part);
            }
            body->setPosition(80.f + 30.f * float(i), 1300);
            battle_->getObjectLayer()->addChild(body, FightLayer::kDecorateZ);
            body->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(3.0f, Vec2(0, -900)), MoveBy::create(3.0f, Vec2(0, 900))})));
        }
        // Let every pool grow to its peak: the car's bullets leave the screen after ~80 frames.
        bench_.warmUp(600);
    }
    FightLayer* battle() const { return battle_; }

private:
    BattleBench bench_;
    FightLayer* battle_ = nullptr;
};

void BM_BattleFrame(benchmark::State& state) {
    BulletBattle bench;
    Director* d = Director::getInstance();
    for (auto _ : state) d->step(1);
    state.counters["hostile_bullets"] = double(bench.battle()->getEnemyBullets().size());
    state.counters["role_bullets"] = double(bench.battle()->getRoleBullets().size());
    state.counters["bullet_pool"] = double(bench.battle()->getBulletPoolSize());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameAllocations(benchmark::State& state) {
    BulletBattle bench;
    state.counters["allocs_per_frame"] = stepCountingAllocations(state);
    state.counters["hostile_bullets"] = double(bench.battle()->getEnemyBullets().size());
}
BENCHMARK(BM_BattleFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

SK_BENCHMARK_MAIN()
