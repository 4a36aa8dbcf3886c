/*
 * Defines how a change to a node is started, advanced and ended, and the concrete changes built on
 * that. An action receives its node in startWithTarget, takes elapsed seconds through step,
 * reports completion through isDone and lets go of the node in stop. Simple effects such as MoveBy
 * and FadeTo put their work in update, which takes normalised time, and leave the timing to
 * ActionInterval. Sequence, Spawn and the repeat classes override step and isDone instead, and
 * pass control on to the actions they hold. ActionEase sits between the two: it is an interval
 * itself and bends the time before it reaches the action it wraps.
 */
#pragma once
// Actions change a node over time. Every action can be cloned, so one recipe can run on
// many nodes. Durations are scaled seconds (the global time scale applies).
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class Node;
class SpriteFrame;

// The target is a plain pointer that this class neither retains nor releases, so whoever runs the
// action must keep the node alive until stop.
class Action : public Ref {
public:
    // Also the tag of an action on which setTag was not called, so looking up -1 cannot tell one
    // untagged action from another.
    static constexpr int kInvalidTag = -1;
    // Overrides narrow the return type, so cloning through a MoveBy pointer gives a MoveBy without
    // a cast. A class derived from a concrete action must override this again, or its clones come
    // from the parent's version and lose the derived type.
    virtual Action* clone() const = 0;
    // Overrides must still get target_ set, normally by calling up the chain, because update and
    // step have no other way to reach the node.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // After this getTarget returns null, so an override that still has work to do on the node must
    // do it before calling the base.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Sets the state at normalised time t in [0, 1].
    virtual void update(float t) { (void)t; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

/// An action with a duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Stores the value unchecked and touches nothing else; on a container it does not alter the
    // durations of the actions inside.
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return elapsed_; }

protected:
    void initWithDuration(float d);
    // Seconds, summed in double because many small steps add up here: near 1000 s a float can
    // resolve only about 0.00006 s, which would round each 1/60 s step noticeably. getElapsed
    // narrows the sum to float for callers.
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// The subclasses here override update but neither step nor isDone, so their effect belongs in
// update and completion is tracked by done_ rather than by elapsed time.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

// ---- movement ----
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
};

// Inherits MoveBy's update, which cannot see end_. The offset therefore has to be worked out at
// start, when the node's position is known: from (100, 50) to (300, 50) it is (200, 0).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& pos);
    MoveTo* clone() const override;
    void startWithTarget(Node* t) override;

private:
    Vec2 end_;
};

// Carries no mark of whether its points are offsets or positions; that depends on which class
// receives it, BezierBy or BezierTo.
struct BezierConfig {
    Vec2 endPosition, controlPoint1, controlPoint2;
};

/// Cubic Bezier from the start, relative control points.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& c);
    BezierBy* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    BezierConfig config_;
    Vec2 start_, previous_;
};

/// Cubic Bezier with absolute control and end points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& c);
    BezierTo* clone() const override;
    void startWithTarget(Node* t) override;

private:
    // Kept apart from the inherited config_, which BezierBy's update reads as offsets. Each start
    // can then derive fresh offsets: an end of (400, 100) from a node at (100, 100) becomes (300,
    // 0).
    BezierConfig absolute_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

// ---- scale, rotation ----
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Uses ScaleTo's update unchanged, so what sets it apart at run time has to be settled in
// startWithTarget, before the first update.
class ScaleBy : public ScaleTo {
public:
    // Both overloads are repeated because a create declared here hides those of ScaleTo, which
    // would build a ScaleTo.
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    void startWithTarget(Node* t) override;
};

/// Turns to an absolute angle the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float deg);
    RotateTo* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    // The signed turn is kept beside the goal because the short way may cross zero: from 350 to 10
    // degrees it is +20, not -340.
    float dst_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deg);
    RotateBy* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

// ---- opacity, colour, visibility ----
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    // The difference of the two must be held in something wider than uint8_t: from 255 to 0 it is
    // -255 as an int, but stored back in eight bits it would wrap to 1.
    uint8_t to_ = 0, from_ = 0;
};
// Takes no opacity, and the inherited to_ defaults to 0, so any other goal has to be set when the
// action is built.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B c);
    TintTo* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Color3B to_, from_;
};

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 pos_;
};

// ---- timing and composition ----
class DelayTime : public ActionInterval {
public:
    // There is no update override, so the empty one from Action applies: the action spends its
    // time and leaves the node alone.
    static DelayTime* create(float d);
    DelayTime* clone() const override;
};

/// Runs actions one after another.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

private:
    // The vector frees nothing by itself, so references taken on these actions must be given back
    // in the destructor.
    std::vector<FiniteTimeAction*> actions_;
    // Children have to be started as their turn comes, not all at once, since many read the node's
    // state at start. After a MoveBy of 100 from x = 0, a MoveTo to x = 300 must cover 200, not
    // 300.
    size_t current_ = 0;
    bool started_ = false;
};

/// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    // Completion rests on the children: with one of 0.5 s and one of 2 s, the group is finished
    // after 2 s.
    bool isDone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
};

class Repeat : public ActionInterval {
public:
    // The count is unsigned, so a negative argument converts to a huge number of plays instead of
    // being rejected.
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1, done_ = 0;
};

// Since isDone stays false, it ends only when something stops or removes it; placed in a Sequence,
// it would keep later actions from getting their turn. The parameter type rules out instant
// actions at compile time.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionInterval* inner_ = nullptr;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    // Whatever the function captures lives as long as this object holds it, and captured raw
    // pointers or references must stay valid until the call.
    std::function<void()> fn_;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool cleanup_ = true;
};

// ---- easing ----
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

protected:
    // The inner action should do its work in update, as MoveBy does. Sequence, Spawn and the
    // repeats work in step and inherit the empty update, so eased time passed to their update has
    // no effect.
    bool initWithAction(ActionInterval* inner);
    // The curve is the one piece of behaviour a subclass supplies, besides create and clone; it
    // takes normalised time, not seconds.
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);
    EaseExponentialIn* clone() const override;

protected:
    float ease(float t) const override;
};
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    EaseExponentialOut* clone() const override;

protected:
    float ease(float t) const override;
};
/// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;
    // With rate 2, half the time gives 0.5^2 = 0.25 of the progress, so the start is slow; a rate
    // of 1 leaves the motion linear.
    float rate_ = 2;
};
// Derives from EaseIn to share rate_ and replaces the curve, so a cast to EaseIn also succeeds on
// this class.
class EaseOut : public EaseIn {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;
};
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    EaseSineInOut* clone() const override;

protected:
    float ease(float t) const override;
};

// ---- frame animation ----
class Animation : public Ref {
public:
    /// `delayPerUnit` seconds per frame; `loops` plays of the whole set.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    /// Frames named by the format with 0..count-1 (one integer placeholder), from the frame cache.
    static Animation* createWithFrameFormat(const std::string& format, int count, float delayPerUnit,
                                            unsigned loops = 1, int first = 0);
    ~Animation() override;
    // Refers to the animation's own vector, so it must not be used after the animation is
    // destroyed.
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // Covers every loop: 8 frames at 0.1 s played twice give 1.6 s. No frames or zero loops give
    // 0.
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

private:
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

/// Plays an animation on a sprite.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* anim);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return anim_; }

private:
    Animation* anim_ = nullptr;
    // -1 matches no frame index, so a comparison with it treats frame 0 as a change.
    int lastIndex_ = -1;
    SpriteFrame* original_ = nullptr;
};

} // namespace eng
