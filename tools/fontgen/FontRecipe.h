#pragma once
// A bitmap font recipe (assets/fonts/*.font): which face, size and characters to bake, and the
// look (gradient fill, outline, drop shadow, extra advance). Grammar in assets/fonts/README.md.
#include <cstdint>
#include <map>
#include <string>

namespace fgen {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

struct FontRecipe {
    std::string face;          ///< file name of the TrueType face, looked up in the font folder
    int size = 32;             ///< pixel size of the em
    std::u32string chars;      ///< the characters to bake, in the order given
    Rgba fillTop, fillBottom;  ///< vertical gradient over the cap height
    double outline = 0.0;      ///< outline width in pixels (0: none)
    Rgba outlineColor{0, 0, 0, 1};
    double shadowX = 0.0, shadowY = 0.0; ///< drop shadow offset in pixels (y down)
    Rgba shadowColor{0, 0, 0, 0};
    int padding = 1;           ///< empty pixels around each glyph picture
    int spacing = 2;           ///< pixels between pictures on the page
    int extraAdvance = 0;      ///< added to every advance (room that labels can take back with negative spacing)
    /// Characters drawn as a run of other characters of the face: one code stands for a
    /// picture such as "10" that a format string puts in one place.
    std::map<char32_t, std::u32string> drawAs;
};

/// Parses a recipe; false with `error` ("line N: ...") on a fault.
bool parseFontRecipe(const std::string& text, FontRecipe& out, std::string& error);

} // namespace fgen
