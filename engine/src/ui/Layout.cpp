/*
 * Draws a widget's background: a flat colour with a nine-slice image over it, where the setters
 * only record what is wanted and draw paints whatever is set, tinted and faded by the node's
 * displayed colour and opacity.
 */
#include "engine/ui/Layout.h"

#include "NineSlice.h"

namespace eng::ui {

Layout::Layout() = default;
Layout::~Layout() = default;

bool Layout::init() {
    if (!Widget::init()) return false;
    anchor_ = {0, 0};
    return true;
}

void Layout::setBackGroundColor(const Color3B& c) {
    hasBgColor_ = true;
    bgColor_ = c;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    if (!bgImage_) bgImage_ = std::make_unique<NineSlice>();
    bgImage_->load(name, type);
}

void Layout::setBackGroundImageCapInsets(float left, float top, float right, float bottom) {
    // Insets may arrive before an image, so whichever of the two setters runs first creates the
    // NineSlice.
    if (!bgImage_) bgImage_ = std::make_unique<NineSlice>();
    bgImage_->setCapInsets(left, top, right, bottom);
}

// Drops the cap insets as well, since they are held by the NineSlice.
void Layout::removeBackGroundImage() { bgImage_.reset(); }

void Layout::draw(const Affine& t) {
    const Size& s = contentSize_;
    if (hasBgColor_ && s.width > 0 && s.height > 0) {
        // Two opacities of 0 to 255 are multiplied and rescaled: 128 and 128 give 16384 / 255 =
        // 64. Very small products truncate to 0, and the fill is then skipped.
        const uint8_t a = uint8_t(unsigned(bgOpacity_) * displayedOpacity_ / 255);
        if (a > 0) {
            const Color3B d = displayedColor_;
            const Color3B c{uint8_t(bgColor_.r * d.r / 255), uint8_t(bgColor_.g * d.g / 255),
                            uint8_t(bgColor_.b * d.b / 255)};
            auto vert = [&](float x, float y) {
                Vec2 p = t.apply({x, y});
                return Vertex{p.x, p.y, c.r, c.g, c.b, a, 0, 0};
            };
            Quad q{vert(0, 0), vert(s.width, 0), vert(0, s.height), vert(s.width, s.height)};
            Renderer::getInstance()->addQuads(s_visitGlobalZ, nullptr, BlendFunc::alpha(), shader_, &q, 1);
        }
    }
    if (bgImage_) bgImage_->draw(t, s, true, displayedColor_, displayedOpacity_, shader_);
}

} // namespace eng::ui
