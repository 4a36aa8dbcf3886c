/*
 * Keeps many short-lived sprite pieces in one array and draws them as quads from a single node. A
 * look holds the frames and blend that pieces refer to by index, so looks are added before pieces
 * are spawned. While the node is on stage, update moves and ages the pieces through step, and draw
 * turns those that have begun into quads, handing them to the renderer in runs that share a
 * texture and blend.
 */
#include "engine/FxBatch.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Adding 0.5 makes the cut to a byte round to nearest: 10 to 20 at t = 0.25 gives 13. t must lie
// in 0..1, or the result may not fit a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) { return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f); }
} // namespace

FxBatch* FxBatch::create(int capacity) {
    auto* b = new FxBatch();
    if (!b->initWithCapacity(capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool FxBatch::initWithCapacity(int capacity) {
    // At least one slot, so that spawn can take a remainder by the size of a full array without
    // dividing by zero.
    capacity_ = std::max(1, capacity);
    pieces_.reserve(size_t(capacity_));
    scratch_.reserve(64);
    setCosmetic(true);
    return true;
}

FxBatch::~FxBatch() {
    // Balances the retain that addLook made for each stored frame.
    for (Look& l : looks_)
        for (SpriteFrame* f : l.frames) f->release();
}

int FxBatch::addLook(const std::string& name, BlendFunc blend, int frames, float frameSeconds) {
    Look look;
    look.blend = blend;
    look.frameSeconds = frameSeconds > 0 ? frameSeconds : 1.0f / 24.0f;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int i = 0; i < std::max(1, frames); ++i) {
        std::string frameName = name;
        if (frames > 1) {
            char buf[160];
            std::snprintf(buf, sizeof buf, name.c_str(), i);
            frameName = buf;
        }
        SpriteFrame* f = cache->getSpriteFrameByName(frameName);
        // A missing frame is left out and later ones move up. The look still gets its index even
        // if no frame was found; spawn then refuses pieces for it.
        if (!f) {
            logOnce("frame:" + frameName, "missing sprite frame: " + frameName);
            continue;
        }
        f->retain();
        look.frames.push_back(f);
    }
    looks_.push_back(std::move(look));
    return int(looks_.size()) - 1;
}

void FxBatch::spawn(const Piece& p) {
    // frameOf relies on this check: it indexes looks_ and subtracts one from the frame count
    // without testing either. A positive life also keeps the division in buildQuad valid.
    if (p.look < 0 || p.look >= int(looks_.size()) || looks_[size_t(p.look)].frames.empty() || p.life <= 0) return;
    if (int(pieces_.size()) < capacity_) {
        pieces_.push_back({p, 0});
        return;
    }
    // Full: the oldest piece makes room (it was nearly done).
    oldest_ %= pieces_.size();
    // Overwriting in place keeps the array at capacity_. The cursor then moves on, so repeated
    // spawns into a full batch go round the slots instead of replacing the same one.
    pieces_[oldest_] = {p, 0};
    ++oldest_;
}

void FxBatch::clearGroup(int group) {
    // Group 0 cannot be cleared this way, though countGroup does count it.
    if (group == 0) return;
    std::erase_if(pieces_, [group](const Live& l) { return l.p.group == group; });
}

int FxBatch::countGroup(int group) const {
    return int(std::count_if(pieces_.begin(), pieces_.end(), [group](const Live& l) { return l.p.group == group; }));
}

void FxBatch::onEnter() {
    Node::onEnter();
    // Comes after Node::onEnter, which sets running_; scheduled before that, the update would be
    // registered as paused.
    scheduleUpdate();
}

void FxBatch::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void FxBatch::update(float dt) { step(dt, Director::getInstance()->getAnimationInterval()); }

void FxBatch::step(float dt, float displayDt) {
    dt *= timeScale_;
    if (pieces_.empty()) return;
    for (Live& l : pieces_) {
        Piece& p = l.p;
        // timeScale_ has changed only dt, so steady pieces keep the display's pace while the
        // others slow down or, at scale 0, stand still.
        float run = p.steady ? displayDt : dt;
        if (run <= 0) continue;
        if (p.delay > 0) {
            // A waiting piece is unseen but already lies on its ground.
            const float wait = std::min(run, p.delay);
            p.delay -= wait;
            if (p.scrolls) p.pos += scroll_ * wait;
            // Time left after the wait moves the piece in the same step: a run of 0.05 with a
            // delay of 0.02 leaves 0.03, so starts do not depend on step length.
            run -= wait;
            if (run <= 0) continue;
        }
        l.age += run;
        p.vel += p.accel * run;
        // The floor of 0 makes strong drag stop a piece instead of reversing it: drag 4 over 0.5 s
        // would otherwise give a factor of -1.
        if (p.drag > 0) p.vel *= std::max(0.0f, 1.0f - p.drag * run);
        p.pos += p.vel * run;
        if (p.scrolls) p.pos += scroll_ * run;
        p.rotation += p.spin * run;
    }
    // Removal waits until the loop is over and keeps the order of the survivors, which is also
    // their drawing order.
    std::erase_if(pieces_, [](const Live& l) { return l.age >= l.p.life; });
}

const SpriteFrame* FxBatch::frameOf(const Live& l) const {
    const Look& look = looks_[size_t(l.p.look)];
    // Past its last frame a piece holds that frame until its life ends; the animation does not
    // loop.
    return look.frames[std::min(look.frames.size() - 1, size_t(l.age / look.frameSeconds))];
}

void FxBatch::buildQuad(const Live& l, const Affine& t, Quad& q) const {
    const Piece& p = l.p;
    const SpriteFrame* f = frameOf(l);
    const float u = clamp01(l.age / p.life);
    // Scale changes fast at first and then settles: halfway through life ease is 0.75, so 1 to 2
    // has reached 1.75. Colour and alpha follow u evenly.
    const float ease = 1 - (1 - u) * (1 - u);
    const float s = p.scale0 + (p.scale1 - p.scale0) * ease;
    float alpha = p.alpha0 + (p.alpha1 - p.alpha0) * u;
    if (p.fadeIn > 0 && l.age < p.fadeIn) alpha *= l.age / p.fadeIn;
    alpha = clamp01(alpha) * float(getDisplayedOpacity()) / 255.0f;
    const Color3B nc = getDisplayedColor();
    const Color3B c{uint8_t(lerpByte(p.color0.r, p.color1.r, u) * nc.r / 255),
                    uint8_t(lerpByte(p.color0.g, p.color1.g, u) * nc.g / 255),
                    uint8_t(lerpByte(p.color0.b, p.color1.b, u) * nc.b / 255)};
    const auto a = uint8_t(alpha * 255.0f + 0.5f);

    // The trimmed rectangle around the picture's centre, scaled, turned, placed.
    const float w = f->getRect().size.width, h = f->getRect().size.height;
    const Vec2 off = f->getOffset();
    const float sx = s, sy = s * p.scaleY;
    float deg = p.rotation;
    // Turns the mathematical angle into clockwise degrees from up: moving up gives 0, moving right
    // gives 90. A piece at rest has no direction and uses its own rotation.
    if (p.alignToVelocity && (p.vel.x != 0 || p.vel.y != 0)) deg = 90.0f - radToDeg(std::atan2(p.vel.y, p.vel.x));
    const float r = degToRad(deg), cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float lx, float ly, SpriteFrame::UV uv) {
        lx *= sx;
        ly *= sy;
        const Vec2 local(p.pos.x + lx * cs + ly * sn, p.pos.y - lx * sn + ly * cs);
        const Vec2 w2 = t.apply(local);
        return Vertex{w2.x, w2.y, c.r, c.g, c.b, a, uv.u, uv.v};
    };
    SpriteFrame::UV bl, br, tl, tr;
    f->cornerUVs(bl, br, tl, tr);
    const float x0 = off.x - w / 2, x1 = off.x + w / 2, y0 = off.y - h / 2, y1 = off.y + h / 2;
    q.bl = corner(x0, y0, bl);
    q.br = corner(x1, y0, br);
    q.tl = corner(x0, y1, tl);
    q.tr = corner(x1, y1, tr);
}

void FxBatch::draw(const Affine& transform) {
    if (pieces_.empty() || getDisplayedOpacity() == 0) return;
    Renderer* r = Renderer::getInstance();
    const Texture2D* runTex = nullptr;
    BlendFunc runBlend;
    auto flush = [&] {
        if (scratch_.empty()) return;
        // s_visitGlobalZ is the value Node::visit has set for this node while draw runs.
        r->addQuads(s_visitGlobalZ, const_cast<Texture2D*>(runTex), runBlend, shader_, scratch_.data(), int(scratch_.size()));
        scratch_.clear();
    };
    for (const Live& l : pieces_) {
        if (l.p.delay > 0) continue;
        const Look& look = looks_[size_t(l.p.look)];
        const Texture2D* tex = frameOf(l)->getTexture();
        // Only neighbours are merged, to keep the drawing order: textures A, B, A make three runs,
        // not two.
        if (tex != runTex || !(look.blend == runBlend)) {
            flush();
            runTex = tex;
            runBlend = look.blend;
        }
        scratch_.emplace_back();
        buildQuad(l, transform, scratch_.back());
    }
    flush();
}

} // namespace eng
