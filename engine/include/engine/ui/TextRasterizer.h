#pragma once
// Vector-font text turned into a picture (FreeType). Used by LabelTTF once per text change.
#include "engine/Texture2D.h"
#include "engine/Types.h"
#include "engine/ui/TextTypes.h"

#include <string>

namespace eng {

struct TextStyle {
    /// A .ttf / .otf asset name or absolute path; empty or unreadable: the fallback face.
    std::string fontFile;
    float fontSize = 24;
    Color3B color{255, 255, 255};
    /// A fixed box; width 0 means no wrapping, height 0 fits the text.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    /// Outline width in design points (0: none).
    float outlineWidth = 0;
    Color3B outlineColor{0, 0, 0};
    bool shadow = false;
    Vec2 shadowOffset{2, -2}; // design points, y up
    Color3B shadowColor{0, 0, 0};
    uint8_t shadowOpacity = 255;
};

struct TextRasterResult {
    /// RGBA, rows top first, straight alpha; empty when there is nothing to draw.
    Image image;
    /// Size of the picture in design points (the label's content size), the same at every scale.
    Size size;
    /// Pixels per design point of `image` (below the one asked for when the texture limit cut it).
    float scale = 1;
    int lines = 0;
    /// Whether the requested font could not be used and the fallback face drew the text.
    bool usedFallback = false;
    /// Left edge of each line's first glyph pen position, in points from the picture's left.
    std::vector<float> lineStarts;
    std::vector<float> lineWidths;
};

/// Where a label's picture lies on a shared text page (see LabelTTF).
struct TextSlot {
    Texture2D* page = nullptr;      ///< null: on no page
    int x = 0, y = 0, w = 0, h = 0; ///< the picture's pixels, from the page's top-left
};

/// Lays out and draws `text` (UTF-8, '\n' breaks lines). A missing font is logged once and the
/// fallback face (DejaVu Sans) is used; with no face at all the result is empty but sized.
/// The layout is made at the design size; the picture has `scale` pixels per point, with the
/// glyphs rendered at that size (sharp in a window larger than the design space).
/// `pixels` false lays the text out (sizes, lines) without drawing it: the picture then has a
/// size and no pixels, which is all a device that draws nothing takes.
TextRasterResult rasterizeText(const std::string& text, const TextStyle& style, float scale = 1.0f,
                               bool pixels = true);

/// The face used when a label's own font cannot be read.
const std::string& fallbackFontPath();

} // namespace eng
