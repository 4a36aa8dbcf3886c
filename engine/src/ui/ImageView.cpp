/*
 * Shows one picture as a widget, at its natural size until setContentSize fixes another and turns
 * nine-slice drawing on. Loading, slicing and drawing are passed on to the NineSlice it owns.
 */
#include "engine/ui/ImageView.h"

#include "NineSlice.h"

namespace eng::ui {

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

ImageView::ImageView() : picture_(std::make_unique<NineSlice>()) {}
ImageView::~ImageView() = default;

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    picture_->load(name, type);
    // The base call leaves the custom flag alone, so a later picture can still change the size.
    if (!customSize_) Widget::setContentSize(picture_->naturalSize());
}

const std::string& ImageView::getTextureName() const { return picture_->name(); }

// From here on loading another texture keeps this size and stretches the picture to it.
void ImageView::setContentSize(const Size& s) {
    customSize_ = true;
    scale9_ = true;
    Widget::setContentSize(s);
}

void ImageView::setCapInsets(float left, float top, float right, float bottom) {
    picture_->setCapInsets(left, top, right, bottom);
}

std::vector<Quad> ImageView::buildQuads(const Affine& t) const {
    std::vector<Quad> out;
    picture_->buildQuads(t, contentSize_, scale9_, displayedColor_, displayedOpacity_, flipX_, flipY_, out);
    return out;
}

void ImageView::draw(const Affine& t) {
    picture_->draw(t, contentSize_, scale9_, displayedColor_, displayedOpacity_, shader_, flipX_, flipY_);
}

} // namespace eng::ui
