/*
 * Draws a push button from up to three pictures, for the normal, pressed and disabled states, with
 * an optional title on top. Loading a picture also records whether it has a frame, and
 * shownPicture combines that with the enabled and highlighted flags to pick the one that both
 * buildQuads and draw use. The size follows the normal picture until setContentSize fixes it. The
 * title is made on first use, centred again on size changes and drawn by hand after the picture.
 */
#include "engine/ui/Button.h"

#include "NineSlice.h"
#include "engine/ui/LabelTTF.h"

namespace eng::ui {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

// All three slots exist from the start, so the other methods use them without null tests, loaded
// or not.
Button::Button()
    : normal_(std::make_unique<NineSlice>()), pressed_(std::make_unique<NineSlice>()),
      disabled_(std::make_unique<NineSlice>()) {}

Button::~Button() {
    if (title_) title_->release();
}

bool Button::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    updateListener();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_->load(name, type);
    updateNaturalSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressed_->load(name, type);
    // Stays false when no frame came of the load, and shownPicture then falls back to the normal
    // picture.
    hasPressed_ = pressed_->frame() != nullptr;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_->load(name, type);
    hasDisabled_ = disabled_->frame() != nullptr;
}

const std::string& Button::getNormalTextureName() const { return normal_->name(); }

void Button::updateNaturalSize() {
    // Calls the base class on purpose: the button's own setContentSize would mark the size as
    // custom and switch nine-slice drawing on.
    if (!customSize_) Widget::setContentSize(normal_->naturalSize());
    if (title_) title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

// A size set by hand outlasts later texture loads and stretches the picture as a nine-slice.
void Button::setContentSize(const Size& s) {
    customSize_ = true;
    scale9_ = true;
    Widget::setContentSize(s);
    if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

// Undoes setContentSize, going back to the normal picture's size. Passing false changes nothing.
void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (!ignore) return;
    customSize_ = false;
    scale9_ = false;
    updateNaturalSize();
}

void Button::setScale9Enabled(bool on) { scale9_ = on; }

void Button::setCapInsets(float left, float top, float right, float bottom) {
    normal_->setCapInsets(left, top, right, bottom);
    pressed_->setCapInsets(left, top, right, bottom);
    disabled_->setCapInsets(left, top, right, bottom);
}

// The title is not added as a child, so the button holds its own reference, released in the
// destructor, and must place and draw it itself.
LabelTTF* Button::ensureTitle() {
    if (!title_) {
        title_ = LabelTTF::create();
        title_->retain();
        title_->setHorizontalAlignment(TextHAlignment::Center);
        title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    }
    return title_;
}

void Button::setTitleText(const std::string& text) { ensureTitle()->setString(text); }
// Reads without ensureTitle, so asking for the text creates no label.
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }
void Button::setTitleFontName(const std::string& fontFile) { ensureTitle()->setFontFile(fontFile); }
void Button::setTitleFontSize(float size) { ensureTitle()->setFontSize(size); }
void Button::setTitleColor(const Color3B& c) { ensureTitle()->setTextColor(c); }

// Returns 0 for normal, 1 for pressed and 2 for disabled. Enabled is tested first, so a disabled
// button never shows as pressed.
int Button::shownPicture() const {
    if (!enabled_) return hasDisabled_ ? 2 : 0;
    if (highlighted_ && hasPressed_) return 1;
    return 0;
}

// Grey stands in for a disabled picture that was not loaded.
bool Button::isDrawnGreyForDisabled() const { return !enabled_ && !hasDisabled_; }

NineSlice* Button::pictureShown() const {
    switch (shownPicture()) {
    case 1: return pressed_.get();
    case 2: return disabled_.get();
    default: return normal_.get();
    }
}

std::vector<Quad> Button::buildQuads(const Affine& t) const {
    std::vector<Quad> out;
    pictureShown()->buildQuads(t, contentSize_, scale9_, displayedColor_, displayedOpacity_, flipX_, flipY_, out);
    return out;
}

void Button::draw(const Affine& t) {
    const ShaderKind shader = isDrawnGreyForDisabled() ? ShaderKind::Grey : shader_;
    pictureShown()->draw(t, contentSize_, scale9_, displayedColor_, displayedOpacity_, shader, flipX_, flipY_);
    if (title_ && !title_->getString().empty()) {
        // Not being a child, the title gets opacity and greyness from here on each draw, before it
        // is visited with the button's transform.
        title_->setOpacity(displayedOpacity_);
        title_->setGreyScale(shader == ShaderKind::Grey, false);
        title_->visit(t, true);
    }
}

} // namespace eng::ui
