// The tutorial, the new-level reveal and the object gallery: the frame cost and heap
// allocations of the map while the reveal draws its path, of the map under the tutorial's
// spotlight, and of the gallery's busiest pages, each on the null device and drawn offscreen.
#include "common/AllocCounter.h"
#include "common/BattleBench.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "app/GalleryScene.h"
#include "app/HomeScene.h"
#include "app/SceneRoutes.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/GuideLayer.h"
#include "ui/OpenNewLevel.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

std::filesystem::path g_saves;

template <class T> T* childOf(Node* parent) {
    for (Node* c : parent ? parent->getChildren() : std::vector<Node*>{})
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

void start(RenderDevice& device) {
    g_saves = startBenchEngine(device, "guide", SKARNWELL_ASSETS, decodeImageSdl);
    installSceneRoutes();
    UserDataManager::getInstance()->reload();
    HomeScene::preloadShared();
}

void stop() {
    GameSkeletonCache::destoryGameSkeletonCache();
    stopBenchEngine(g_saves);
}

/// A new menu scene, stepped until its map is up.
ChooseLevelLayer* openMenu() {
    Director* d = Director::getInstance();
    auto* menu = ChooseLevelScene::create();
    if (d->getRunningScene()) d->replaceScene(menu);
    else d->runWithScene(menu);
    ChooseLevelLayer* map = nullptr;
    for (int i = 0; i < 600 && !(map = childOf<ChooseLevelLayer>(menu)); ++i) d->step(1);
    return map;
}

SdlPlatform* offscreen() {
    static SdlPlatform* p = [] {
        auto* pl = new SdlPlatform();
        PlatformConfig cfg;
        cfg.headless = true;
        pl->init(cfg, {});
        return pl;
    }();
    return p->hasGL() ? p : nullptr;
}

/// The map after a first win on level 1, frame by frame while the path to level 2 is drawn;
/// a new menu scene (not timed) each time the reveal ends.
void revealFrames(benchmark::State& state, RenderDevice& device) {
    start(device);
    UserDataManager* user = UserDataManager::getInstance();
    user->setGuideOver();
    auto pending = [&] {
        user->setCompleteLevel(1);
        user->setOpenNewLevel(true);
        g_GameInfo.isNewComplete = true;
        ChooseLevelLayer* map = openMenu();
        Node* path = map ? map->getChapterNode(0)->getChildByTag(11) : nullptr;
        return path ? dynamic_cast<OpenNewLevel*>(path->getChildByTag(ChooseLevelLayer::kRevealTag)) : nullptr;
    };
    OpenNewLevel* reveal = pending();
    Director* d = Director::getInstance();
    uint64_t frames = 0;
    int reveals = 0;
    g_allocs = 0;
    for (auto _ : state) {
        if (!reveal || reveal->isOver()) {
            state.PauseTiming();
            ++reveals;
            reveal = pending();
            state.ResumeTiming();
            if (!reveal) {
                state.SkipWithError("no reveal");
                break;
            }
        }
        g_counting = true;
        d->step(1);
        g_counting = false;
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? double(g_allocs.load()) / double(frames) : 0;
    state.counters["draw calls"] = device.stats().drawCalls;
    state.counters["reveals"] = reveals;
    state.counters["frames of the last"] = reveal ? reveal->getFrames() : 0;
    stop();
}

void BM_RevealFrameNull(benchmark::State& state) {
    NullRenderDevice device;
    revealFrames(state, device);
}

void BM_RevealFrameOffscreenGL(benchmark::State& state) {
    SdlPlatform* gl = offscreen();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    revealFrames(state, *gl->device());
}

/// The map under the tutorial's spotlight on level 2 (a clipped dimming over the map).
void BM_SpotlightFrameOffscreenGL(benchmark::State& state) {
    SdlPlatform* gl = offscreen();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    start(*gl->device());
    UserDataManager::getInstance()->setCompleteLevel(1);
    ChooseLevelLayer* map = openMenu();
    Director* d = Director::getInstance();
    GuideLayer* guide = map ? childOf<GuideLayer>(d->getRunningScene()) : nullptr;
    for (int i = 0; guide && i < 600 && !guide->isReady(); ++i) d->step(1);
    if (!guide || !guide->isReady()) {
        state.SkipWithError("no map tutorial");
        stop();
        return;
    }
    guide->touchEnded(Vec2(600, 1000));
    d->step(60);
    g_allocs = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        g_counting = true;
        d->step(1);
        g_counting = false;
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? double(g_allocs.load()) / double(frames) : 0;
    state.counters["draw calls"] = gl->device()->stats().drawCalls;
    stop();
}

/// One page of the gallery drawn offscreen: page 2 the obstacles (16 objects), page 4 the bosses.
void BM_GalleryPageFrameOffscreenGL(benchmark::State& state) {
    SdlPlatform* gl = offscreen();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    start(*gl->device());
    Director* d = Director::getInstance();
    auto* gallery = GalleryScene::create();
    d->runWithScene(gallery);
    for (int i = 0; i < 600 && !gallery->isBuilt(); ++i) d->step(1);
    gallery->showPage(int(state.range(0)));
    d->step(30);
    for (auto _ : state) d->step(1);
    state.counters["draw calls"] = gl->device()->stats().drawCalls;
    state.counters["objects"] = double(gallery->getPlaced(int(state.range(0))).size());
    stop();
}

} // namespace

BENCHMARK(BM_RevealFrameNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealFrameOffscreenGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpotlightFrameOffscreenGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryPageFrameOffscreenGL)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
