#pragma once
// A named picture: a rectangle of a texture, possibly trimmed and stored rotated.
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// `rect` in texture pixels (top-left origin, y down) as the upright size; when `rotated`
    /// the texture holds it turned 90 degrees clockwise (h wide, w tall at rect.origin).
    /// `offset` is the trimmed centre minus the original centre, y up; `originalSize` the
    /// untrimmed size.
    static SpriteFrame* create(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    /// The whole texture.
    static SpriteFrame* create(Texture2D* tex);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    /// Texture coordinates of the four corners of the upright picture.
    struct UV { float u, v; };
    void cornerUVs(UV& bl, UV& br, UV& tl, UV& tr) const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace eng
