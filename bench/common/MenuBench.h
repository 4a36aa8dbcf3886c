#pragma once
// What the menu-screen benchmarks share: a running scene with the menu's textures, the cost of
// opening one screen on the null device, and frames drawn offscreen with GL.
#include <benchmark/benchmark.h>

#include <functional>

namespace eng {
class Node;
class Scene;
class SdlPlatform;
}

namespace menubench {
/// A plain scene with the menu scene's textures, running, one frame stepped.
eng::Scene* runMenuScene();

/// On the null device, between `setUp` and `tearDown`: times `make`'s screen put on a running
/// menu scene for a frame and taken away again; the heap allocations of one such opening are
/// the counter "allocs_per_open".
void openAndClose(benchmark::State& state, void (*setUp)(), void (*tearDown)(),
                  const std::function<eng::Node*()>& make);

/// A headless GL context for `platform`; without one the benchmark is skipped with an error
/// and false is returned.
bool startOffscreen(benchmark::State& state, eng::SdlPlatform& platform);

/// One frame of the running scene drawn and finished per iteration (`beforeFrame` first, when
/// given); the last frame's draw calls and texture binds are the counters.
void drawFrames(benchmark::State& state, const std::function<void()>& beforeFrame = {});
} // namespace menubench
