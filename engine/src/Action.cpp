/*
 * Changes nodes over time: position, scale, rotation, opacity, colour, visibility and sprite
 * frame, and combines, repeats or eases such changes. A timed action reads the node's state in
 * startWithTarget, step turns elapsed time into a fraction from 0 to 1, and update applies that
 * fraction. Containers retain their children and take them through startWithTarget, step, isDone
 * and stop in that order. The create functions return autoreleased objects, and clone builds an
 * unstarted action from the same parameters. A step can stop the very action that is running, so
 * containers look at target_ again after stepping a child.
 */
#include "engine/Action.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
// Slack in seconds for summed frame times that land just short of the duration: with a duration of
// 1, an elapsed time of 0.999995 already counts as finished.
constexpr double kEpsilon = 1e-5;
// Leaves the new object to the autorelease pool, so whoever keeps it beyond that must retain it,
// as the containers below do.
template <class T> T* finish(T* a) {
    a->autorelease();
    return a;
}
} // namespace

// ---- ActionInterval ----

void ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// Uses the same test as the snap to 1 in step, so an action that reports done here has already had
// its final update.
bool ActionInterval::isDone() const { return elapsed_ + kEpsilon >= duration_; }

// The first step after a start counts its whole dt: with a duration of 2 and steps of 0.5, the
// first update gets 0.25. elapsed_ itself is not clamped, and RepeatForever needs the excess to
// carry it into the next round.
void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    // A duration of 0 would divide by zero, so such an action goes straight to its end state.
    float t = duration_ > 0 ? static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)) : 1.0f;
    // Inside the tolerance the fraction is still a little below 1; snapping it makes the action
    // end exactly on its target value.
    if (elapsed_ + kEpsilon >= duration_) t = 1.0f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// done_ is set before update because update may run a callback that destroys this action; no
// member may be touched after that call.
void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

// ---- movement ----

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(d);
    a->delta_ = delta;
    return finish(a);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Both start equal, so the first update sees no foreign movement.
    start_ = previous_ = t->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Stacked moves on one node add up: move by what changed since the last step.
    Vec2 cur = target_->getPosition();
    // Example: the start is 0, the delta 100, and this action last put the node at 50. If
    // something else moved it to 60, diff is 10, start_ becomes 10, and t = 0.6 gives 70 instead
    // of undoing the push.
    Vec2 diff = cur - previous_;
    start_ += diff;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveTo* MoveTo::create(float d, const Vec2& pos) {
    auto* a = new MoveTo();
    a->initWithDuration(d);
    a->end_ = pos;
    return finish(a);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }
// The delta is worked out at the start, not in create, so the action can be started again from
// another place. The base call must come first because it sets start_ and previous_.
void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    delta_ = end_ - t->getPosition();
}

// Cubic Bezier for one coordinate: t = 0 gives a, t = 1 gives d, and at t = 0.5 the four weights
// are 1/8, 3/8, 3/8 and 1/8.
static float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
    auto* a = new BezierBy();
    a->initWithDuration(d);
    a->config_ = c;
    return finish(a);
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }
void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}
void BezierBy::update(float t) {
    if (!target_) return;
    // The curve is relative to the start position, so its first point is 0 and the control points
    // are offsets. start_ is added afterwards, along with any movement by others.
    float x = bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    float y = bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    Vec2 cur = target_->getPosition();
    start_ += cur - previous_;
    Vec2 p = start_ + Vec2(x, y);
    target_->setPosition(p);
    previous_ = p;
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
    auto* a = new BezierTo();
    a->initWithDuration(d);
    a->absolute_ = c;
    return finish(a);
}
BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }
// absolute_ stays untouched and the offsets go into config_, so a restart from another position,
// or a clone, still aims at the original points.
void BezierTo::startWithTarget(Node* t) {
    BezierBy::startWithTarget(t);
    Vec2 s = t->getPosition();
    config_.controlPoint1 = absolute_.controlPoint1 - s;
    config_.controlPoint2 = absolute_.controlPoint2 - s;
    config_.endPosition = absolute_.endPosition - s;
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(d);
    a->delta_ = delta;
    a->height_ = height;
    // A count below 1 is raised to 1, so the move has at least one arc.
    a->jumps_ = std::max(1, jumps);
    return finish(a);
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // frac is the progress within the current jump, and 4 * frac * (1 - frac) peaks at 1 halfway
    // through it. With 2 jumps, a height of 40 and t = 0.25, frac is 0.5 and the arc adds 40. At t
    // = 1 frac is 0, so the node lands on the full delta.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    Vec2 cur = target_->getPosition();
    start_ += cur - previous_;
    Vec2 p = start_ + Vec2(delta_.x * t, y);
    target_->setPosition(p);
    previous_ = p;
}

