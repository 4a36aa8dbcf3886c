#pragma once
// A text drawn with a bitmap font: one quad per glyph, batched by page. The node's content size
// is the laid-out text; its bottom-left corner is the bottom of the last line.
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/ui/TextTypes.h"

#include <string>
#include <vector>

namespace eng {

class BMFont;
class LabelTTF;

class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    /// A missing or unreadable font is logged once; the text is then drawn with the engine's
    /// fallback vector font so that it still shows.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               TextHAlignment align = TextHAlignment::Left);
    LabelBMFont();
    ~LabelBMFont() override;
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fntFile, TextHAlignment align);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    /// How lines sit against each other inside the label's width.
    void setAlignment(TextHAlignment a);
    TextHAlignment getAlignment() const { return align_; }
    /// Points added after every glyph but the last of a line (negative tightens the text).
    void setLetterSpacing(float s);
    float getLetterSpacing() const { return spacing_; }
    /// The same spacing under the name the result screens use ("extra kerning").
    void setAdditionalKerning(float k) { setLetterSpacing(k); }
    float getAdditionalKerning() const { return spacing_; }
    /// Whether the bitmap font loaded (false: the fallback face draws the text).
    bool hasFont() const { return font_ != nullptr; }

    /// One glyph as placed in the label's own space (bottom-left origin, y up).
    struct PlacedGlyph {
        uint32_t code;
        Rect rect;
        int page;
        int line;
    };
    /// The glyphs after layout, in text order (tests, hit boxes).
    const std::vector<PlacedGlyph>& getPlacedGlyphs() const { return glyphs_; }
    int getLineCount() const { return lines_; }

    void draw(const Affine& transform) override;

private:
    void updateLayout();
    void updateFallback();

    std::string text_;
    std::string fntFile_;
    TextHAlignment align_ = TextHAlignment::Left;
    float spacing_ = 0;
    BMFont* font_ = nullptr;
    LabelTTF* fallback_ = nullptr;
    int lines_ = 0;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Quad> scratch_;
};

} // namespace eng
