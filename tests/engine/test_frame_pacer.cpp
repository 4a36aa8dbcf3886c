// The window's frame pacing, driven by a fake clock: the game keeps 60 steps a second
// whatever the display does.
#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using eng::FramePacer;

namespace {

/// Steps paid out on each of `frames` display frames `interval` apart (plus a repeating jitter).
std::vector<int> simulate(FramePacer& p, double interval, int frames, double jitter = 0, double start = 100.0) {
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) {
        const double wobble = jitter * ((i % 3) - 1); // -j, 0, +j: never drifts
        steps.push_back(p.advance(start + i * interval + wobble));
    }
    return steps;
}

int sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

} // namespace

TEST(FramePacer, TenSecondsAreSixHundredStepsOnAnyDisplay) {
    struct Case {
        const char* name;
        double hz;
        double jitter;
        int maxPerFrame;
    };
    for (const Case& c : {Case{"60 Hz", 60, 0, 1}, Case{"60 Hz, 1 ms jitter", 60, 0.001, 1}, Case{"120 Hz", 120, 0, 1},
                          Case{"144 Hz", 144, 0, 1}, Case{"swap that never waits", 1000, 0, 1},
                          Case{"30 Hz, a slow machine", 30, 0, 2}}) {
        FramePacer p;
        const int frames = int(std::lround(10.0 * c.hz)) + 1; // 0 s to 10 s inclusive
        const std::vector<int> steps = simulate(p, 1.0 / c.hz, frames, c.jitter);
        EXPECT_NEAR(sum(steps), 601, 1) << c.name; // one at the start, then 60 a second
        EXPECT_LE(*std::max_element(steps.begin() + 1, steps.end()), c.maxPerFrame) << c.name;
        if (c.hz == 60) {
            // Exactly one a frame: no frame without a step, none with two (no judder).
            for (size_t i = 1; i < steps.size(); ++i) ASSERT_EQ(steps[i], 1) << c.name << " frame " << i;
        }
    }
}

TEST(FramePacer, AStallCatchesUpAQuarterSecondAtMost) {
    FramePacer p;
    simulate(p, 1.0 / 60, 60, 0, 0.0);
    EXPECT_EQ(p.advance(1.0 + 3.0), 15); // three seconds lost: 0.25 s of them are stepped
    EXPECT_EQ(p.advance(1.0 + 3.0 + 1.0 / 60), 1);
    // Back from the background the time away is forgotten altogether.
    p.reset(50.0);
    EXPECT_EQ(p.advance(50.0), 0);
    EXPECT_EQ(p.advance(50.0 + 1.0 / 60), 1);
    // A clock that steps back pays nothing and breaks nothing.
    EXPECT_EQ(p.advance(49.0), 0);
    EXPECT_EQ(p.advance(49.0 + 1.0 / 60), 1);
}

TEST(FramePacer, TellsHowLongToSleepUntilTheNextStep) {
    FramePacer p;
    EXPECT_DOUBLE_EQ(p.untilNextStep(0.0), 0.0); // not started: the first step is due
    EXPECT_EQ(p.advance(10.0), 1);
    const double wait = p.untilNextStep(10.0);
    EXPECT_GT(wait, 0.5 / 60);
    EXPECT_LE(wait, 1.0 / 60);
    EXPECT_EQ(p.advance(10.0 + wait * 0.5), 0);
    EXPECT_NEAR(p.untilNextStep(10.0 + wait * 0.5), wait * 0.5, 1e-9);
    EXPECT_NEAR(p.untilNextStep(10.0 + wait), 0.0, 1e-12);
    EXPECT_EQ(p.advance(10.0 + wait + 1e-6), 1);
}