// ---- scale, rotation ----

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(d);
    a->endX_ = sx;
    a->endY_ = sy;
    return finish(a);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // The end values are absolute scales here, while ScaleBy treats the same fields as factors.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(d);
    a->endX_ = sx;
    a->endY_ = sy;
    return finish(a);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }
void ScaleBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // endX_ and endY_ are factors: a start of 2 with a factor of 1.5 gives a delta of 1 and ends
    // at 3. The factors are not overwritten, so clone and a restart still work from them.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

RotateTo* RotateTo::create(float d, float deg) {
    auto* a = new RotateTo();
    a->initWithDuration(d);
    a->dst_ = deg;
    return finish(a);
}
RotateTo* RotateTo::clone() const { return create(duration_, dst_); }
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Whole turns are dropped first, so a node that has spun many times does not unwind them all.
    start_ = std::fmod(t->getRotation(), 360.0f);
    diff_ = dst_ - start_;
    // Turns the other way when the difference exceeds half a circle. From 350 to 10 the difference
    // is -340, which becomes 20, so the node ends at 370, the same direction as 10.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float deg) {
    auto* a = new RotateBy();
    a->initWithDuration(d);
    a->delta_ = deg;
    return finish(a);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Unlike RotateTo, the angle is not reduced: a delta of 720 makes two full turns.
    start_ = t->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- opacity, colour, visibility ----

FadeTo* FadeTo::create(float d, uint8_t o) {
    auto* a = new FadeTo();
    a->initWithDuration(d);
    a->to_ = o;
    return finish(a);
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    // The difference is taken in float because a fade downwards is negative. The cast drops the
    // fraction: from 255 to 0 at t = 0.5 gives 127.
    if (target_) target_->setOpacity(static_cast<uint8_t>(from_ + (float(to_) - float(from_)) * t));
}
FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->initWithDuration(d);
    a->to_ = 255;
    return finish(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->initWithDuration(d);
    a->to_ = 0;
    return finish(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float d, Color3B c) {
    auto* a = new TintTo();
    a->initWithDuration(d);
    a->to_ = c;
    return finish(a);
}
TintTo* TintTo::clone() const { return create(duration_, to_); }
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is blended in float, since the target may be darker than the start and the
    // difference negative.
    auto lerp = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (float(b) - float(a)) * t); };
    target_->setColor({lerp(from_.r, to_.r), lerp(from_.g, to_.g), lerp(from_.b, to_.b)});
}

Blink* Blink::create(float d, int blinks) {
    auto* a = new Blink();
    a->initWithDuration(d);
    // At least one blink, because update divides by this count.
    a->blinks_ = std::max(1, blinks);
    return finish(a);
}
Blink* Blink::clone() const { return create(duration_, blinks_); }
void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    originalVisible_ = t->isVisible();
}
// Each blink hides the node for the first half of its slice and shows it for the second. With 2
// blinks a slice is 0.5, so t = 0.1 is hidden and t = 0.3 visible. At the end the visibility found
// at the start returns.
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / float(blinks_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}
// Also restores the visibility when the blink is cut short, which could otherwise leave the node
// hidden. This needs target_, so the base stop comes last.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Show* Show::create() { return finish(new Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() { return finish(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Place* Place::create(const Vec2& p) {
    auto* a = new Place();
    a->pos_ = p;
    return finish(a);
}
Place* Place::clone() const { return create(pos_); }
void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}

