// What the desktop's additions cost: a paragraph of vector text rasterised at the window's scale
// (the tutorial's speech box at 720 x 1280, 1920 x 1080 and 1440 x 2560), finding the focus
// candidates of a map-like screen on a key press, and writing and reading recordings.
#include "NullRenderDevice.h"
#include "app/ReplayFile.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TextRasterizer.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

void BM_SpeechBoxRasterised(benchmark::State& state) {
    // Benchmark arguments are integers, so the scale comes in thousandths: 875 becomes 0.875.
    const float scale = float(state.range(0)) / 1000.0f;
    TextStyle style;
    style.fontFile = fallbackFontPath();
    style.fontSize = 26;
    style.dimensions = Size(400, 0);
    const std::string text = "Welcome, driver! The road is full of raiders. Let's clear it.";
    size_t bytes = 0;
    for (auto _ : state) {
        TextRasterResult r = rasterizeText(text, style, scale);
        bytes = r.image.rgba.size();
        benchmark::DoNotOptimize(r.image.rgba.data());
    }
    state.counters["picture_KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_SpeechBoxRasterised)->ArgName("scale_x1000")->Arg(1000)->Arg(875)->Arg(2000)->Unit(benchmark::kMicrosecond);

/// A map-like screen: a header and footer of buttons, five pages of five levels each.
void BM_FocusCandidatesOfAMap(benchmark::State& state) {
    NullRenderDevice device;
    // The device is installed before this function first asks for the director, and has to outlast
    // it, being a local here.
    setCurrentDevice(&device);
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    ui::PageView* pages = ui::PageView::create();
    pages->setDirection(ui::PageView::Direction::Vertical);
    pages->setContentSize(Size(720, 1280));
    pages->setAnchorPoint({0, 0});
    for (int p = 0; p < 5; ++p) {
        ui::Layout* page = ui::Layout::create();
        for (int i = 0; i < 5; ++i) {
            Sprite* level = Sprite::create();
            level->setContentSize(Size(110, 110));
            // The five levels step diagonally up the page, from (120, 300) to (560, 980), so all
            // lie inside 720 x 1280.
            level->setPosition(120.0f + 110.0f * float(i), 300.0f + 170.0f * float(i));
            auto* l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [](Touch*) { return true; };
            l->setFocusable(true);
            level->addEventListener(l);
            page->addChild(level);
        }
        pages->addPage(page);
    }
    scene->addChild(pages);
    for (int i = 0; i < 8; ++i) {
        ui::Button* b = ui::Button::create();
        b->setContentSize(Size(120, 90));
        // The first four buttons form the header at y 1200, the others the footer at y 80; `i % 4`
        // gives both rows the same x positions, 80, 240, 400 and 560.
        b->setPosition(80.0f + 160.0f * float(i % 4), i < 4 ? 1200.0f : 80.0f);
        b->addClickEventListener([](Ref*) {});
        scene->addChild(b, 1);
    }
    // A frame runs before timing starts, so the loop measures repeated candidates() calls on a
    // scene that has already been stepped.
    d->step(1);
    ui::FocusNavigator focus;
    size_t found = 0;
    for (auto _ : state) {
        found = focus.candidates().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["candidates"] = double(found);
    // The director is destroyed while the device is still installed; the pointer is cleared last,
    // as `device` dies on return.
    Director::destroyInstance();
    setCurrentDevice(nullptr);
}
BENCHMARK(BM_FocusCandidatesOfAMap)->Unit(benchmark::kMicrosecond);

/// A finger dragged every frame for a minute: what a recording of a battle mostly holds.
std::vector<uint8_t> minuteOfDragging(ReplayWriter& w) {
    Replay header;
    header.programVersion = "bench";
    header.date = {2024, 1, 1};
    header.saves[0] = std::vector<uint8_t>(424, 0);
    w.begin(header);
    InputEvent e;
    e.kind = InputEvent::Kind::TouchMoved;
    e.id = 90;
    for (int f = 0; f < 3600; ++f) {
        // x runs from 360 to 559 and jumps back every 200 frames, so no two neighbouring events
        // hold the same place.
        e.location = {360.0f + float(f % 200), 200.0f};
        w.add(uint64_t(f), e);
    }
    return w.finish(3600, 1);
}

void BM_RecordAMinuteOfDragging(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        // A new writer each time, so every iteration encodes the whole minute from its header on
        // and none adds to an earlier recording.
        ReplayWriter w;
        bytes = minuteOfDragging(w).size();
    }
    state.counters["KiB_per_minute"] = double(bytes) / 1024.0;
    // An item is one touch event: 3600 frames, a minute at 60 a second, with one event each.
    state.SetItemsProcessed(int64_t(state.iterations()) * 3600);
}
BENCHMARK(BM_RecordAMinuteOfDragging)->Unit(benchmark::kMicrosecond);

void BM_ReadAMinuteOfDragging(benchmark::State& state) {
    ReplayWriter w;
    // Recorded once outside the loop, so only decoding is timed.
    const std::vector<uint8_t> file = minuteOfDragging(w);
    for (auto _ : state) {
        Replay r;
        std::string why;
        // "bench" is also the programVersion that minuteOfDragging writes in the header; change
        // the two together.
        benchmark::DoNotOptimize(decodeReplay(file, "bench", r, why));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 3600);
}
BENCHMARK(BM_ReadAMinuteOfDragging)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
