// Start-up costs of the shell: the battle's 23 textures loaded the three ways the texture
// cache offers (decoded on the frame, on the loader thread, on the loader thread with the
// frame waiting for it, as replayable runs do), each from a cold cache.
#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/Resources.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>

using namespace eng;

namespace {

enum Mode { kOnTheFrame = 0, kLoaderThread = 1, kLoaderThreadFixedFrame = 2 };

void BM_BattleTexturesColdLoad(benchmark::State& state) {
    const Mode mode = Mode(state.range(0));
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    NullRenderDevice device;
    setCurrentDevice(&device);
    int64_t frames = 0, runs = 0;
    for (auto _ : state) {
        TextureCache* cache = TextureCache::getInstance();
        cache->setImageDecoder(decodeImageSdl);
        cache->setThreaded(mode != kOnTheFrame);
        cache->setDeterministic(mode == kLoaderThreadFixedFrame);
        Director* d = Director::getInstance();
        d->runWithScene(Scene::create());
        size_t done = 0;
        for (const std::string& name : fight_res_png) cache->addImageAsync(name, [&](Texture2D*) { ++done; });
        // Frames tick on while the pictures load, as the loading cover's would.
        while (done < fight_res_png.size()) {
            d->step(1);
            ++frames;
        }
        ++runs;
        state.PauseTiming();
        Director::destroyInstance();
        TextureCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        NotificationCenter::destroyInstance();
        state.ResumeTiming();
    }
    state.counters["frames_to_load"] = double(frames) / double(runs);
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_BattleTexturesColdLoad)
    ->ArgName("mode")
    ->Arg(kOnTheFrame)
    ->Arg(kLoaderThread)
    ->Arg(kLoaderThreadFixedFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

SK_BENCHMARK_MAIN()
