#pragma once
// A picture widget. With a size set it draws nine-slice to that size; otherwise it has the
// picture's own size. Takes no touches unless touch is enabled.
#include "engine/Renderer.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::ui {

class NineSlice;

class ImageView : public Widget {
public:
    static ImageView* create() { return createWithInit<ImageView>(); }
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    ImageView();
    ~ImageView() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getTextureName() const;
    void setContentSize(const Size& s) override;
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(float left, float top, float right, float bottom);
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    std::vector<Quad> buildQuads(const Affine& t) const;
    void draw(const Affine& transform) override;

private:
    std::unique_ptr<NineSlice> picture_;
    bool customSize_ = false;
    bool scale9_ = false;
    bool flipX_ = false, flipY_ = false;
};

} // namespace eng::ui
