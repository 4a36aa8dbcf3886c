/*
 * Draws one picture, or a part of it, as a single textured quad. The create functions run an init
 * that centres the anchor and passes a SpriteFrame to setSpriteFrame, which holds the reference
 * and sizes the node. When drawn, buildQuad produces the transformed vertices and draw passes them
 * to the Renderer. A sprite made from an unknown frame name gets a placeholder frame instead.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <map>

namespace eng {

// The texture is cached under a prefixed key, so repeated requests for one missing name share a
// placeholder texture and only the frame is new.
SpriteFrame* placeholderFrame(const std::string& name) {
    std::string key = "<missing>" + name;
    TextureCache* tc = TextureCache::getInstance();
    Texture2D* t = tc->getTextureForKey(key);
    if (!t) {
        t = Texture2D::createWithImage(TextureCache::placeholderImage(name), key);
        t->setPlaceholder(true);
        tc->addTexture(key, t);
    }
    // Frames are cheap; callers retain what they keep.
    return SpriteFrame::create(t);
}

Sprite* Sprite::create() { return createWithInit<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* tex) { return createWithSpriteFrame(SpriteFrame::create(tex)); }

Sprite::~Sprite() {
    if (frame_) frame_->release();
}

bool Sprite::init() {
    anchor_ = {0.5f, 0.5f};
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    setTexture(file);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    init();
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        logOnce("frame:" + name, "missing sprite frame: " + name);
        f = placeholderFrame(name);
    }
    setSpriteFrame(f);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    if (frame) setSpriteFrame(frame);
    return true;
}

// Null is ignored and leaves the current picture in place. The content size is the untrimmed size,
// so trimming does not alter the node's layout.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || frame == frame_) return;
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        logOnce("frame:" + name, "missing sprite frame: " + name);
        // A sprite that already has a picture keeps it; the placeholder is only for an empty one.
        if (frame_) return;
        f = placeholderFrame(name);
    }
    setSpriteFrame(f);
}

void Sprite::setTexture(const std::string& file) {
    setSpriteFrame(SpriteFrame::create(TextureCache::getInstance()->addImage(file)));
}

void Sprite::setTexture(Texture2D* tex) {
    if (tex) setSpriteFrame(SpriteFrame::create(tex));
}

Texture2D* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

// The rectangle is in the original picture's coordinates, y down from the top-left. The content
// size stays as it was, and setSpriteFrame leaves the rectangle in force for later frames.
void Sprite::setTextureSubRect(const Rect& r) {
    hasSubRect_ = true;
    subRect_ = r;
}

Quad Sprite::buildQuad(const Affine& t) const {
    Quad q{};
    if (!frame_) return q;
    const Size& orig = frame_->getOriginalSize();
    float w = frame_->getRect().size.width, h = frame_->getRect().size.height;
    // Trimmed rectangle inside the original picture, top-left origin.
    float tx0 = (orig.width - w) * 0.5f + frame_->getOffset().x;
    // Offset y points up while this space runs down, hence the minus. A 60x40 trim in a 100x80
    // picture with offset (5, 10) starts at (25, 10).
    float ty0 = (orig.height - h) * 0.5f - frame_->getOffset().y;
    float ix0 = tx0, iy0 = ty0, ix1 = tx0 + w, iy1 = ty0 + h;
    if (hasSubRect_) {
        ix0 = std::max(ix0, subRect_.origin.x);
        iy0 = std::max(iy0, subRect_.origin.y);
        ix1 = std::min(ix1, subRect_.origin.x + subRect_.size.width);
        iy1 = std::min(iy1, subRect_.origin.y + subRect_.size.height);
        if (ix1 <= ix0 || iy1 <= iy0) return q;
    }
    SpriteFrame::UV bl, br, tl, tr;
    frame_->cornerUVs(bl, br, tl, tr);
    // Blends the corner UVs, fx from left to right and fy from top to bottom, so a frame stored
    // turned on the sheet needs no special case here.
    auto uvAt = [&](float fx, float fy) {
        SpriteFrame::UV top{tl.u + (tr.u - tl.u) * fx, tl.v + (tr.v - tl.v) * fx};
        SpriteFrame::UV bot{bl.u + (br.u - bl.u) * fx, bl.v + (br.v - bl.v) * fx};
        return SpriteFrame::UV{top.u + (bot.u - top.u) * fy, top.v + (bot.v - top.v) * fy};
    };
    float fx0 = (ix0 - tx0) / w, fx1 = (ix1 - tx0) / w, fy0 = (iy0 - ty0) / h, fy1 = (iy1 - ty0) / h;
    // Local positions (y up, origin bottom-left of the original picture).
    float lx0 = ix0, lx1 = ix1, ly0 = orig.height - iy1, ly1 = orig.height - iy0;
    // Mirrors within the original picture, not the trimmed part, so an uneven trim changes sides:
    // x from 25 to 85 in a width of 100 becomes 15 to 75.
    if (flipX_) {
        lx0 = orig.width - ix1;
        lx1 = orig.width - ix0;
        std::swap(fx0, fx1);
    }
    if (flipY_) {
        ly0 = iy0;
        ly1 = iy1;
        std::swap(fy0, fy1);
    }
    uint8_t a = displayedOpacity_;
    Color3B c = displayedColor_;
    auto vert = [&](float lx, float ly, SpriteFrame::UV uv) {
        Vec2 p = t.apply({lx, ly});
        return Vertex{p.x, p.y, c.r, c.g, c.b, a, uv.u, uv.v};
    };
    q.bl = vert(lx0, ly0, uvAt(fx0, fy1));
    q.br = vert(lx1, ly0, uvAt(fx1, fy1));
    q.tl = vert(lx0, ly1, uvAt(fx0, fy0));
    q.tr = vert(lx1, ly1, uvAt(fx1, fy0));
    return q;
}

void Sprite::draw(const Affine& t) {
    if (!frame_ || displayedOpacity_ == 0) return;
    Quad q = buildQuad(t);
    // buildQuad returns an all-zero quad when the sub-rectangle misses the trimmed picture; its
    // corners coincide and it is dropped here.
    if (q.bl.x == q.tr.x && q.bl.y == q.tr.y) return;
    Renderer::getInstance()->addQuads(s_visitGlobalZ, frame_->getTexture(), blend_, shader_, &q, 1);
}

} // namespace eng