// ---- timing and composition ----

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->initWithDuration(d);
    return finish(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }

// Does not check for null, so callers pass a list that has already been filtered.
static float sumDurations(const std::vector<FiniteTimeAction*>& v) {
    float s = 0;
    for (auto* a : v) s += a->getDuration();
    return s;
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
// Null entries are left out, so a create that returned null, such as Repeat without an inner
// action, just drops out of the sequence.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    for (auto* x : actions)
        if (x) {
            x->retain();
            a->actions_.push_back(x);
        }
    // Sums the filtered list, not the argument, which may hold nulls.
    a->initWithDuration(sumDurations(a->actions_));
    return finish(a);
}
Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}
// Children are cloned too, because a child holds its own target and progress and cannot serve two
// sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : actions_) c.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(c);
}
// The first child is not started here but in step. Each child thus reads the node's state as the
// one before it left it.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    started_ = false;
}
void Sequence::stop() {
    // Finished children were stopped in step, and later ones have not begun, so at most the
    // current one needs stopping.
    if (started_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::stop();
}
// Runs children one after another with their own clocks; time left over when a child
// finishes carries into the next, and instant children run in the same frame.
void Sequence::step(float dt) {
    // Kept by hand since this override does not call ActionInterval::step. An enclosing Sequence
    // or RepeatForever reads it through getElapsed.
    elapsed_ += dt;
    double left = dt;
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!started_) {
            a->startWithTarget(target);
            started_ = true;
        }
        double before = 0;
        // The child's clock before this step tells how much of its duration is still to run;
        // actions without a clock count from 0.
        if (auto* iv = dynamic_cast<ActionInterval*>(a)) before = iv->getElapsed();
        a->step(static_cast<float>(left));
        if (!target_) return; // the step stopped this sequence (removed the node)
        if (!a->isDone()) return;
        // Example: a fresh child of 0.3 s gets a step of 0.4 s, uses 0.3, and the next child
        // receives 0.1. The outer clamp covers a child that finished within the tolerance and so
        // used slightly more than was left.
        double used = a->getDuration() - before;
        left = std::max(0.0, left - std::max(0.0, used));
        a->stop();
        ++current_;
        started_ = false;
        // With no time left, a timed child waits for the next step, while one of zero length still
        // runs now.
        if (left <= 0 && current_ < actions_.size() && actions_[current_]->getDuration() > 0) return;
    }
}
// Goes by children, not by the clock, so an empty sequence is done at once.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    float d = 0;
    for (auto* x : actions)
        if (x) {
            x->retain();
            a->actions_.push_back(x);
            // The longest child sets the duration: children of 1 s and 3 s make a spawn of 3 s.
            d = std::max(d, x->getDuration());
        }
    a->initWithDuration(d);
    return finish(a);
}
Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}
Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : actions_) c.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(c);
}
void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // All children start before any of them steps, so their starts come ahead of the changes their
    // steps make.
    for (auto* a : actions_) a->startWithTarget(t);
}
void Spawn::stop() {
    // A child that finished early was already stopped in step and has no target; stopping it twice
    // would repeat effects such as Blink restoring the visibility.
    for (auto* a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}
void Spawn::step(float dt) {
    elapsed_ += dt;
    for (auto* a : actions_) {
        // No target marks a child that has finished. Stepping it again would repeat its final
        // update.
        if (!a->getTarget()) continue;
        a->step(dt);
        if (a->isDone()) a->stop();
        // A child may have removed the node and so stopped this spawn; the remaining children must
        // then be left alone.
        if (!target_) return;
    }
}
// A child without a target counts as finished, because step stops each child once it is done.
bool Spawn::isDone() const {
    for (auto* a : actions_)
        if (a->getTarget() && !a->isDone()) return false;
    return true;
}

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    // Returns null rather than an empty action; Sequence and Spawn skip such an entry.
    if (!inner) return nullptr;
    auto* a = new Repeat();
    inner->retain();
    a->inner_ = inner;
    a->times_ = times;
    a->initWithDuration(inner->getDuration() * float(times));
    return finish(a);
}
Repeat::~Repeat() {
    if (inner_) inner_->release();
}
Repeat* Repeat::clone() const { return create(static_cast<FiniteTimeAction*>(inner_->clone()), times_); }
void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = 0;
    // With zero repetitions the inner action is not started at all, and isDone is true from the
    // beginning.
    if (times_ > 0) inner_->startWithTarget(t);
}
void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}
void Repeat::step(float dt) {
    elapsed_ += dt;
    if (done_ >= times_) return;
    inner_->step(dt);
    if (!target_) return;
    // Caps the passes through the loop in one step, so that a zero-length inner action with a huge
    // count cannot hold up the frame.
    int guard = 0;
    while (inner_->isDone() && done_ < times_ && guard++ < 1000) {
        inner_->stop();
        ++done_;
        if (done_ < times_) {
            inner_->startWithTarget(target_);
            // A timed inner action begins its next round on the next step, so at most one timed
            // round ends per step.
            if (inner_->getDuration() > 0) break;
            // An instant inner action runs here at once, which lets the loop count it as done and
            // go on to the next repetition.
            inner_->step(0);
        }
    }
}
bool Repeat::isDone() const { return done_ >= times_; }

