// Whole battles from the shipped level scripts, headless on the null device, played by the
// bot with the car kept invulnerable so every script runs to its end:
//   BM_BusiestFrame       frame cost around the moment with the most live battle objects of
//                         the busiest script (found by playing all 25 once);
//   BM_AllocationsPerFrame heap allocations per frame after that peak, when the pools have
//                         grown to the most ever alive at once;
//   BM_WholeLevel/<n>     a whole level, reported as a multiple of real time (60 frames a
//                         second of play).
// Run: ./bench_flow --benchmark_min_time=1
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/FightScene.h"
#include "common/GameInfo.h"
#include "battle/AutoPlayer.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"

#include "common/AllocCounter.h"
#include "common/BattleBench.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace eng;

namespace {

constexpr uint32_t kSeed = 20240;
constexpr int kMaxFrames = 60 * 60 * 10;

NullRenderDevice g_device;

void setUpEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogLevel(LogLevel::Error);
    // The process keeps this engine to its end, so it is never stopped. Real pictures (decoded,
    // never drawn): without them every sheet's frames lie outside stand-in textures.
    startBenchEngine(g_device, "flow", SKARNWELL_ASSETS, decodeImageSdl);
    UserDataManager::getInstance()->setCompleteLevel(1); // past the tutorial script
    Director::getInstance()->runWithScene(Scene::create());
    Director::getInstance()->step(1);
    GameSkeletonCache::getInstance()->initSkeletonData();
}

size_t liveObjects(FightLayer* f) {
    return f->getEnemies().size() + f->getRoleBullets().size() + f->getEnemyBullets().size() + f->getItems().size() +
           f->getObstacles().size() + f->getDecorates().size();
}

/// One battle of `level` played by the bot, the car kept invulnerable.
class BotBattle {
public:
    explicit BotBattle(int level) {
        setUpEngine();
        Random::seed(kSeed);
        g_GameInfo = GameInfo{};
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = 1;
        // A battle left with the finger lifted leaves time nearly frozen.
        Director* d = Director::getInstance();
        d->setTimeScale(1.0f);
        FightScene* scene = FightScene::create();
        d->replaceScene(scene);
        for (int i = 0; i < 240 && !battle; ++i) {
            d->step(1);
            if (FightLayer::hasInstance() && FightLayer::getInstance()->getParent() == scene)
                battle = FightLayer::getInstance();
        }
    }
    ~BotBattle() {
        bot.release();
        if (std::getenv("SK_BENCH_DEBUG"))
            std::fprintf(stderr, "battle level %d: started %d frames %d over %d won %d\n", g_GameInfo.curLevel, battle != nullptr,
                         frames, battle ? battle->isBattleOver() : -1, battle ? battle->isBattleWon() : -1);
    }
    /// One frame; false once the battle is over (or never started).
    bool step() {
        if (!battle || battle->isBattleOver() || battle->isBattleWon()) return false;
        battle->getRole()->setInvulnerable(true);
        Director::getInstance()->step(1);
        bot.step();
        ++frames;
        return frames < kMaxFrames;
    }
    FightLayer* battle = nullptr;
    AutoPlayer bot;
    int frames = 0;
};

struct Peak {
    int level = 0;
    int frame = 0;
    size_t objects = 0;
};

/// Plays every story script once and keeps the moment with the most live objects.
const Peak& busiest() {
    static Peak peak = [] {
        Peak best;
        for (int level = 1; level <= 25; ++level) {
            BotBattle b(level);
            while (b.step()) {
                const size_t n = liveObjects(b.battle);
                if (n > best.objects) best = {level, b.frames, n};
            }
        }
        return best;
    }();
    return peak;
}

void BM_BusiestFrame(benchmark::State& state) {
    const Peak& peak = busiest();
    double frameSeconds = 0;
    int64_t timed = 0;
    for (auto _ : state) {
        BotBattle b(peak.level);
        while (b.frames < peak.frame - 30 && b.step()) {
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 && b.step(); ++i) ++timed;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frameSeconds += s;
        state.SetIterationTime(s);
    }
    state.counters["level"] = peak.level;
    state.counters["peak_objects"] = double(peak.objects);
    state.counters["us_per_frame"] = timed ? frameSeconds / double(timed) * 1e6 : 0;
}
BENCHMARK(BM_BusiestFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
    const Peak& peak = busiest();
    uint64_t total = 0, worst = 0, frames = 0;
    for (auto _ : state) {
        BotBattle b(peak.level);
        while (b.frames < peak.frame && b.step()) {
        }
        // From here on the pools hold at least the most objects ever alive at once.
        while (true) {
            g_allocs = 0;
            g_counting = true;
            const bool more = b.step();
            g_counting = false;
            if (!more) break;
            total += g_allocs;
            worst = std::max<uint64_t>(worst, g_allocs);
            ++frames;
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["allocs_per_frame"] = frames ? double(total) / double(frames) : 0;
    state.counters["worst_frame_allocs"] = double(worst);
}
BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        BotBattle b(level);
        while (b.step()) {
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += b.frames;
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["x_real_time"] = seconds > 0 ? (double(frames) / 60.0) / seconds : 0;
}
BENCHMARK(BM_WholeLevel)->Arg(1)->Arg(13)->Arg(25)->Unit(benchmark::kMillisecond);

// Every story level played through, frame by frame: the frame with the most draw calls and the
// one with the most texture binds (the null device counts what GL would be asked to do).
void BM_BusiestDrawing(benchmark::State& state) {
    int drawCalls = 0, binds = 0, textures = 0, drawLevel = 0, bindLevel = 0;
    double vertices = 0;
    for (auto _ : state) {
        for (int level = 1; level <= 25; ++level) {
            BotBattle b(level);
            while (b.step()) {
                const DeviceStats& st = g_device.stats();
                if (st.drawCalls > drawCalls) {
                    drawCalls = st.drawCalls;
                    drawLevel = level;
                    vertices = st.vertices;
                }
                if (st.textureBinds > binds) {
                    binds = st.textureBinds;
                    bindLevel = level;
                }
                textures = std::max(textures, st.textures);
            }
        }
    }
    state.counters["max_draw_calls"] = drawCalls;
    state.counters["its_level"] = drawLevel;
    state.counters["its_vertices"] = vertices;
    state.counters["max_texture_binds"] = binds;
    state.counters["binds_level"] = bindLevel;
    state.counters["max_textures"] = textures;
}
BENCHMARK(BM_BusiestDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

SK_BENCHMARK_MAIN()
