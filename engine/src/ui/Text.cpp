/*
 * Wraps two label classes as widgets, Text around a LabelTTF and TextBMFont around a LabelBMFont.
 * The label is not added as a child, so the widget forwards settings to it, copies its size
 * through sync() and visits it by hand in draw(). Getters read from the label, so there is no
 * second copy here to keep in step. Setters and getters use label_ unchecked and therefore need
 * init() to have run.
 */
#include "engine/ui/Text.h"

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LabelTTF.h"

namespace eng::ui {

// ---- Text ----

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontFile);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

Text::~Text() {
    if (label_) label_->release();
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = LabelTTF::create();
    // Without a parent to hold the label, this reference keeps it alive; the destructor releases
    // it.
    label_->retain();
    // Puts the label's lower-left corner at the widget's origin, so that the size taken over by
    // sync() lines up with the text.
    label_->setAnchorPoint({0, 0});
    sync();
    return true;
}

// Has to follow a change that can alter the label's size, or the widget keeps its old box. A size
// set on the widget directly lasts only until the next sync().
void Text::sync() { Widget::setContentSize(label_->getContentSize()); }

void Text::setString(const std::string& text) {
    label_->setString(text);
    sync();
}
const std::string& Text::getString() const { return label_->getString(); }
void Text::setFontName(const std::string& fontFile) {
    label_->setFontFile(fontFile);
    sync();
}
const std::string& Text::getFontName() const { return label_->getFontFile(); }
void Text::setFontSize(float size) {
    label_->setFontSize(size);
    sync();
}
float Text::getFontSize() const { return label_->getFontSize(); }
void Text::setTextColor(const Color3B& c) { label_->setTextColor(c); }
const Color3B& Text::getTextColor() const { return label_->getTextColor(); }
void Text::setTextAreaSize(const Size& s) {
    label_->setDimensions(s);
    sync();
}
const Size& Text::getTextAreaSize() const { return label_->getDimensions(); }
// Neither alignment setter calls sync(), so the widget's size stays as it was.
void Text::setTextHorizontalAlignment(TextHAlignment a) { label_->setHorizontalAlignment(a); }
void Text::setTextVerticalAlignment(TextVAlignment a) { label_->setVerticalAlignment(a); }
void Text::enableOutline(const Color3B& c, float widthPx) {
    label_->enableOutline(c, widthPx);
    sync();
}
void Text::enableShadow(const Color3B& c, const Vec2& offset, uint8_t opacity) {
    label_->enableShadow(c, offset, opacity);
    sync();
}
void Text::disableEffects() {
    label_->disableEffects();
    sync();
}

void Text::draw(const Affine& t) {
    // The label has no parent to inherit from, so the displayed opacity, colour and grey state are
    // handed over before each visit.
    label_->setOpacity(displayedOpacity_);
    label_->setColor(displayedColor_);
    label_->setGreyScale(isGreyScale(), false);
    label_->visit(t, true);
}

// ---- TextBMFont ----

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    // Text and font go in together, whereas Text::create() sets font, size and string in turn and
    // syncs after each.
    t->label_->initWithString(text, fntFile, TextHAlignment::Left);
    t->label_->setAnchorPoint({0, 0});
    t->sync();
    return t;
}

TextBMFont::~TextBMFont() {
    if (label_) label_->release();
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    // The reference that comes with new is the one the destructor releases, so retain() is not
    // called as it is in Text::init().
    label_ = new LabelBMFont();
    label_->init();
    label_->setAnchorPoint({0, 0});
    sync();
    return true;
}

void TextBMFont::sync() { Widget::setContentSize(label_->getContentSize()); }

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    sync();
}
const std::string& TextBMFont::getString() const { return label_->getString(); }
void TextBMFont::setFntFile(const std::string& fntFile) {
    label_->setFntFile(fntFile);
    sync();
}
const std::string& TextBMFont::getFntFile() const { return label_->getFntFile(); }
void TextBMFont::setAlignment(TextHAlignment a) {
    label_->setAlignment(a);
    // Unlike the alignment setters of Text, this one takes the label's size over again.
    sync();
}
void TextBMFont::setLetterSpacing(float s) {
    label_->setLetterSpacing(s);
    sync();
}
float TextBMFont::getLetterSpacing() const { return label_->getLetterSpacing(); }

void TextBMFont::draw(const Affine& t) {
    // The same hand-over as in Text::draw(), which must come before visit() for this frame to show
    // the current values.
    label_->setOpacity(displayedOpacity_);
    label_->setColor(displayedColor_);
    label_->setGreyScale(isGreyScale(), false);
    label_->visit(t, true);
}

} // namespace eng::ui
