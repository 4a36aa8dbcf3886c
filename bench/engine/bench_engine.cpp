// Engine frame cost: many moving sprites from one atlas on the offscreen GL device, and
// headless stepping of the title scene on the null device.
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "app/HomeScene.h"
#include "player/GameSkeletonCache.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <GLES2/gl2.h>
#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

using namespace eng;

namespace {

// Times the engine four ways: moving sprites drawn through offscreen GL, the title scene stepped
// on a null device, a full load of skeletons and atlases, and 50,000 scheduler entries added, run
// once and removed. The first three work through process-wide singletons, so after a full run each
// calls teardown, and the next getInstance calls start from new objects. The scheduler benchmark
// uses a local Scheduler and needs no teardown. Results beyond the time per iteration leave
// through state.counters.
void teardown() {
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    NotificationCenter::destroyInstance();
}

struct Mover : Sprite {
    Vec2 vel;
    void update(float dt) override {
        Vec2 p = getPosition() + vel * dt;
        // Only the velocity flips; the position past the edge is kept and the next equal step
        // undoes it. At 200 units a second and 1/60 s steps, x = 719 goes to about 722.3, then
        // back to 719.
        if (p.x < 0 || p.x > 720) vel.x = -vel.x;
        if (p.y < 0 || p.y > 1280) vel.y = -vel.y;
        setPosition(p);
        setRotation(getRotation() + 90 * dt);
    }
};

void BM_MovingSpritesOneAtlasOffscreen(benchmark::State& state) {
    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (!platform.hasGL()) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed. No singleton has been touched here yet, so teardown is not called.
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // A 256 x 256 atlas of sixteen 32 x 32 frames.
    Image img;
    img.width = img.height = 256;
    img.rgba.resize(size_t(256) * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * 256 + x) * 4];
            // Alpha alternates in 8 x 8 pixel squares: at (0, 0) the sum is 0, giving 160, and at
            // (8, 0) it is 1, giving 255. Every frame thus holds translucent pixels.
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 128, p[3] = ((x / 8 + y / 8) % 2) ? 255 : 160;
        }
    Texture2D* tex = Texture2D::createWithImage(img, "bench_atlas");
    // Eight frames to a row, so only the top 64 pixel rows are used: frame 9 is column 1, row 1,
    // at (32, 32).
    for (int i = 0; i < 16; ++i)
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(tex, Rect(float(i % 8) * 32, float(i / 8) * 32, 32, 32), false, Vec2(), Size(32, 32)),
            "f" + std::to_string(i));
    Scene* scene = Scene::create();
    // A fixed seed gives each run the same random sequence, so results compare between runs.
    Random::seed(1);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* m = new Mover();
        m->initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("f" + std::to_string(i % 16)));
        m->autorelease();
        m->setPosition(Random::randomFloat(0, 720), Random::randomFloat(0, 1280));
        m->vel = Vec2(Random::randomFloat(-200, 200), Random::randomFloat(-200, 200));
        scene->addChild(m);
        m->scheduleUpdate();
    }
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    // Two untimed frames first, so the cost of the first draw stays out of the figures.
    d->step(2);
    int drawCalls = 0;
    for (auto _ : state) {
        d->tick();
        glFinish(); // count the GPU (llvmpipe) work of the frame too
        // Overwritten on each pass, so the counter reports the last frame and not a sum.
        drawCalls = currentDevice()->stats().drawCalls;
    }
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["sprites"] = n;
    // Must run before the return destroys the local platform, while its GL context is still there
    // for the textures being released.
    teardown();
}
// Wall-clock time is used because CPU time of this thread would miss the time spent waiting in
// glFinish.
BENCHMARK(BM_MovingSpritesOneAtlasOffscreen)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitleSceneHeadlessSteps(benchmark::State& state) {
    NullRenderDevice dev;
    setCurrentDevice(&dev);
    auto dir = std::filesystem::temp_directory_path() / "sk_bench_title";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    // Pictures load on this thread, so no loader thread's timing varies the run.
    TextureCache::getInstance()->setThreaded(false);
    Director* d = Director::getInstance();
    d->runWithScene(HomeScene::create());
    d->step(100);
    for (auto _ : state) d->tick();
    // kIsRate divides the iteration count by the measured time: 5000 ticks in 2 s are reported as
    // 2500.
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    teardown();
    // The device is a local, so the global pointer is cleared before it dies, and only after
    // teardown has finished with it.
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_TitleSceneHeadlessSteps)->Unit(benchmark::kMicrosecond);

