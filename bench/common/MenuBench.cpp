/*
 * Times menu screens in two ways: opening and closing one without real drawing, and drawing frames
 * through GL. openAndClose sets up its own null device and scene. For drawn frames the caller runs
 * startOffscreen first and goes on to drawFrames only if it returned true.
 */
#include "MenuBench.h"

#include "AllocCounter.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "engine/Director.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"

#include <GLES2/gl2.h>

using namespace eng;

Scene* menubench::runMenuScene() {
    ChooseLevelScene::addRes();
    Scene* scene = Scene::create();
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    d->step(1);
    return scene;
}

void menubench::openAndClose(benchmark::State& state, void (*setUp)(), void (*tearDown)(),
                             const std::function<Node*()>& make) {
    // Local to this call, so the current device is cleared before returning; tearDown runs before
    // that, with the device still in place.
    NullRenderDevice dev;
    setCurrentDevice(&dev);
    setUp();
    Scene* scene = runMenuScene();
    Director* d = Director::getInstance();
    uint64_t allocs = 0;
    for (auto _ : state) {
        // Zeroed on every pass, so the reported figure is that of the last opening, not a sum, and
        // first-time allocations drop out once there are several passes.
        g_allocs = 0;
        g_counting = true;
        Node* n = make();
        scene->addChild(n);
        d->step(1);
        n->removeFromParent();
        d->step(1);
        g_counting = false;
        allocs = g_allocs;
    }
    state.counters["allocs_per_open"] = double(allocs);
    tearDown();
    setCurrentDevice(nullptr);
}

bool menubench::startOffscreen(benchmark::State& state, SdlPlatform& platform) {
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (platform.hasGL()) return true;
    state.SkipWithError("no offscreen GL context");
    return false;
}

void menubench::drawFrames(benchmark::State& state, const std::function<void()>& beforeFrame) {
    Director* d = Director::getInstance();
    int drawCalls = 0, binds = 0;
    for (auto _ : state) {
        // Calling an empty std::function would throw, hence the test.
        if (beforeFrame) beforeFrame();
        d->tick();
        // Waits until the GL commands are done, so their cost falls within this iteration's time.
        glFinish();
        drawCalls = currentDevice()->stats().drawCalls;
        binds = currentDevice()->stats().textureBinds;
    }
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["texture_binds_per_frame"] = binds;
}
