// The scheduler on its own: order of steps, changes made from inside a step, and callables
// whose destruction calls back in.
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {
int targets[100]; // addresses to schedule for
void* T(int i) { return &targets[i]; }
} // namespace

TEST(Scheduler, StepsRunInScheduleOrderThroughRemovalsAndAdditionsFromInside) {
    Scheduler s;
    std::string log;
    for (int i = 0; i < 6; ++i)
        s.scheduleUpdate(T(i), [&, i](float) {
            log += char('0' + i);
            if (i == 1) s.unscheduleUpdate(T(1)); // itself
            if (i == 2) s.unscheduleUpdate(T(4)); // one later in the walk
            if (i == 3) s.scheduleUpdate(T(9), [&](float) { log += 'n'; }, false); // waits a frame
            if (i == 5) s.scheduleUpdate(T(5), [&](float) { log += 'R'; }, false); // replaces itself
        }, false);
    s.update(0.1f);
    EXPECT_EQ(log, "01235");
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(log, "023Rn") << "the replaced step keeps its place; the new one comes last";
    // Unscheduled and scheduled again: last in line.
    s.unscheduleUpdate(T(0));
    s.scheduleUpdate(T(0), [&](float) { log += 'z'; }, false);
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(log, "23Rnz");
}

TEST(Scheduler, PauseResumeAndTimersByKey) {
    Scheduler s;
    int a = 0, b = 0, once = 0;
    s.schedule(T(0), "a", [&](float) { ++a; }, 0.25f, -1, 0, false);
    s.schedule(T(0), "b", [&](float) { ++b; }, 0, 2, 0, false); // three calls in all
    s.schedule(T(1), "once", [&](float) { ++once; }, 0, 0, 0.5f, false);
    for (int i = 0; i < 10; ++i) s.update(0.1f);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(s.isScheduled(T(0), "a"));
    EXPECT_FALSE(s.isScheduled(T(0), "b"));
    EXPECT_FALSE(s.isScheduled(T(1), "once"));
    s.pauseTarget(T(0));
    EXPECT_TRUE(s.isTargetPaused(T(0)));
    for (int i = 0; i < 10; ++i) s.update(0.1f);
    EXPECT_EQ(a, 4);
    s.resumeTarget(T(0));
    s.update(0.3f);
    EXPECT_EQ(a, 5);
    s.unscheduleAllForTarget(T(0));
    EXPECT_FALSE(s.isScheduled(T(0), "a"));
    EXPECT_FALSE(s.isTargetPaused(T(0)));
    s.update(1.0f);
    EXPECT_EQ(a, 5);
}

TEST(Scheduler, ManyTargetsComeAndGoWhileTheRestKeepTheirOrder) {
    // Enough removals to compact the lists between frames, from outside and inside a step.
    Scheduler s;
    std::vector<int> calls(100, 0);
    for (int i = 0; i < 100; ++i) {
        s.scheduleUpdate(T(i), [&, i](float) { ++calls[size_t(i)]; }, false);
        s.schedule(T(i), "t", [&, i](float) { calls[size_t(i)] += 1000; }, 0, -1, 0, false);
    }
    for (int i = 0; i < 100; i += 2) s.unscheduleAllForTarget(T(i));
    s.update(0.1f);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(calls[size_t(i)], i % 2 ? 1001 : 0) << i;
    std::string order;
    for (int i = 1; i < 100; i += 2)
        s.scheduleUpdate(T(i), [&, i](float) {
            order += std::to_string(i) + ",";
            if (i == 1)
                for (int k = 3; k < 60; k += 2) s.unscheduleAllForTarget(T(k));
        }, false);
    s.update(0.1f);
    order.clear();
    s.update(0.1f);
    std::string expect = "1,";
    for (int i = 61; i < 100; i += 2) expect += std::to_string(i) + ",";
    EXPECT_EQ(order, expect);
    EXPECT_TRUE(s.isScheduled(T(61), "t"));
    EXPECT_FALSE(s.isScheduled(T(59), "t"));
}

TEST(Scheduler, ACallableWhoseDestructionUnschedulesIsSafe) {
    // The last reference to a helper lives in a step; dropping the step drops the helper, whose
    // destructor unschedules another target, inside the scheduler's own call.
    Scheduler s;
    struct Helper {
        Scheduler* s;
        explicit Helper(Scheduler* sc) : s(sc) {}
        ~Helper() { s->unscheduleAllForTarget(T(7)); }
    };
    int seven = 0;
    s.schedule(T(7), "k", [&](float) { ++seven; }, 0, -1, 0, false);
    auto h = std::make_shared<Helper>(&s);
    s.scheduleUpdate(T(3), [h](float) {}, false);
    h.reset();
    EXPECT_TRUE(s.isScheduled(T(7), "k"));
    s.unscheduleAllForTarget(T(3));
    EXPECT_FALSE(s.isScheduled(T(7), "k"));
    s.update(0.1f);
    EXPECT_EQ(seven, 0);

    // The same from inside a step that unschedules its own target.
    s.schedule(T(7), "k", [&](float) { ++seven; }, 0, -1, 0, false);
    h = std::make_shared<Helper>(&s);
    s.scheduleUpdate(T(3), [h, &s](float) { s.unscheduleAllForTarget(T(3)); }, false);
    h.reset();
    s.update(0.1f);
    EXPECT_EQ(seven, 1) << "the timer ran once, in the frame its killer's step was dropped";
    EXPECT_FALSE(s.isScheduled(T(7), "k"));
}
