#pragma once
// A box that groups widgets, with an optional solid or picture background. Its anchor is the
// bottom-left corner; it takes no touches unless touch is enabled on it.
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

class NineSlice;

class Layout : public Widget {
public:
    static Layout* create() { return createWithInit<Layout>(); }
    Layout();
    ~Layout() override;
    bool init() override;

    void setBackGroundColor(const Color3B& c);
    void setBackGroundColorOpacity(uint8_t o) { bgOpacity_ = o; }
    /// No solid fill (the default).
    void clearBackGroundColor() { hasBgColor_ = false; }
    bool hasBackGroundColor() const { return hasBgColor_; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    /// A picture stretched (nine-slice) over the whole box.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void setBackGroundImageCapInsets(float left, float top, float right, float bottom);
    void removeBackGroundImage();

    /// Whether children outside the box are cut off (page views do; plain panels do not).
    virtual bool isClippingEnabled() const { return false; }

    void draw(const Affine& transform) override;

protected:
    bool hasBgColor_ = false;
    Color3B bgColor_{0, 0, 0};
    uint8_t bgOpacity_ = 255;
    std::unique_ptr<NineSlice> bgImage_;
};

} // namespace eng::ui
