/*
 * Ties a rectangle on a texture to the untrimmed picture it came from, holding a reference to the
 * texture for the frame's lifetime and turning the rectangle into corner UVs.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!tex) return nullptr;
    auto* f = new SpriteFrame();
    tex->retain();
    f->texture_ = tex;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture2D* tex) {
    if (!tex) return nullptr;
    Size s = tex->getContentSize();
    return create(tex, Rect(0, 0, s.width, s.height), false, Vec2(), s);
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// rect_ keeps the unturned size even when rotated_ is set. A 30x40 frame at (10, 20) then covers x
// 10 to 50 and y 20 to 50 on the sheet, and its top-left corner is read from (50, 20).
void SpriteFrame::cornerUVs(UV& bl, UV& br, UV& tl, UV& tr) const {
    float W = float(texture_->getPixelsWide()), H = float(texture_->getPixelsHigh());
    float x = rect_.origin.x, y = rect_.origin.y, w = rect_.size.width, h = rect_.size.height;
    if (!rotated_) {
        tl = {x / W, y / H};
        tr = {(x + w) / W, y / H};
        bl = {x / W, (y + h) / H};
        br = {(x + w) / W, (y + h) / H};
    } else {
        // Stored turned 90 degrees clockwise: h wide, w tall on the sheet.
        tl = {(x + h) / W, y / H};
        tr = {(x + h) / W, (y + w) / H};
        br = {x / W, (y + w) / H};
        bl = {x / W, y / H};
    }
}

} // namespace eng
