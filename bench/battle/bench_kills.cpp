// The busiest moment of a battle for its effects, headless on the null device: waves of
// enemies shot to pieces by the car's main and side guns, every hit and kill with what it
// shows, a tanker's blast taking its neighbours along, the loot of every kill pulled in by the
// magnet and collected, and score labels floating up. A wave of 14 enemies (small cars, turret
// cars, lit vans and trucks, a tanker) comes every 90 frames; what the guns leave is blown up
// at once by a tank shell's burst 60 frames in, so each cycle has a peak of a dozen explosions
// on one frame. Each runs with the battle's effects off (/0) and on (/1), so the difference is
// what the effects cost in the same build.
//   BM_KillWaveFrame             CPU per frame over whole cycles (drawing queued, not drawn)
//   BM_KillWaveFrameAllocations  heap allocations per frame once pools and effects are warm
//   BM_KillWavePeakFrame         the frame of the mass kill alone
//   BM_KillWaveDrawnFrame        whole cycles drawn on the offscreen GL device (llvmpipe here),
//                                the GPU's work included; skipped without a GL context
//   BM_KillWaveFill              design points covered by what is drawn, per frame on average and
//                                at the peak (a software rasteriser's cost grows with them; the
//                                figure does not depend on the machine's load)
// Run: ./bench_kills --benchmark_min_time=1   (SK_ALLOC_TRACE=N prints N allocation stacks)
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "common/GameInfo.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "gamedata/TecDataManager.h"
#include "hostiles/Enemy.h"
#include "hostiles/HostileFactory.h"
#include "player/RoleCar.h"

#include "common/AllocCounter.h"
#include "common/BattleBench.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace eng;

namespace {

constexpr int kCycleFrames = 90;
constexpr int kBlastFrame = 60;
// Small and turret cars, lit vans and trucks, a police car and a tanker (skin 306).
constexpr int kWave[] = {3001, 3005, 3011, 3015, 2004, 2005, 2007, 3002, 3012, 3009, 2006, 3020, 3003, 3010};

class KillBench {
public:
    KillBench(bool effects, RenderDevice* device = nullptr)
        : bench_("kills", SKARNWELL_ASSETS, decodeImageSdl, device) {
        BattleFx::setEnabled(effects);
        setLogLevel(LogLevel::Error);
        TecDataManager* tec = TecDataManager::getInstance();
        for (int id : {2011, 2012}) {
            if (tec->getTecLv(id) < 0) tec->unlockTec(id);
            while (tec->getTecLv(id) < 7) tec->upTecLv(id);
        }
        battle_ = bench_.startBattle({.moveSpeed = 300.f, .skeletons = true, .menu = true});
        car_ = battle_->getRole();
        car_->startShoot();
        // Warm up: pools of enemies, bullets, items and labels grow to their peak.
        for (int i = 0; i < 8 * kCycleFrames; ++i) frame();
    }

    /// One frame of the cycle: a wave at its start, the blast 60 frames in.
    void frame() {
        const int at = m_frame % kCycleFrames;
        if (at == 0) spawnWave();
        if (at == kBlastFrame) battle_->tankBulletBoom();
        car_->getMagnet();
        Director::getInstance()->step(1);
        ++m_frame;
    }
    /// Steps to the frame before the blast, so the next frame() is the peak.
    void toPeak() {
        while (m_frame % kCycleFrames != kBlastFrame) frame();
    }
    /// Steps to the start of the next cycle.
    void toCycleStart() {
        while (m_frame % kCycleFrames != 0) frame();
    }
    FightLayer* battle() const { return battle_; }
    ~KillBench() { BattleFx::setEnabled(true); }

private:
    void spawnWave() {
        int i = 0;
        for (int id : kWave) {
            Enemy* e = HostileFactory::createEnemy(battle_, id, i % 5, i % 5, 3001 + i % 3, 0, i % 3 ? 4000 : 0);
            // In range of the guns at once, in three staggered rows; two in three too tough to be shot
            // down before the blast.
            e->setPosition(HostileFactory::laneX(i % 5), 760.f + 150.f * float(i / 5));
            ++i;
        }
    }

