/*
 * Shows text with a bitmap font, or with an ordinary text label when no font could be loaded.
 * Setters that change text, font, alignment or spacing end in updateLayout, which places the
 * glyphs line by line, sets the content size and stores the result in glyphs_. draw only turns
 * those placed rectangles into textured quads, one batch per font page. The label retains its
 * font, so purging the font cache does not disturb it.
 */
#include "engine/ui/LabelBMFont.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/ui/BMFont.h"
#include "engine/ui/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {
// Pads to at least four digits: 0x41 gives 0041 and 0x1F600 gives 1F600.
std::string hex(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", unsigned(code));
    return buf;
}
} // namespace

LabelBMFont* LabelBMFont::create() { return createWithInit<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, TextHAlignment align) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fntFile, align)) {
        // Deleted directly, because the object is not in the autorelease pool yet.
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LabelBMFont::LabelBMFont() = default;

LabelBMFont::~LabelBMFont() {
    if (font_) font_->release();
    if (fallback_) fallback_->release();
}

bool LabelBMFont::init() {
    anchor_ = {0.5f, 0.5f};
    updateLayout();
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, TextHAlignment align) {
    anchor_ = {0.5f, 0.5f};
    text_ = text;
    align_ = align;
    // Comes last because it runs the layout, which reads the text and alignment set above.
    setFntFile(fntFile);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    BMFont* f = fntFile.empty() ? nullptr : BMFont::load(fntFile);
    if (fntFile.empty()) logOnce("fnt:<none>", "bitmap-font label without a font file: drawn with the fallback face");
    // Retained before the old font is released, since both may be the same object. A failed load
    // leaves null, which selects the fallback.
    if (f) f->retain();
    if (font_) font_->release();
    font_ = f;
    updateLayout();
}

void LabelBMFont::setAlignment(TextHAlignment a) {
    align_ = a;
    updateLayout();
}

void LabelBMFont::setLetterSpacing(float s) {
    // A NaN or an infinity would spread through each later pen position and into the content size.
    spacing_ = std::isfinite(s) ? s : 0;
    updateLayout();
}

void LabelBMFont::updateFallback() {
    if (!fallback_) {
        fallback_ = LabelTTF::create();
        fallback_->retain();
        // With its anchor at the corner the fallback fills exactly this label's box, whose size is
        // copied from it below.
        fallback_->setAnchorPoint({0, 0});
        fallback_->setFontSize(24);
    }
    fallback_->setHorizontalAlignment(align_);
    fallback_->setString(text_);
    lines_ = fallback_->getLineCount();
    Node::setContentSize(fallback_->getContentSize());
}

void LabelBMFont::updateLayout() {
    // Done before the fallback branch, so no glyphs of a former font remain.
    glyphs_.clear();
    if (!font_) {
        updateFallback();
        return;
    }
    if (fallback_) {
        fallback_->release();
        fallback_ = nullptr;
    }
    const BMFontData& d = font_->data();
    // Scratch kept between layouts (main thread only): a label changing its text every frame,
    // like the HUD's coins, allocates nothing once warm.
    static std::vector<uint32_t> codes;
    decodeUtf8(text_, codes);

    // First pass: pen positions per line, y measured down from the line top.
    struct LineInfo {
        size_t first, count;
        float width;
    };
    static std::vector<LineInfo> lines;
    lines.clear();
    std::vector<PlacedGlyph>& placed = glyphs_;
    // first is an index rather than a pointer, because placed may move its storage as it grows.
    LineInfo cur{0, 0, 0};
    float pen = 0;
    uint32_t prev = 0;
    bool any = false;
    auto closeLine = [&] {
        cur.count = placed.size() - cur.first;
        // The line ends at the pen without the spacing added after its last glyph.
        cur.width = std::max(0.0f, any ? pen - spacing_ : 0.0f);
        // A glyph can reach past its own advance, so the width grows to the farthest right edge.
        // This works because the rectangles still start from the line's own zero.
        for (size_t i = cur.first; i < placed.size(); ++i)
            cur.width = std::max(cur.width, placed[i].rect.getMaxX());
        lines.push_back(cur);
        cur = {placed.size(), 0, 0};
        pen = 0;
        prev = 0;
        any = false;
    };
    for (uint32_t code : codes) {
        if (code == '\n') {
            closeLine();
            continue;
        }
        // Skipped, so Windows line ends break a line once and do not ask for a glyph.
        if (code == '\r') continue;
        const BMFontGlyph* g = d.glyph(code);
        if (!g) {
            logOnce("fntglyph:" + fntFile_ + ":" + std::to_string(code),
                    "bitmap font " + fntFile_ + " has no glyph for U+" + hex(code));
            // The question mark takes the missing glyph's place, for kerning and drawing too, as
            // its own id is stored below. If it is missing as well, the character vanishes without
            // moving the pen.
            g = d.glyph('?');
            if (!g) continue;
        }
        // prev is 0 at the start of a line, so no kerning reaches across a line break.
        if (prev) pen += float(d.kerning(prev, g->id));
        PlacedGlyph pg;
        pg.code = g->id;
        pg.page = g->page;
        pg.line = int(lines.size());
        // Stored y down from the line top for now.
        pg.rect = Rect(pen + float(g->xoffset), float(g->yoffset), float(g->width), float(g->height));
        placed.push_back(pg);
        pen += float(g->xadvance) + spacing_;
        prev = g->id;
        any = true;
    }
    // The last line has no newline to close it. Empty text therefore counts as one line, with no
    // width but a full line's height.
    closeLine();

    float width = 0;
    for (const LineInfo& l : lines) width = std::max(width, l.width);
    const float lh = float(d.lineHeight);
    const float height = lh * float(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        float shift = 0;
        // Rounded so that centring does not put glyphs half a unit off, which would blur them.
        if (align_ == TextHAlignment::Center) shift = std::round((width - lines[li].width) / 2);
        else if (align_ == TextHAlignment::Right) shift = width - lines[li].width;
        // Turns y to point up from the label's bottom. With two lines of height 30 the first
        // line's top is 60; a glyph with yoffset 5 and height 20 then spans 35 to 55.
        const float lineTop = height - lh * float(li);
        for (size_t i = lines[li].first; i < lines[li].first + lines[li].count; ++i) {
            Rect& r = placed[i].rect;
            const float top = lineTop - r.origin.y;
            r = Rect(r.origin.x + shift, top - r.size.height, r.size.width, r.size.height);
        }
    }
    lines_ = int(lines.size());
    Node::setContentSize(Size(width, height));
}

void LabelBMFont::draw(const Affine& t) {
    if (displayedOpacity_ == 0) return;
    if (!font_) {
        if (fallback_) {
            // The fallback is not a child, so colour, opacity and greyness are handed over before
            // each visit.
            fallback_->setOpacity(displayedOpacity_);
            fallback_->setColor(displayedColor_);
            fallback_->setGreyScale(isGreyScale(), false);
            fallback_->visit(t, true);
        }
        return;
    }
    const BMFontData& d = font_->data();
    const Color3B c = displayedColor_;
    const uint8_t a = displayedOpacity_;
    // One batch per page, in page order.
    for (size_t page = 0; page < d.pages.size(); ++page) {
        Texture2D* tex = font_->pageTexture(int(page));
        // Glyphs of a page without an image keep their room in the layout but are not drawn.
        if (!tex) continue;
        const float W = float(tex->getPixelsWide()), H = float(tex->getPixelsHigh());
        scratch_.clear();
        for (const PlacedGlyph& pg : glyphs_) {
            // Glyphs without area, such as a usual space, only moved the pen.
            if (size_t(pg.page) != page || pg.rect.size.width <= 0 || pg.rect.size.height <= 0) continue;
            const BMFontGlyph* g = d.glyph(pg.code);
            if (!g) continue;
            // Texture coordinates are fractions of the page size: x 64 on a page 256 wide gives
            // 0.25.
            const float u0 = float(g->x) / W, u1 = float(g->x + g->width) / W;
            const float v0 = float(g->y) / H, v1 = float(g->y + g->height) / H;
            auto vert = [&](float x, float y, float u, float v) {
                Vec2 p = t.apply({x, y});
                return Vertex{p.x, p.y, c.r, c.g, c.b, a, u, v};
            };
            const Rect& r = pg.rect;
            Quad q;
            // The font measures y down from the top of the image while the label's y points up, so
            // the bottom corners take the larger v1.
            q.bl = vert(r.getMinX(), r.getMinY(), u0, v1);
            q.br = vert(r.getMaxX(), r.getMinY(), u1, v1);
            q.tl = vert(r.getMinX(), r.getMaxY(), u0, v0);
            q.tr = vert(r.getMaxX(), r.getMaxY(), u1, v0);
            scratch_.push_back(q);
        }
        if (!scratch_.empty())
            Renderer::getInstance()->addQuads(s_visitGlobalZ, tex, BlendFunc::alpha(), shader_, scratch_.data(),
                                              int(scratch_.size()));
    }
}

} // namespace eng
