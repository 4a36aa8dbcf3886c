#pragma once
// A textured quad: a picture file or a named frame of a loaded atlas.
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

#include <string>

namespace eng {

class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    /// A picture file through the texture cache (a stand-in when missing).
    static Sprite* create(const std::string& file);
    /// A frame of a loaded atlas (a stand-in, logged once, when unknown).
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* tex);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    /// Unknown names keep the current picture and are logged once.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    void setTexture(const std::string& file);
    void setTexture(Texture2D* tex);
    Texture2D* getTexture() const;

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// Shows a sub-rectangle of the frame, in the frame's upright pixels from its top-left
    /// (progress bars, texture scrolling).
    void setTextureSubRect(const Rect& r);
    void clearTextureSubRect() { hasSubRect_ = false; }

    void draw(const Affine& transform) override;
    /// The quad this sprite would draw, in world design points (tests).
    Quad buildQuad(const Affine& transform) const;

protected:
    SpriteFrame* frame_ = nullptr;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    bool hasSubRect_ = false;
    Rect subRect_;
};

/// The stand-in frame for a missing picture or frame name (logged once).
SpriteFrame* placeholderFrame(const std::string& name);

} // namespace eng
