// Costs of the asset runtime on the null device: particles and skeletons per frame (update,
// and drawing up to the renderer's queue), and the start-up cost of loading skeleton groups.
#include "NullRenderDevice.h"
#include "SkeletonFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SkeletonJson.h"
#include "engine/TextureCache.h"
#include "player/GameSkeletonCache.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The function statics make the set-up run once, on the first call. Call this before creating
// engine objects, so that they find the null device installed and textures load without the loader
// thread.
NullRenderDevice& device() {
    static NullRenderDevice dev;
    static bool once = [] {
        setCurrentDevice(&dev);
        setLogLevel(LogLevel::Error);
        TextureCache::getInstance()->setThreaded(false);
        return true;
    }();
    (void)once;
    return dev;
}

ParticleConfig thousand() {
    ParticleConfig c;
    c.maxParticles = 1000;
    c.life = 1.0f;
    c.lifeVar = 0.2f;
    c.duration = -1;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 200;
    c.speedVar = 60;
    c.gravity = {0, -150};
    c.radialAccel = 20;
    c.tangentialAccel = 15;
    c.startSize = 24;
    c.startSizeVar = 8;
    c.endSize = 6;
    c.startSpin = 0;
    c.endSpin = 180;
    c.endColor = {1, 0.3f, 0.1f, 0};
    c.blend = BlendFunc::additive();
    return c;
}

// The caller owns the result: the retain() here is paired with the release() that ends each
// particle benchmark.
ParticleSystem* liveThousand() {
    device();
    Random::seed(1);
    ParticleSystem* p = ParticleSystem::createWithConfig(thousand(), nullptr);
    p->retain();
    p->setEmissionRate(p->getEmissionRate() * 1.5f); // keeps the system full
    // 180 frames are 3 seconds, more than twice the longest life (1.0 + 0.2 s), so the first
    // particles are gone and ages are mixed before anything is timed.
    for (int i = 0; i < 180; ++i) p->update(kFrame);
    return p;
}

void BM_Particles1000Update(benchmark::State& st) {
    ParticleSystem* p = liveThousand();
    for (auto _ : st) {
        p->update(kFrame);
        benchmark::DoNotOptimize(p->getParticleCount());
    }
    st.counters["particles"] = p->getParticleCount();
    p->release();
}
BENCHMARK(BM_Particles1000Update);

void BM_Particles1000Draw(benchmark::State& st) {
    ParticleSystem* p = liveThousand();
    Affine t{1, 0, 0, 1, 360, 640};
    Renderer* r = Renderer::getInstance();
    for (auto _ : st) {
        p->draw(t);
        // draw() only queues, so flushing in the same iteration keeps the queue from growing and
        // counts its cost too.
        r->flush(&device());
    }
    st.counters["particles"] = p->getParticleCount();
    st.counters["drawCalls"] = r->lastDrawCalls();
    p->release();
}
BENCHMARK(BM_Particles1000Draw);

/// Only the particle side of drawing: the quads, without the renderer's queue and flush.
void BM_Particles1000BuildQuads(benchmark::State& st) {
    ParticleSystem* p = liveThousand();
    Affine t{1, 0, 0, 1, 360, 640};
    std::vector<Quad> quads;
    for (auto _ : st) {
        p->buildQuads(t, quads);
        benchmark::DoNotOptimize(quads.data());
    }
    p->release();
}
BENCHMARK(BM_Particles1000BuildQuads);

