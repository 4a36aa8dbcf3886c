#pragma once
// Turns real time into fixed game steps, so the game runs at the same speed whatever the
// display does: a 60 Hz screen gets one step a frame, a 144 Hz one a step every 2.4 frames,
// and a swap that does not wait at all no longer speeds the game up. Elapsed time piles up in
// an accumulator and every whole step of it is paid out; after a stall (a debugger, a dragged
// window) the game catches up at most `maxCatchUp` seconds instead of racing through the lost
// time. The clock is passed in, so the pacing can be driven by a fake one.

namespace eng {

class FramePacer {
public:
    explicit FramePacer(double stepSeconds = 1.0 / 60.0, double maxCatchUp = 0.25);

    /// Steps due by `now` (seconds, any origin, never decreasing). The first call starts
    /// the clock and is due one step, so a loop shows its first frame at once.
    int advance(double now);
    /// Seconds from `now` until the next step is due (0 when one is due already).
    double untilNextStep(double now) const;
    /// Forgets the time since the last call (the loop was stopped in the background).
    void reset(double now);

    double stepSeconds() const { return step_; }

private:
    double step_;
    double maxCatchUp_;
    /// A step counts as due this much early: a 60 Hz display whose frames jitter around
    /// 1/60 s then steps once a frame instead of alternating none and two. Time stays exact;
    /// the accumulator merely dips below zero.
    double slack_;
    double last_ = 0;
    double acc_ = 0;
    bool started_ = false;
};

} // namespace eng