// Takes an ActionInterval, not any finite action, because step needs the inner clock to find the
// overshoot.
RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* a = new RepeatForever();
    inner->retain();
    a->inner_ = inner;
    return finish(a);
}
RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}
RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }
void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}
void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}
void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_) return;
    if (inner_->isDone()) {
        // Must be read before the restart, which sets the inner clock back to 0. With a period of
        // 1 s and an elapsed time of 1.02, the next round begins 0.02 s in.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Carry the overshoot so a loop keeps its period.
        if (over > 0 && inner_->getDuration() > 0) inner_->step(static_cast<float>(over));
    }
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return finish(a);
}
CallFunc* CallFunc::clone() const { return create(fn_); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (fn_) {
        auto fn = fn_; // the call may destroy this action
        fn();
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return finish(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
// Removing the node can stop the action that contains this one, which is why the containers check
// target_ after a child's step.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParent(cleanup_);
}

// ---- easing ----

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}
// Takes over the inner action's duration, so easing changes the pace but not the length. On null
// nothing is retained, and the caller deletes the unfinished object.
bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner->retain();
    inner_ = inner;
    initWithDuration(inner->getDuration());
    return true;
}
// The inner action is started so that it reads the node's state, but its own clock is not used.
void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}
void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}
// Drives the inner action through update alone, bypassing its step, so the inner action has to do
// its work in update.
void ActionEase::update(float t) { inner_->update(ease(t)); }

// Defines create and clone for eases without a parameter of their own. On a null inner action the
// object is deleted directly, as it has not yet gone to the autorelease pool. clone copies the
// inner action as well, so two eases do not share progress.
#define SK_EASE_CREATE(Cls)                                                                                  \
    Cls* Cls::create(ActionInterval* inner) {                                                                \
        auto* a = new Cls();                                                                                 \
        if (!a->initWithAction(inner)) {                                                                     \
            delete a;                                                                                        \
            return nullptr;                                                                                  \
        }                                                                                                    \
        return finish(a);                                                                                    \
    }                                                                                                        \
    Cls* Cls::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }

SK_EASE_CREATE(EaseExponentialIn)
SK_EASE_CREATE(EaseExponentialOut)
SK_EASE_CREATE(EaseSineInOut)
#undef SK_EASE_CREATE