// `count` nodes posed from one shared skeleton, with the atlas and data kept alive for as long as
// the nodes.
struct SkeletonSet {
    RefPtr<TextAtlas> atlas;
    RefPtr<SkeletonData> data;
    std::vector<SkeletonAnimation*> nodes;
    SkeletonSet(int count) {
        device();
        benchfix::SkeletonText t = benchfix::makeSkeleton(40, 12, 2.0f);
        atlas = TextAtlas::createWithText(t.atlas, "", "boss.atlas");
        SkeletonJson reader(atlas.get());
        data = reader.readSkeletonData(t.json, "boss.json");
        for (int i = 0; i < count; ++i) {
            SkeletonAnimation* n = SkeletonAnimation::createWithData(data.get());
            n->retain();
            // Rows of five: node 7 stands at (360, 450), and 20 nodes fill four rows up to y 1050.
            n->setPosition(float(i % 5) * 140 + 80, float(i / 5) * 300 + 150);
            n->setAnimation(0, i % 2 ? "idle" : "attack", true);
            // Staggers the poses by a tenth of a second, so the nodes do not all sample the same
            // keys; node 19 starts 1.9 s into its 2 s loop.
            n->update(0.1f * float(i));
            nodes.push_back(n);
        }
    }
    // The nodes are released here, before the members `data` and `atlas` drop their references,
    // since members are destroyed after this body.
    ~SkeletonSet() {
        for (SkeletonAnimation* n : nodes) n->release();
    }
};

void BM_Skeletons20Update(benchmark::State& st) {
    SkeletonSet s(20);
    for (auto _ : st)
        for (SkeletonAnimation* n : s.nodes) n->update(kFrame);
    st.counters["bones"] = double(s.data->bones.size());
}
BENCHMARK(BM_Skeletons20Update);

void BM_Skeletons20Draw(benchmark::State& st) {
    SkeletonSet s(20);
    Renderer* r = Renderer::getInstance();
    for (auto _ : st) {
        // These nodes have no parent, so their own transform is already the whole one.
        for (SkeletonAnimation* n : s.nodes) n->draw(n->getNodeToParentTransform());
        r->flush(&device());
    }
    // Worked out from the data, not counted by the renderer: 39 slots (the root has none) times 20
    // nodes give 780.
    st.counters["quads"] = double(s.data->slots.size() * s.nodes.size());
    st.counters["drawCalls"] = r->lastDrawCalls();
}
BENCHMARK(BM_Skeletons20Draw);

void BM_ParseBossSizedSkeleton(benchmark::State& st) {
    device();
    benchfix::SkeletonText t = benchfix::makeSkeleton(40, 12, 2.0f);
    // The atlas is read once, outside the loop, so the timing covers the JSON alone.
    RefPtr<TextAtlas> atlas = TextAtlas::createWithText(t.atlas, "", "boss.atlas");
    SkeletonJson reader(atlas.get());
    for (auto _ : st) {
        RefPtr<SkeletonData> d = reader.readSkeletonData(t.json, "boss.json");
        benchmark::DoNotOptimize(d.get());
        // Frees what parsing left in the autorelease pool; with no director stepping here, such
        // objects would pile up over the iterations. The drain is part of the measured time.
        AutoreleasePool::current().drain();
    }
    st.counters["jsonKiB"] = double(t.json.size()) / 1024.0;
}
BENCHMARK(BM_ParseBossSizedSkeleton);

/// The boss group as the game loads it at start-up: one atlas and ten skeleton files read
/// through the file utilities.
void BM_LoadBossGroup(benchmark::State& st) {
    device();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "sk_bench_spine";
    fs::create_directories(dir / "spine");
    benchfix::SkeletonText t = benchfix::makeSkeleton(40, 12, 2.0f);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // loop reads it.
    std::ofstream(dir / "spine" / "boss.atlas") << t.atlas;
    for (int id : {4001, 4002, 4003, 4004, 4005, 5001, 5002, 5003, 5004, 5005})
        std::ofstream(dir / "spine" / ("boss_" + std::to_string(id) + ".json")) << t.json;
    // The search paths belong to the shared FileUtils, so they are put back after the loop for
    // whichever benchmark runs next.
    std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({dir.string() + "/"});
    for (auto _ : st) {
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        benchmark::DoNotOptimize(GameSkeletonCache::getInstance()->getBossData(5003));
        // Dropping the cache makes the next iteration read and parse the files again instead of
        // finding them loaded; this teardown is timed as well.
        GameSkeletonCache::destoryGameSkeletonCache();
        AutoreleasePool::current().drain();
    }
    FileUtils::getInstance()->setSearchPaths(saved);
    // The folder goes only after the last iteration, as each one reads the files anew.
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadBossGroup)->Unit(benchmark::kMillisecond);

} // namespace

SK_BENCHMARK_MAIN()
