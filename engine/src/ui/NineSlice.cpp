/*
 * Turns a sprite frame and a box into textured quads. load() resolves a name through
 * loadPicture(), setFrame() holds a reference to the result, and draw() lets buildQuads() fill a
 * scratch buffer that goes to the renderer in one call. Positions are worked out in box
 * coordinates with y up, while parts of the picture are counted from its top, so the two vertical
 * orders run against each other.
 */
#include "NineSlice.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace eng::ui {

SpriteFrame* loadPicture(const std::string& name, TextureResType type) {
    // An empty name asks for no picture, so it gives null and logs nothing.
    if (name.empty()) return nullptr;
    if (type == TextureResType::Plist) {
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return f;
        logOnce("frame:" + name, "missing sprite frame: " + name);
        return placeholderFrame(name);
    }
    // The texture cache logs a missing file once and hands back its stand-in.
    return SpriteFrame::create(TextureCache::getInstance()->addImage(name));
}

NineSlice::~NineSlice() {
    if (frame_) frame_->release();
}

void NineSlice::load(const std::string& name, TextureResType type) {
    name_ = name;
    setFrame(loadPicture(name, type));
}

void NineSlice::setFrame(SpriteFrame* f) {
    if (f == frame_) return;
    // The new frame is retained before the old one is released, in case that release would
    // otherwise take the new one with it.
    if (f) f->retain();
    if (frame_) frame_->release();
    frame_ = f;
}

Size NineSlice::naturalSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }

void NineSlice::setCapInsets(float left, float top, float right, float bottom) {
    insetsSet_ = true;
    left_ = std::max(0.0f, left);
    top_ = std::max(0.0f, top);
    right_ = std::max(0.0f, right);
    bottom_ = std::max(0.0f, bottom);
}

void NineSlice::buildQuads(const Affine& t, Size box, bool sliced, Color3B color, uint8_t opacity, bool flipX,
                           bool flipY, std::vector<Quad>& out) const {
    // Returning here leaves out as it was; this method only appends, and clearing is up to the
    // caller.
    if (!frame_ || box.width <= 0 || box.height <= 0) return;
    const Size orig = frame_->getOriginalSize();
    const float w = frame_->getRect().size.width, h = frame_->getRect().size.height;
    if (w <= 0 || h <= 0 || orig.width <= 0 || orig.height <= 0) return;
    SpriteFrame::UV bl, br, tl, tr;
    frame_->cornerUVs(bl, br, tl, tr);
    // fx from the picture's left, fy from its top, both 0..1 of the trimmed rectangle.
    auto uvAt = [&](float fx, float fy) {
        // Blends along the top and bottom edges by fx, then between them by fy. Starting from the
        // four corner UVs makes the result independent of how the frame is turned in the texture.
        SpriteFrame::UV top{tl.u + (tr.u - tl.u) * fx, tl.v + (tr.v - tl.v) * fx};
        SpriteFrame::UV bot{bl.u + (br.u - bl.u) * fx, bl.v + (br.v - bl.v) * fx};
        return SpriteFrame::UV{top.u + (bot.u - top.u) * fy, top.v + (bot.v - top.v) * fy};
    };
    auto vert = [&](float x, float y, SpriteFrame::UV uv) {
        // Mirrors positions inside the box and leaves the UVs alone, so in a sliced picture the
        // left and right margins change sides too.
        if (flipX) x = box.width - x;
        if (flipY) y = box.height - y;
        Vec2 p = t.apply({x, y});
        return Vertex{p.x, p.y, color.r, color.g, color.b, opacity, uv.u, uv.v};
    };
    // One piece: local box (x0..x1, y0..y1, y up) showing picture part (fx0..fx1, fy0..fy1, y down).
    auto piece = [&](float x0, float x1, float y0, float y1, float fx0, float fx1, float fy0, float fy1) {
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        Quad q;
        q.bl = vert(x0, y0, uvAt(fx0, fy1));
        q.br = vert(x1, y0, uvAt(fx1, fy1));
        q.tl = vert(x0, y1, uvAt(fx0, fy0));
        q.tr = vert(x1, y1, uvAt(fx1, fy0));
        out.push_back(q);
    };
    if (!sliced) {
        const float sx = box.width / orig.width, sy = box.height / orig.height;
        // Trimmed space left of the visible part. With an original width of 100, a trimmed width
        // of 60 and an offset of 10 it is 20 + 10 = 30, so a box 200 wide shows the picture from
        // 60 to 180.
        const float tx0 = (orig.width - w) * 0.5f + frame_->getOffset().x;
        // Counted from the top, hence the minus: a positive y offset moves the picture up.
        const float ty0 = (orig.height - h) * 0.5f - frame_->getOffset().y;
        piece(tx0 * sx, (tx0 + w) * sx, (orig.height - ty0 - h) * sy, (orig.height - ty0) * sy, 0, 1, 0, 1);
        return;
    }
    float l = insetsSet_ ? left_ : w / 3, r = insetsSet_ ? right_ : w / 3;
    float tp = insetsSet_ ? top_ : h / 3, bt = insetsSet_ ? bottom_ : h / 3;
    // Insets wider than the picture shrink to fit it.
    if (l + r > w) {
        // Insets of 20 and 40 on a picture 30 wide give k = 0.5 and become 10 and 20, leaving no
        // middle column.
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (tp + bt > h) {
        const float k = h / (tp + bt);
        tp *= k;
        bt *= k;
    }
    // And in a box smaller than both insets, the destination margins shrink in proportion.
    float L = l, R = r, T = tp, B = bt;
    // Only the margins in the box change here; l, r, tp and bt still choose the picture parts, so
    // corners get smaller instead of being cropped. Margins of 20 and 20 in a box 30 wide become
    // 15 and 15, and piece() skips the empty middle.
    if (L + R > box.width && L + R > 0) {
        const float k = box.width / (L + R);
        L *= k;
        R *= k;
    }
    if (T + B > box.height && T + B > 0) {
        const float k = box.height / (T + B);
        T *= k;
        B *= k;
    }
    const float xs[4] = {0, L, box.width - R, box.width};
    const float fxs[4] = {0, l / w, (w - r) / w, 1};
    // Rows bottom-up in the box; the picture's rows are top-down.
    const float ys[4] = {0, B, box.height - T, box.height};
    // Runs from 1 to 0 because row 0 is the bottom of the box. With h = 30 and bt = 10 the bottom
    // row shows the picture from 20/30 to 1.
    const float fys[4] = {1, (h - bt) / h, tp / h, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            piece(xs[col], xs[col + 1], ys[row], ys[row + 1], fxs[col], fxs[col + 1], fys[row + 1], fys[row]);
}

void NineSlice::draw(const Affine& t, Size box, bool sliced, Color3B color, uint8_t opacity, ShaderKind shader,
                     bool flipX, bool flipY) {
    if (!frame_ || opacity == 0) return;
    // buildQuads() appends, so the quads of the previous draw have to go first; clear() keeps the
    // memory for reuse.
    scratch_.clear();
    buildQuads(t, box, sliced, color, opacity, flipX, flipY, scratch_);
    if (!scratch_.empty())
        Renderer::getInstance()->addQuads(Node::s_visitGlobalZ, frame_->getTexture(), BlendFunc::alpha(), shader,
                                          scratch_.data(), int(scratch_.size()));
}

} // namespace eng::ui