    BattleBench bench_;
    FightLayer* battle_ = nullptr;
    RoleCar* car_ = nullptr;
    int m_frame = 0;
};

void BM_KillWaveFrame(benchmark::State& state) {
    KillBench bench(state.range(0) != 0);
    size_t enemies = 0, items = 0;
    int frames = 0;
    for (auto _ : state) {
        bench.frame();
        enemies += bench.battle()->getEnemies().size();
        items += bench.battle()->getItems().size();
        ++frames;
    }
    state.counters["enemies_avg"] = double(enemies) / double(frames);
    state.counters["items_avg"] = double(items) / double(frames);
    state.counters["kills"] = double(g_GameInfo.killNum);
}
BENCHMARK(BM_KillWaveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20 * kCycleFrames);

void BM_KillWaveFrameAllocations(benchmark::State& state) {
    KillBench bench(state.range(0) != 0);
    bench.toCycleStart();
    uint64_t frames = 0;
    g_allocs = 0;
    g_counting = true;
    for (auto _ : state) {
        bench.frame();
        ++frames;
    }
    g_counting = false;
    state.counters["allocs_per_frame"] = frames ? double(g_allocs.load()) / double(frames) : 0;
}
BENCHMARK(BM_KillWaveFrameAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(10 * kCycleFrames);

void BM_KillWavePeakFrame(benchmark::State& state) {
    KillBench bench(state.range(0) != 0);
    size_t blasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.toPeak();
        const size_t before = bench.battle()->getEnemies().size();
        state.ResumeTiming();
        bench.frame();
        blasted += before;
    }
    state.counters["enemies_blasted"] = double(blasted) / double(state.iterations());
}
BENCHMARK(BM_KillWavePeakFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_KillWaveDrawnFrame(benchmark::State& state) {
    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (!platform.hasGL()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    KillBench bench(state.range(0) != 0, platform.device());
    int drawCalls = 0;
    for (auto _ : state) {
        bench.frame();
        glFinish(); // the GPU's share of the frame
        drawCalls += currentDevice()->stats().drawCalls;
    }
    state.counters["draw_calls_avg"] = double(drawCalls) / double(state.iterations());
}
/// Adds up the on-screen area of every quad the frame draws (what a rasteriser fills).
class FillCounter : public NullRenderDevice {
public:
    double area = 0;
    void setFrameVertices(const Vertex* v, int n) override { verts_.assign(v, v + n); }
    void drawQuads(int first, int quads, const DrawState& st) override {
        for (int q = 0; q < quads; ++q) {
            const Vertex* c = &verts_[size_t(first + q * 4)];
            area += onScreenArea({Vec2(c[0].x, c[0].y), Vec2(c[1].x, c[1].y), Vec2(c[3].x, c[3].y), Vec2(c[2].x, c[2].y)});
        }
        NullRenderDevice::drawQuads(first, quads, st);
    }

private:
    /// The area of the convex polygon `p` cut to the 720 x 1280 screen.
    static double onScreenArea(std::vector<Vec2> p) {
        auto clip = [&](auto inside, auto cross) {
            std::vector<Vec2> out;
            for (size_t i = 0; i < p.size(); ++i) {
                const Vec2 a = p[i], b = p[(i + 1) % p.size()];
                if (inside(a)) out.push_back(a);
                if (inside(a) != inside(b)) out.push_back(cross(a, b));
            }
            p = std::move(out);
        };
        auto atX = [](float x) {
            return [x](Vec2 a, Vec2 b) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
        };
        auto atY = [](float y) {
            return [y](Vec2 a, Vec2 b) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
        };
        clip([](Vec2 v) { return v.x >= 0; }, atX(0));
        clip([](Vec2 v) { return v.x <= 720; }, atX(720));
        clip([](Vec2 v) { return v.y >= 0; }, atY(0));
        clip([](Vec2 v) { return v.y <= 1280; }, atY(1280));
        double a = 0;
        for (size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
        return std::fabs(a) * 0.5;
    }
    std::vector<Vertex> verts_;
};

void BM_KillWaveFill(benchmark::State& state) {
    FillCounter device;
    KillBench bench(state.range(0) != 0, &device);
    double total = 0, peak = 0;
    int frames = 0;
    for (auto _ : state) {
        device.area = 0;
        bench.frame();
        total += device.area;
        peak = std::max(peak, device.area);
        ++frames;
    }
    // In screens' worth: 1.0 is the 720 x 1280 screen covered once.
    state.counters["screens_avg"] = total / double(frames) / (720.0 * 1280.0);
    state.counters["screens_peak"] = peak / (720.0 * 1280.0);
}
BENCHMARK(BM_KillWaveFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(4 * kCycleFrames);

BENCHMARK(BM_KillWaveDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(4 * kCycleFrames)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
