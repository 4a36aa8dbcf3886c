#pragma once
// A layer of short-lived pictures for show: sparks, flashes, smoke, debris, scorch marks,
// coins on their way to a counter. Each piece is a frame (or a frame animation) that moves,
// slows, spins, grows and fades over its life; the batch steps them all in its update and draws
// them as quads in the order they were spawned, with no node per piece. Once its storage has
// grown a batch allocates nothing, whatever it shows. A batch is cosmetic: nothing in it can be
// hit or read back by game rules.
//
//   FxBatch* fx = FxBatch::create(600);
//   const int spark = fx->addLook("effect/fx_spark.png", BlendFunc::additive());
//   FxBatch::Piece p;
//   p.look = spark; p.pos = at; p.vel = Vec2(0, 400); p.life = 0.3f; p.alpha1 = 0;
//   fx->spawn(p);
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>
#include <vector>

namespace eng {

class SpriteFrame;

class FxBatch : public Node {
public:
    /// One piece as spawned. Times are seconds, speeds points per second, angles degrees
    /// (clockwise), all in the batch's own space.
    struct Piece {
        int look = 0;
        Vec2 pos;
        Vec2 vel;
        Vec2 accel;
        float drag = 0;          ///< share of the speed lost per second (0 keeps it)
        float rotation = 0;
        float spin = 0;
        float scale0 = 1, scale1 = 1; ///< eased out from the first to the second over the life
        float scaleY = 1;        ///< height against width (streaks)
        Color3B color0, color1;  ///< lerped over the life
        float alpha0 = 1, alpha1 = 1; ///< lerped over the life
        float fadeIn = 0;        ///< seconds from 0 to the alpha curve
        float life = 0.5f;
        float delay = 0;         ///< seconds before it shows and starts moving
        bool scrolls = false;    ///< moved by the batch's scroll (stuck to a scrolling ground)
        bool alignToVelocity = false; ///< turned to face where it flies (streaks)
        /// Lives on the display's clock, whatever the time scales: a flash of light is over in
        /// a blink even while the road almost stands still.
        bool steady = false;
        int group = 0;           ///< for clearGroup; 0 is no group
    };

    /// `capacity`: the most pieces alive at once; a spawn beyond it replaces the oldest.
    static FxBatch* create(int capacity);
    bool initWithCapacity(int capacity);
    ~FxBatch() override;

    /// A look: a frame, or `frames` frames of an animation ("%d" in `name`, from 0) at
    /// `frameSeconds` each (the last frame holds). Returns its index for Piece::look; a missing
    /// frame is logged once and draws nothing.
    int addLook(const std::string& name, BlendFunc blend = BlendFunc::alpha(), int frames = 1,
                float frameSeconds = 1.0f / 24.0f);
    int lookCount() const { return int(looks_.size()); }

    void spawn(const Piece& p);
    /// Ends every piece of `group` at once.
    void clearGroup(int group);
    void clear() { pieces_.clear(); }
    int count() const { return int(pieces_.size()); }
    int capacity() const { return capacity_; }
    /// Pieces of `group` alive (waiting ones included).
    int countGroup(int group) const;

    /// Speed added to every scrolling piece (the ground under them moves).
    void setScroll(const Vec2& perSecond) { scroll_ = perSecond; }
    /// Multiplies the batch's time (slow motion of the effects alone).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    /// Advances every piece by `dt` seconds times the batch's time scale; steady pieces by
    /// `displayDt` (the frame's unscaled time) instead.
    void step(float dt, float displayDt);
    /// The director's frame: scaled time for the pieces, its frame interval for steady ones.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(const Affine& transform) override;

private:
    struct Look {
        std::vector<SpriteFrame*> frames; ///< retained
        BlendFunc blend;
        float frameSeconds = 1.0f / 24.0f;
    };
    struct Live {
        Piece p;
        float age = 0;
    };
    const SpriteFrame* frameOf(const Live& l) const;
    void buildQuad(const Live& l, const Affine& t, Quad& q) const;

    std::vector<Look> looks_;
    std::vector<Live> pieces_;
    std::vector<Quad> scratch_;
    int capacity_ = 256;
    size_t oldest_ = 0; ///< next to be replaced when full
    Vec2 scroll_;
    float timeScale_ = 1;
};

} // namespace eng
