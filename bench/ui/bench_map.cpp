// The menu scene: time from PLAY on the title to the level map's first drawn frame (headless,
// the loader thread decoding as in the game), the map's frame cost and heap allocations while a
// finger pages through the chapters, and the texture memory the menu scene holds.
#include "common/AllocCounter.h"
#include "common/BattleBench.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "app/HomeScene.h"
#include "app/Resources.h"
#include "app/SceneRoutes.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/ui/PageView.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ChooseLevelLayer.h"

#include "common/BenchMain.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <set>

using namespace eng;

namespace {

/// The null device, also keeping the bytes of every live texture (RGBA8 as uploaded).
class TextureBytesDevice : public NullRenderDevice {
public:
    uint32_t createTexture(const Image& img) override {
        const uint32_t h = NullRenderDevice::createTexture(img);
        const size_t bytes = size_t(img.width) * size_t(img.height) * 4;
        sizes_[h] = bytes;
        live_ += bytes;
        return h;
    }
    void destroyTexture(uint32_t h) override {
        NullRenderDevice::destroyTexture(h);
        if (auto it = sizes_.find(h); it != sizes_.end()) {
            live_ -= it->second;
            sizes_.erase(it);
        }
    }
    size_t liveBytes() const { return live_; }

private:
    std::map<uint32_t, size_t> sizes_;
    size_t live_ = 0;
};

std::filesystem::path g_saves;

/// An engine on `device` with a fresh profile and the title scene up, its PLAY button showing.
Node* startAtTitle(RenderDevice& device) {
    g_saves = startBenchEngine(device, "map", SKARNWELL_ASSETS, decodeImageSdl);
    // As in the game: pictures decode on the loader thread.
    TextureCache::getInstance()->setThreaded(true);
    installSceneRoutes();
    UserDataManager::getInstance()->reload();
    HomeScene* home = HomeScene::create();
    Director* d = Director::getInstance();
    d->runWithScene(home);
    d->step(100);
    for (Node* c : home->getChildren())
        if (dynamic_cast<HomeLayer*>(c)) return c->getChildByName("play_btn");
    return nullptr;
}

void stop() {
    GameSkeletonCache::destoryGameSkeletonCache();
    stopBenchEngine(g_saves);
}

ChooseLevelLayer* mapOf(Scene* s) {
    for (Node* c : s ? s->getChildren() : std::vector<Node*>{})
        if (auto* m = dynamic_cast<ChooseLevelLayer*>(c)) return m;
    return nullptr;
}

/// Presses PLAY and steps until the map is built and drawn once; the frames it took.
int playToMap(Node* play) {
    Director* d = Director::getInstance();
    const Vec2 at = play->convertToWorldSpaceAR(Vec2());
    d->getEventDispatcher()->dispatchTouchBegan(1, at);
    d->getEventDispatcher()->dispatchTouchEnded(1, at);
    // Headless frames cost next to nothing while the loader thread decodes, so the guard is
    // on the clock, not on a frame count.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int frames = 0;
    while (!mapOf(d->getRunningScene()) && std::chrono::steady_clock::now() < give_up) {
        d->step(1);
        ++frames;
    }
    d->step(1); // the map's first drawn frame
    return frames + 1;
}

void playToFirstMapFrame(benchmark::State& state, RenderDevice& device) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Node* play = startAtTitle(device);
        state.ResumeTiming();
        frames = play ? playToMap(play) : 0;
        state.PauseTiming();
        stop();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

void BM_PlayToFirstMapFrameNull(benchmark::State& state) {
    NullRenderDevice device;
    playToFirstMapFrame(state, device);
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

void BM_PlayToFirstMapFrameOffscreenGL(benchmark::State& state) {
    SdlPlatform* gl = offscreen();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    playToFirstMapFrame(state, *gl->device());
}

/// A finger paging through the chapters: down, a 500-point drag over 20 frames, up, and the
/// page turning in for 30 frames; five turns one way, then five back.
struct PagingFinger {
    int frame = 0;
    uint64_t beganAllocs = 0, began = 0;
    void step(EventDispatcher* ev) {
        const int phase = frame % 52, turn = (frame / 52) % 10;
        const float dir = turn < 5 ? -1.f : 1.f; // first towards the top chapters
        const Vec2 start(360, dir < 0 ? 1000 : 300);
        if (phase == 0) {
            // Kept apart: the dispatcher orders its listeners once per new touch.
            const uint64_t before = g_allocs.load();
            ev->dispatchTouchBegan(3, start);
            beganAllocs += g_allocs.load() - before;
            ++began;
        }
        else if (phase <= 20) ev->dispatchTouchMoved(3, start + Vec2(0, dir * 25.f * float(phase)));
        else if (phase == 21) ev->dispatchTouchEnded(3, start + Vec2(0, dir * 500.f));
        ++frame;
    }
};

void mapPaging(benchmark::State& state, RenderDevice& device) {
    Node* play = startAtTitle(device);
    if (!play) {
        state.SkipWithError("no title");
        stop();
        return;
    }
    UserDataManager* user = UserDataManager::getInstance();
    user->setCompleteLevel(12); // open, current and locked levels on the pages
    user->setGuideOver();       // else the map tutorial takes the finger and no page turns
    playToMap(play);
    Director* d = Director::getInstance();
    ChooseLevelLayer* map = mapOf(d->getRunningScene());
    PagingFinger warm;
    EventDispatcher* ev = d->getEventDispatcher();
    for (int i = 0; i < 520; ++i) { // every page shown once both ways
        warm.step(ev);
        d->step(1);
    }
    PagingFinger finger;
    int pagesSeen = 0, lastPage = map->getPageView()->getCurrentPageIndex();
    uint64_t frames = 0;
    g_allocs = 0;
    g_counting = true;
    for (auto _ : state) {
        finger.step(ev);
        d->step(1);
        ++frames;
        const int p = map->getPageView()->getCurrentPageIndex();
        pagesSeen += p != lastPage;
        lastPage = p;
    }
    g_counting = false;
    const uint64_t all = g_allocs.load();
    state.counters["allocs/frame"] = frames ? double(all) / double(frames) : 0;
    state.counters["allocs/frame w/o touch-began"] = frames ? double(all - finger.beganAllocs) / double(frames) : 0;
    state.counters["allocs/touch-began"] = finger.began ? double(finger.beganAllocs) / double(finger.began) : 0;
    state.counters["page turns"] = pagesSeen;
    state.counters["draw calls"] = device.stats().drawCalls;
    stop();
}

void BM_MapPagingFrameNull(benchmark::State& state) {
    NullRenderDevice device;
    mapPaging(state, device);
}

void BM_MapPagingFrameOffscreenGL(benchmark::State& state) {
    SdlPlatform* gl = offscreen();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    mapPaging(state, *gl->device());
}

void BM_MenuSceneTextureMemory(benchmark::State& state) {
    TextureBytesDevice device;
    size_t title = 0, menu = 0, menuTextures = 0, peak = 0;
    for (auto _ : state) {
        Node* play = startAtTitle(device);
        title = device.liveBytes();
        playToMap(play);
        Director::getInstance()->step(60);
        menu = device.liveBytes();
        menuTextures = 0;
        // Names of one shared page are one texture: counted once.
        std::set<Texture2D*> seen;
        for (const std::string& name : ui_res_png)
            if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(name); t && seen.insert(t).second)
                menuTextures += size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
        peak = std::max(peak, menu);
        stop();
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["title MB"] = double(title) / mb;
    state.counters["menu scene MB"] = double(menu) / mb;
    state.counters["of which the menu list's textures MB"] = double(menuTextures) / mb;
}

} // namespace

BENCHMARK(BM_PlayToFirstMapFrameNull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayToFirstMapFrameOffscreenGL)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapPagingFrameNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapPagingFrameOffscreenGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuSceneTextureMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
SK_BENCHMARK_MAIN()