float EaseExponentialIn::ease(float t) const { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
// At t = 1 the formula would give only about 0.999, so the end is set exactly. It starts fast: t =
// 0.1 already gives 0.5.
float EaseExponentialOut::ease(float t) const { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
// Half a cosine wave, slow at both ends: 0, 0.5 and 1 map to themselves, and t = 0.25 gives about
// 0.146.
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    auto* a = new EaseIn();
    if (!a->initWithAction(inner)) {
        delete a;
        return nullptr;
    }
    a->rate_ = rate;
    return finish(a);
}
EaseIn* EaseIn::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }
// A rate above 1 starts slowly: with a rate of 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    auto* a = new EaseOut();
    if (!a->initWithAction(inner)) {
        delete a;
        return nullptr;
    }
    a->rate_ = rate;
    return finish(a);
}
EaseOut* EaseOut::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }
// The inverse curve of EaseIn, fast at first: with a rate of 2, t = 0.25 gives 0.5. The rate must
// not be 0, since it is a divisor.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }

// ---- frame animation ----

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    auto* a = new Animation();
    for (auto* f : frames)
        if (f) {
            f->retain();
            a->frames_.push_back(f);
        }
    a->delay_ = delay;
    // At least one loop, because Animate::update subtracts 1 from frames times loops, and that
    // unsigned value would wrap at 0.
    a->loops_ = std::max(1u, loops);
    a->autorelease();
    return a;
}

Animation* Animation::createWithFrameFormat(const std::string& format, int count, float delay, unsigned loops,
                                            int first) {
    // The format must hold a single int conversion. For example "walk_%02d.png" with first 1 and
    // count 3 looks up walk_01.png to walk_03.png.
    std::vector<SpriteFrame*> frames;
    for (int i = first; i < first + count; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, format.c_str(), i);
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!f) {
            logOnce(std::string("frame:") + name, std::string("missing sprite frame: ") + name);
            // A placeholder takes the missing frame's place, so the frame count, and with it the
            // timing, stays as asked.
            f = placeholderFrame(name);
        }
        frames.push_back(f);
    }
    return create(frames, delay, loops);
}

Animation::~Animation() {
    for (auto* f : frames_) f->release();
}

Animate* Animate::create(Animation* anim) {
    if (!anim) return nullptr;
    auto* a = new Animate();
    // The animation is shared, not copied: clones hold the same object, which works because
    // progress is kept in the Animate.
    anim->retain();
    a->anim_ = anim;
    a->initWithDuration(anim->getDuration());
    return finish(a);
}
Animate::~Animate() {
    if (anim_) anim_->release();
    if (original_) original_->release();
}
Animate* Animate::clone() const { return create(anim_); }
void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Matches no frame index, so the first update sets a frame.
    lastIndex_ = -1;
    // stop leaves the saved frame held, so one from an earlier run has to be released before a new
    // one is stored.
    if (original_) original_->release();
    original_ = nullptr;
    if (auto* s = dynamic_cast<Sprite*>(t); s && anim_->getRestoreOriginalFrame() && s->getSpriteFrame()) {
        original_ = s->getSpriteFrame();
        // Retained because the sprite is about to be given other frames and may not keep this one
        // alive.
        original_->retain();
    }
}
// Puts the saved frame back while target_ is still set, hence before the base stop.
void Animate::stop() {
    if (original_ && target_)
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setSpriteFrame(original_);
    ActionInterval::stop();
}
void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    const auto& frames = anim_->getFrames();
    if (!s || frames.empty()) return;
    size_t total = frames.size() * anim_->getLoops();
    // Example: 4 frames in 2 loops make 8 slots. t = 0.6 falls in slot 4, the first frame of the
    // second loop. t = 1 would give slot 8, so it is limited to 7, the last frame.
    size_t idx = std::min(total - 1, static_cast<size_t>(t * float(total)));
    idx %= frames.size();
    // Sets the sprite's frame only when the index changes, not on each step.
    if (int(idx) != lastIndex_) {
        s->setSpriteFrame(frames[idx]);
        lastIndex_ = int(idx);
    }
}

} // namespace eng
