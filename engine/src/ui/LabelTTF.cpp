#include "engine/ui/LabelTTF.h"

#include "engine/Director.h"
#include "engine/RenderDevice.h"
#include "engine/Texture2D.h"
#include "TextPages.h"

#include <algorithm>
#include <cmath>

namespace eng {

LabelTTF* LabelTTF::create() { return createWithInit<LabelTTF>(); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize,
                           const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    LabelTTF* l = create();
    l->building_ = true;
    l->setString(text);
    l->setFontFile(fontFile);
    l->setFontSize(fontSize);
    l->setDimensions(dimensions);
    l->setHorizontalAlignment(h);
    l->setVerticalAlignment(v);
    l->building_ = false;
    l->refresh();
    return l;
}

LabelTTF::~LabelTTF() { dropPicture(); }

void LabelTTF::dropPicture() {
    // The slot first: a lent page is known by its texture, which this may be the last to hold.
    TextPages::instance().release(slot_);
    if (texture_) texture_->release();
    texture_ = nullptr;
    pictureW_ = pictureH_ = 0;
    u0_ = v0_ = 0;
    u1_ = v1_ = 1;
}

bool LabelTTF::init() {
    anchor_ = {0.5f, 0.5f};
    refresh();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_ && texture_) return;
    text_ = text;
    refresh();
}

void LabelTTF::setFontFile(const std::string& file) {
    style_.fontFile = file;
    refresh();
}

void LabelTTF::setFontSize(float size) {
    style_.fontSize = size;
    refresh();
}

void LabelTTF::setTextColor(const Color3B& c) {
    style_.color = c;
    refresh();
}

void LabelTTF::setDimensions(const Size& d) {
    style_.dimensions = d;
    refresh();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    style_.hAlign = a;
    refresh();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    style_.vAlign = a;
    refresh();
}

void LabelTTF::enableOutline(const Color3B& c, float widthPx) {
    style_.outlineColor = c;
    style_.outlineWidth = widthPx;
    refresh();
}

void LabelTTF::enableShadow(const Color3B& c, const Vec2& offset, uint8_t opacity) {
    style_.shadow = true;
    style_.shadowColor = c;
    style_.shadowOffset = offset;
    style_.shadowOpacity = opacity;
    refresh();
}

void LabelTTF::disableEffects() {
    style_.outlineWidth = 0;
    style_.shadow = false;
    refresh();
}

float LabelTTF::rasterScaleFor(float pixelsPerPoint) {
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0) return 1.0f;
    const float p = std::clamp(pixelsPerPoint, 0.125f, 4.0f);
    if (p <= 1.0f) return std::ceil(p * 8.0f - 1e-3f) / 8.0f;
    return std::ceil(p * 4.0f - 1e-3f) / 4.0f;
}

void LabelTTF::refresh() {
    if (building_) return;
    // A new text or style starts at the window's scale; drawing corrects it for the label's own
    // scale in the world.
    float windowScale = 1.0f;
    if (directorExists()) windowScale = Director::getInstance()->getFrameScale();
    const float base = rasterScaleFor(windowScale);
    // Keeps the scale of a label shown enlarged, so that a new text is rasterised once.
    rasterize(std::clamp(rasterScale_, base, base * 2));
}

void LabelTTF::rasterize(float scale) {
    // A device that draws nothing takes the label's size without its pixels.
    const RenderDevice* device = currentDevice();
    TextRasterResult r = rasterizeText(text_, style_, scale, !device || device->wantsPixels());
    rasterScale_ = scale;
    usedFallback_ = r.usedFallback;
    lines_ = r.lines;
    dropPicture();
    if (r.image.valid() || r.image.sizeOnly()) {
        if (TextPages::instance().place(r.image, slot_)) {
            texture_ = slot_.page;
            const float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
            u0_ = float(slot_.x) / w, u1_ = float(slot_.x + slot_.w) / w;
            v0_ = float(slot_.y) / h, v1_ = float(slot_.y + slot_.h) / h;
        } else {
            texture_ = Texture2D::createWithImage(r.image);
            if (texture_) texture_->setAntiAlias(true);
        }
        if (texture_) {
            texture_->retain();
            pictureW_ = r.image.width;
            pictureH_ = r.image.height;
        }
    }
    Node::setContentSize(r.size);
}

Quad LabelTTF::buildQuad(const Affine& t) const {
    Quad q{};
    const float w = contentSize_.width, h = contentSize_.height;
    const Color3B c = displayedColor_;
    const uint8_t a = displayedOpacity_;
    auto vert = [&](float x, float y, float u, float v) {
        Vec2 p = t.apply({x, y});
        return Vertex{p.x, p.y, c.r, c.g, c.b, a, u, v};
    };
    // Image rows run top first, so v0 is the top edge.
    q.bl = vert(0, 0, u0_, v1_);
    q.br = vert(w, 0, u1_, v1_);
    q.tl = vert(0, h, u0_, v0_);
    q.tr = vert(w, h, u1_, v0_);
    return q;
}

void LabelTTF::draw(const Affine& t) {
    if (!texture_ || displayedOpacity_ == 0) return;
    // Pixels per point as shown: the window's scale times the label's own in the world.
    const float nodeScale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    const float want = rasterScaleFor(Director::getInstance()->getFrameScale() * nodeScale);
    // Sharper when shown larger; a smaller picture only once it is far too large to keep.
    if (want > rasterScale_ || want * 2 <= rasterScale_) rasterize(want);
    if (!texture_) return;
    Quad q = buildQuad(t);
    Renderer::getInstance()->addQuads(s_visitGlobalZ, texture_, BlendFunc::alpha(), shader_, &q, 1);
}

} // namespace eng