// Start-up cost of the game's own assets: every skeleton group, then every menu and battle
// atlas with its picture decoded and uploaded (null device).
void BM_LoadEverySkeletonGroupAndAtlas(benchmark::State& state) {
    NullRenderDevice dev;
    setCurrentDevice(&dev);
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    size_t frames = 0;
    for (auto _ : state) {
        // Dropping the cache makes each pass build the skeletons anew; from the second pass on,
        // the timed part includes freeing the previous set.
        GameSkeletonCache::destoryGameSkeletonCache();
        GameSkeletonCache* c = GameSkeletonCache::getInstance();
        c->initSkeletonData();
        c->initUISpine();
        c->initBossSkeletonData();
        c->initGuideSkeletonData();
        ChooseLevelScene::addRes();
        FightScene::addRes();
        // Read before the cache is destroyed below, since the count goes with it.
        frames = SpriteFrameCache::getInstance()->frameCount();
        state.PauseTiming();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        // The decoder was set on the cache just destroyed, so the new one needs it again before
        // the next pass loads pictures.
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        state.ResumeTiming();
    }
    state.counters["sprite_frames"] = double(frames);
    GameSkeletonCache::destoryGameSkeletonCache();
    teardown();
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_LoadEverySkeletonGroupAndAtlas)->Unit(benchmark::kMillisecond);

// Bringing 50,000 nodes' per-frame steps in and out (a pool of bullets returning at once), and a
// frame of them: schedule and unschedule are constant time each, the frame a straight walk.
void BM_ScheduleUnschedule50kNodes(benchmark::State& state) {
    const int n = 50000;
    std::vector<Node*> nodes;
    // Created once outside the loop, so allocating the nodes is not part of any figure.
    for (int i = 0; i < n; ++i) nodes.push_back(new Node());
    double scheduleMs = 0, frameMs = 0, unscheduleMs = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    for (auto _ : state) {
        Scheduler s;
        auto t0 = Clock::now();
        for (Node* node : nodes) s.scheduleUpdate(node, [node](float dt) { node->update(dt); }, false);
        auto t1 = Clock::now();
        s.update(1.0f / 60);
        auto t2 = Clock::now();
        // Every other one first, as pools return them, then the rest.
        for (int i = 0; i < n; i += 2) s.unscheduleUpdate(nodes[size_t(i)]);
        // The odd indices complete the set, so each node scheduled above is unscheduled once
        // before t3 is taken.
        for (int i = 1; i < n; i += 2) s.unscheduleUpdate(nodes[size_t(i)]);
        auto t3 = Clock::now();
        scheduleMs += ms(t0, t1);
        frameMs += ms(t1, t2);
        unscheduleMs += ms(t2, t3);
    }
    double it = double(state.iterations());
    // The sums cover all passes, so dividing gives the mean per pass: 30 ms over 10 passes reports
    // 3.
    state.counters["schedule_ms"] = scheduleMs / it;
    state.counters["frame_ms"] = frameMs / it;
    state.counters["unschedule_ms"] = unscheduleMs / it;
    // Released only now because the scheduled callbacks hold plain node pointers; each pass's
    // Scheduler is already gone.
    for (Node* node : nodes) node->release();
}
BENCHMARK(BM_ScheduleUnschedule50kNodes)->Unit(benchmark::kMillisecond);

} // namespace

SK_BENCHMARK_MAIN()
