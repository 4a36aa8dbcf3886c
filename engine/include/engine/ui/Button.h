#pragma once
// A button with three pictures: normal, pressed (while a finger holds it inside) and disabled.
// Given a size (setContentSize), the pictures are drawn nine-slice to that size; otherwise the
// button is as large as its normal picture. A disabled button takes no touches and shows its
// disabled picture, or its normal picture in grey when it has none.
#include "engine/Renderer.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class LabelTTF;
}

namespace eng::ui {

class NineSlice;

class Button : public Widget {
public:
    static Button* create() { return createWithInit<Button>(); }
    /// Empty pressed / disabled names fall back as described above.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);
    Button();
    ~Button() override;
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getNormalTextureName() const;

    /// Fixes the button's size; the pictures are then drawn nine-slice.
    void setContentSize(const Size& s) override;
    /// Back to the normal picture's own size.
    void ignoreContentAdaptWithSize(bool ignore);
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(float left, float top, float right, float bottom);

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Optional title, in a vector font, centred on the button.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& c);
    LabelTTF* getTitleLabel() const { return title_; }

    /// Which picture the button shows now: 0 normal, 1 pressed, 2 disabled.
    int shownPicture() const;
    /// Whether the normal picture is drawn grey for want of a disabled one.
    bool isDrawnGreyForDisabled() const;
    /// The quads the button would draw (tests).
    std::vector<Quad> buildQuads(const Affine& t) const;

    void draw(const Affine& transform) override;

protected:
    void onPressStateChanged() override {}
    void updateNaturalSize();
    NineSlice* pictureShown() const;
    LabelTTF* ensureTitle();

    std::unique_ptr<NineSlice> normal_, pressed_, disabled_;
    bool hasPressed_ = false, hasDisabled_ = false;
    bool customSize_ = false;
    bool scale9_ = false;
    bool flipX_ = false, flipY_ = false;
    LabelTTF* title_ = nullptr;
};

} // namespace eng::ui
