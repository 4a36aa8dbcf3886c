#pragma once
// Text widgets: `Text` draws with a vector font, `TextBMFont` with a bitmap font. Both size
// themselves to their text and centre on their position by default.
#include "engine/ui/TextTypes.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class LabelTTF;
class LabelBMFont;
} // namespace eng

namespace eng::ui {

class Text : public Widget {
public:
    static Text* create() { return createWithInit<Text>(); }
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    ~Text() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color3B& c);
    const Color3B& getTextColor() const;
    /// A fixed box (wrapping at its width); (0, 0) sizes the widget to the text.
    void setTextAreaSize(const Size& s);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment a);
    void setTextVerticalAlignment(TextVAlignment a);
    void enableOutline(const Color3B& c, float widthPx);
    void enableShadow(const Color3B& c, const Vec2& offset, uint8_t opacity = 255);
    void disableEffects();
    LabelTTF* getLabel() const { return label_; }

    void draw(const Affine& transform) override;

private:
    void sync();
    LabelTTF* label_ = nullptr;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create() { return createWithInit<TextBMFont>(); }
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    ~TextBMFont() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const;
    void setAlignment(TextHAlignment a);
    void setLetterSpacing(float s);
    float getLetterSpacing() const;
    void setAdditionalKerning(float k) { setLetterSpacing(k); }
    LabelBMFont* getLabel() const { return label_; }

    void draw(const Affine& transform) override;

private:
    void sync();
    LabelBMFont* label_ = nullptr;
};

} // namespace eng::ui
