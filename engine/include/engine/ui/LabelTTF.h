#pragma once
// A text drawn with a vector font: rasterised into a picture whenever the text or its style
// changes, drawn as one quad. The picture lies on a text page shared with other labels (so
// labels batch), or in a texture of its own when too large for one. The content size is the picture's size in design points (text
// box plus outline and shadow margins) and does not depend on how large the label is shown;
// the texture is rasterised again when the label is shown at a clearly different pixel scale
// (a larger window, a scaled parent), so text stays sharp at any window size.
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/ui/TextRasterizer.h"

#include <string>

namespace eng {

class Texture2D;

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions = Size(), TextHAlignment h = TextHAlignment::Left,
                            TextVAlignment v = TextVAlignment::Top);
    ~LabelTTF() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& file);
    const std::string& getFontFile() const { return style_.fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    /// The colour the glyphs are drawn in (the node colour tints on top of it).
    void setTextColor(const Color3B& c);
    const Color3B& getTextColor() const { return style_.color; }
    /// A fixed box: width > 0 wraps lines, height > 0 fixes the height; (0, 0) fits the text.
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    void enableOutline(const Color3B& c, float widthPx);
    void enableShadow(const Color3B& c, const Vec2& offset, uint8_t opacity = 255);
    void disableEffects();
    const TextStyle& getStyle() const { return style_; }

    /// Whether the label's own font failed and the fallback face drew it.
    bool usesFallbackFont() const { return usedFallback_; }
    int getLineCount() const { return lines_; }
    /// The texture the picture is drawn from (a shared text page or its own; null for an empty
    /// text).
    Texture2D* getTexture() const { return texture_; }
    /// The picture's size in pixels (its part of the texture).
    int getPicturePixelsWide() const { return pictureW_; }
    int getPicturePixelsHigh() const { return pictureH_; }
    /// Pixels per design point of the current picture.
    float getRasterScale() const { return rasterScale_; }
    /// The raster scale a label shown at `pixelsPerPoint` uses: rounded up to eighths below one
    /// and quarters above it, up to 4, so that an animation's small steps keep the picture.
    static float rasterScaleFor(float pixelsPerPoint);

    void draw(const Affine& transform) override;
    Quad buildQuad(const Affine& transform) const;

private:
    /// Rasterises now unless construction is still setting the style up.
    void refresh();
    void rasterize(float scale);
    void dropPicture();

    std::string text_;
    TextStyle style_;
    Texture2D* texture_ = nullptr; ///< retained
    TextSlot slot_;                 ///< the picture's place when on a text page
    int pictureW_ = 0, pictureH_ = 0;
    float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1; ///< the picture's part of the texture
    bool usedFallback_ = false;
    int lines_ = 0;
    bool building_ = false;
    float rasterScale_ = 0; ///< 0 until the first picture
};

} // namespace eng
