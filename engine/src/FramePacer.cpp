/*
 * Turns irregular clock readings into a count of fixed steps that are due, carrying the remainder
 * over, with long gaps capped at maxCatchUp_.
 */
#include "engine/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace eng {

FramePacer::FramePacer(double stepSeconds, double maxCatchUp)
    : step_(stepSeconds > 0 ? stepSeconds : 1.0 / 60.0), maxCatchUp_(std::max(maxCatchUp, step_)),
      slack_(step_ / 8.0) {}

int FramePacer::advance(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        acc_ = 0;
        return 1;
    }
    double elapsed = now - last_;
    last_ = now;
    if (!(elapsed > 0)) elapsed = 0; // a clock that stood still or stepped back
    acc_ += std::min(elapsed, maxCatchUp_);
    // The slack lets a slightly early frame count: at 1/60 s, 15 ms plus 2.08 ms passes 16.67 ms,
    // so one step runs and acc_ becomes -1.67 ms, repaid later.
    if (acc_ + slack_ < step_) return 0;
    const int due = int(std::floor((acc_ + slack_) / step_));
    acc_ -= double(due) * step_;
    return due;
}

double FramePacer::untilNextStep(double now) const {
    if (!started_) return 0;
    const double pending = acc_ + std::clamp(now - last_, 0.0, maxCatchUp_);
    return std::max(0.0, step_ - slack_ - pending);
}

void FramePacer::reset(double now) {
    last_ = now;
    acc_ = 0;
    started_ = true;
}

} // namespace eng
