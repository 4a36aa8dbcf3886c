/*
 * Turns UTF-8 text and a style into an RGBA picture with optional outline and shadow, plus
 * measurements of its lines. rasterizeText gets a Face from FaceLibrary, breaks the text with
 * layoutLines, merges the glyphs into one coverage map and colours that map in layers. Lines are
 * measured at the design size but drawn at the requested scale, so a face can change size within
 * one call. Metrics, kerning and glyph() answer for the size set last, so setPixelSize has to come
 * before them. Faces and rendered glyphs stay cached between calls, under one lock held for the
 * whole call.
 */
#include "engine/ui/TextRasterizer.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

// Limits the text box, the padded size in points and the final picture in pixels, so that a huge
// box or scale cannot ask for an unbounded buffer.
constexpr int kMaxImageSide = 4096;

/// A rendered glyph at one pixel size.
struct CachedGlyph {
    float advance = 0;
    // Offsets from the pen to the bitmap: `left` goes right from the pen, `top` goes up from the
    // baseline to the first row, which is why drawing subtracts it.
    int left = 0, top = 0;
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage; // width x rows, 8-bit
};

// Owns one FreeType face with the memory it reads. The glyph cache spans sizes, since the size is
// part of the key, so switching between design and drawing size discards nothing.
struct Face {
    std::vector<uint8_t> bytes; // FreeType reads from this memory for the face's lifetime
    FT_Face face = nullptr;
    std::unordered_map<uint64_t, CachedGlyph> glyphs; // by (pixel size << 32 | glyph index)
    unsigned pixelSize = 0;

    // The size is remembered because each call starts by asking for the design size again, often
    // the one already set.
    void setPixelSize(unsigned px) {
        if (px == pixelSize) return;
        FT_Set_Pixel_Sizes(face, 0, px);
        pixelSize = px;
    }
    /// Loads and renders a glyph once per size; labels re-rasterise often (text reveals).
    const CachedGlyph& glyph(FT_UInt index) {
        // Glyph 36 at 24 pixels is stored under (24 << 32) | 36, apart from the same glyph at 48
        // pixels.
        const uint64_t key = (uint64_t(pixelSize) << 32) | index;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        // Clearing invalidates references returned earlier, so a caller must be done with one
        // glyph before asking for the next.
        if (glyphs.size() > 8192) glyphs.clear(); // bound the memory of many sizes and scripts
        CachedGlyph g;
        // A glyph that fails to load is cached as well, with no advance and no pixels, so it is
        // not tried again until the cache is cleared.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            // FreeType gives the advance in 1/64 pixel: 832 becomes 13.
            g.advance = float(slot->advance.x) / 64.0f;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            const FT_Bitmap& bm = slot->bitmap;
            // Other bitmap formats keep their advance but get no coverage, so they leave a gap of
            // the right width.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                g.width = int(bm.width);
                g.rows = int(bm.rows);
                g.coverage.resize(size_t(g.width) * size_t(g.rows));
                // Copied row by row, because `pitch`, the distance between source rows, may be
                // larger than the width, while `coverage` is packed.
                for (int r = 0; r < g.rows; ++r)
                    std::copy_n(bm.buffer + long(r) * bm.pitch, g.width, g.coverage.begin() + long(r) * g.width);
            }
        }
        return glyphs.emplace(key, std::move(g)).first->second;
    }
    // The destructor body runs before the members are destroyed, so the face is closed while
    // `bytes` still exists.
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Keeps each font file's face until the process ends. Pointers from face() stay valid as the map
// grows, because it holds each Face through a unique_ptr.
class FaceLibrary {
public:
    static FaceLibrary& get() {
        static FaceLibrary lib;
        return lib;
    }
    /// Null when the file cannot be read or is not a font (logged once).
    Face* face(const std::string& file) {
        if (!ft_) return nullptr;
        auto it = faces_.find(file);
        // This may be a stored null: a file that failed once is neither read nor parsed again.
        if (it != faces_.end()) return it->second.get();
        std::unique_ptr<Face> f;
        std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
        if (bytes.empty()) {
            logOnce("ttf:" + file, "font " + file + ": file not found");
        } else {
            f = std::make_unique<Face>();
            f->bytes = std::move(bytes);
            if (FT_New_Memory_Face(ft_, f->bytes.data(), FT_Long(f->bytes.size()), 0, &f->face) != 0) {
                logOnce("ttf:" + file, "font " + file + ": not a font FreeType can read");
                // Left null so that ~Face does not close a face that was not opened.
                f->face = nullptr;
                f.reset();
            }
        }
        // Taken before the move, which empties `f`.
        Face* raw = f.get();
        faces_[file] = std::move(f);
        return raw;
    }
    ~FaceLibrary() {
        // Faces go first: FT_Done_FreeType also destroys the library's faces, and ~Face would then
        // close them a second time.
        faces_.clear();
        if (ft_) FT_Done_FreeType(ft_);
    }

private:
    FaceLibrary() {
        if (FT_Init_FreeType(&ft_) != 0) {
            // With a null library face() returns null for any file, and rasterizeText then returns
            // only the box size.
            ft_ = nullptr;
            logError("FreeType could not start: vector-font labels draw nothing");
        }
    }
    FT_Library ft_ = nullptr;
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

// One laid-out character, measured at the design size. `code` is kept beside the glyph index so
// that line breaking can find spaces.
struct GlyphInfo {
    uint32_t code;
    FT_UInt index;
    float advance; // pixels, kerning with the previous glyph included in `kern`
    float kern;
};

struct Line {
    std::vector<GlyphInfo> glyphs;
    float width = 0;
};


// Kerning in pixels at the face's current size, converted from 1/64 units: -128 becomes -2. A
// `prev` of 0 means the start of a line or a character the font lacks, and gives none.
float kernOf(FT_Face face, FT_UInt prev, FT_UInt cur) {
    if (!prev || !FT_HAS_KERNING(face)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(face, prev, cur, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return float(k.x) / 64.0f;
}

// Sums the line's width, moves it into `lines` and resets `cur` for the next one, since a
// moved-from vector has no guaranteed content.
void finishLine(std::vector<Line>& lines, Line& cur) {
    cur.width = 0;
    for (const GlyphInfo& g : cur.glyphs) cur.width += g.kern + g.advance;
    lines.push_back(std::move(cur));
    cur = Line{};
}

/// Breaks the text into lines: at '\n', and where a line would pass `maxWidth` (> 0), at the
/// last space, or inside a word that does not fit a line by itself.
std::vector<Line> layoutLines(Face& f, const std::vector<uint32_t>& codes, float maxWidth) {
    FT_Face face = f.face;
    std::vector<Line> lines;
    Line cur;
    // Running width of `cur`; it must equal the sum of kern and advance over its glyphs, so it is
    // recomputed after each break.
    float width = 0;
    FT_UInt prev = 0;
    for (uint32_t code : codes) {
        if (code == '\n') {
            finishLine(lines, cur);
            width = 0;
            prev = 0;
            continue;
        }
        if (code == '\r') continue;
        FT_UInt index = FT_Get_Char_Index(face, code);
        GlyphInfo g{code, index, f.glyph(index).advance, kernOf(face, prev, index)};
        // A space may hang past the limit, so it does not start a line. A glyph wider than the
        // limit still goes on an empty line, so each pass places its glyph.
        if (maxWidth > 0 && !cur.glyphs.empty() && width + g.kern + g.advance > maxWidth && code != ' ') {
            // Find the last space to break at.
            size_t cut = cur.glyphs.size();
            while (cut > 0 && cur.glyphs[cut - 1].code != ' ') --cut;
            // With 10-pixel glyphs and a limit of 45, the last letter of "aa bb" would reach 50.
            // The cut is 3: `next` takes the first "b", `cur` shrinks to "aa", and the new "b"
            // joins `next` for a width of 20. With no space, cut is 0 and the whole line is
            // finished, breaking the word.
            Line next;
            if (cut > 0) {
                next.glyphs.assign(cur.glyphs.begin() + long(cut), cur.glyphs.end());
                cur.glyphs.resize(cut - 1); // the space itself goes
            }
            while (!cur.glyphs.empty() && cur.glyphs.back().code == ' ') cur.glyphs.pop_back();
            finishLine(lines, cur);
            cur = std::move(next);
            // Its kerning referred to the space that was dropped, so it would shift the start of
            // the new line.
            if (!cur.glyphs.empty()) cur.glyphs.front().kern = 0;
            width = 0;
            for (const GlyphInfo& x : cur.glyphs) width += x.kern + x.advance;
            g.kern = cur.glyphs.empty() ? 0 : kernOf(face, cur.glyphs.back().index, index);
        }
        width += g.kern + g.advance;
        cur.glyphs.push_back(g);
        prev = index;
    }
    // Runs even when `cur` is empty, so there is at least one line, and a trailing '\n' adds an
    // empty one.
    finishLine(lines, cur);
    return lines;
}

/// Max filter over a disc of `radius`: the coverage of an outline around the glyphs.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, float radius) {
    const int r = int(std::ceil(radius));
    // The half added to the squared radius rounds the disc out a little. Radius 1 gives 5 offsets,
    // a plus shape; radius 1.5 allows squared distances up to 2.75 and gives the full 3 x 3 block.
    std::vector<std::pair<int, int>> offsets;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (float(dx * dx + dy * dy) <= radius * radius + 0.5f) offsets.emplace_back(dx, dy);
    std::vector<uint8_t> out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (auto [dx, dy] : offsets) {
                int sx = x + dx, sy = y + dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                m = std::max(m, src[size_t(sy) * size_t(w) + size_t(sx)]);
                // 255 is the largest coverage, so the rest of the disc cannot change the result.
                if (m == 255) break;
            }
            out[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    return out;
}

/// Straight-alpha "over" of one colour with coverage onto the picture.
void blendLayer(Image& img, const std::vector<uint8_t>& cov, int covW, int covH, int ox, int oy, Color3B c,
                float opacity) {
    for (int y = 0; y < covH; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= img.height) continue;
        for (int x = 0; x < covW; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= img.width) continue;
            float a = float(cov[size_t(y) * size_t(covW) + size_t(x)]) / 255.0f * opacity;
            // Besides saving work, this keeps `oa` above zero for the division in `mix`.
            if (a <= 0) continue;
            uint8_t* p = &img.rgba[(size_t(ty) * size_t(img.width) + size_t(tx)) * 4];
            float da = float(p[3]) / 255.0f;
            // Over an empty pixel, a = 0.5 gives oa = 0.5 and `mix` returns the source colour
            // unchanged; only the alpha is halved, to 128.
            float oa = a + da * (1 - a);
            auto mix = [&](uint8_t s, uint8_t d) {
                return uint8_t(std::lround((float(s) * a + float(d) * da * (1 - a)) / oa));
            };
            p[0] = mix(c.r, p[0]);
            p[1] = mix(c.g, p[1]);
            p[2] = mix(c.b, p[2]);
            p[3] = uint8_t(std::lround(oa * 255.0f));
        }
    }
}

} // namespace

const std::string& fallbackFontPath() {
    static const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

TextRasterResult rasterizeText(const std::string& text, const TextStyle& style, float scale, bool pixels) {
    // FreeType faces are not thread-safe; labels are made on the main thread, but be safe.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);

    TextRasterResult res;
    FaceLibrary& lib = FaceLibrary::get();
    Face* f = style.fontFile.empty() ? nullptr : lib.face(style.fontFile);
    if (!f) {
        res.usedFallback = true;
        // An empty name asks for the fallback face; a named font that failed was logged above.
        f = lib.face(fallbackFontPath());
    }
    // Finiteness is tested first because std::clamp lets NaN through.
    const float fontSize = std::clamp(std::isfinite(style.fontSize) ? style.fontSize : 24.0f, 1.0f, 512.0f);
    const float boxW = std::isfinite(style.dimensions.width) ? std::clamp(style.dimensions.width, 0.0f, float(kMaxImageSide)) : 0;
    const float boxH = std::isfinite(style.dimensions.height) ? std::clamp(style.dimensions.height, 0.0f, float(kMaxImageSide)) : 0;
    const float outline = std::isfinite(style.outlineWidth) ? std::clamp(style.outlineWidth, 0.0f, 32.0f) : 0;
    Vec2 shadowOff = style.shadow ? style.shadowOffset : Vec2{};
    if (!std::isfinite(shadowOff.x) || !std::isfinite(shadowOff.y)) shadowOff = {};
    shadowOff.x = std::clamp(shadowOff.x, -64.0f, 64.0f);
    shadowOff.y = std::clamp(shadowOff.y, -64.0f, 64.0f);

    std::vector<uint32_t> codes = decodeUtf8(text);
    if (!f || !f->face || codes.empty()) {
        // Nothing to draw: the label keeps its box size and the image stays unset.
        res.size = Size(boxW, boxH);
        return res;
    }
    FT_Face face = f->face;
    // Layout is always done at the design size, so line breaks and the label's size are the
    // same at every scale; only the picture gets more pixels.
    const unsigned designPx = unsigned(std::lround(fontSize));
    // Must precede the metrics below and layoutLines, which read the face at its current size.
    f->setPixelSize(designPx);
    const float ascender = float(face->size->metrics.ascender) / 64.0f;
    const float lineHeight = std::max(1.0f, float(face->size->metrics.height) / 64.0f);

    std::vector<Line> lines = layoutLines(*f, codes, boxW);
    res.lines = int(lines.size());
    float blockW = 0;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    const float blockH = lineHeight * float(lines.size());
    // A box side of 0 means that side fits the text, rounded up to whole points.
    const float textBoxW = boxW > 0 ? boxW : std::ceil(blockW);
    const float textBoxH = boxH > 0 ? boxH : std::ceil(blockH);

    const int pad = int(std::ceil(outline));
    // Room is added only on the side the shadow falls. Positive y points up, so it needs space at
    // the top. A 100 x 30 box with outline 2 and shadow (3, -4) becomes 107 x 38, with the text
    // starting at (2, 2).
    const int shL = shadowOff.x < 0 ? int(std::ceil(-shadowOff.x)) : 0;
    const int shR = shadowOff.x > 0 ? int(std::ceil(shadowOff.x)) : 0;
    const int shT = shadowOff.y > 0 ? int(std::ceil(shadowOff.y)) : 0;
    const int shB = shadowOff.y < 0 ? int(std::ceil(-shadowOff.y)) : 0;
    const int W = std::min(kMaxImageSide, int(textBoxW) + 2 * pad + shL + shR);
    const int H = std::min(kMaxImageSide, int(textBoxH) + 2 * pad + shT + shB);
    res.size = Size(float(W), float(H));
    if (W <= 0 || H <= 0 || codes.empty()) return res;

    const float originX = float(pad + shL);
    const float originY = float(pad + shT);
    float blockTop = 0;
    // A block of 40 in a box of 100 starts at 30 when centred and at 60 at the bottom. A block
    // taller than the box gives a negative start, and rows outside the picture are cut when drawn.
    if (style.vAlign == TextVAlignment::Center) blockTop = (textBoxH - blockH) / 2;
    else if (style.vAlign == TextVAlignment::Bottom) blockTop = textBoxH - blockH;
    std::vector<float> lineX0(lines.size(), 0.0f);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x0 = 0;
        if (style.hAlign == TextHAlignment::Center) x0 = (textBoxW - line.width) / 2;
        else if (style.hAlign == TextHAlignment::Right) x0 = textBoxW - line.width;
        lineX0[li] = x0;
        res.lineStarts.push_back(originX + x0);
        res.lineWidths.push_back(line.width);
    }

    // The picture: `scale` pixels per point, as large as the texture limit allows.
    float s = std::isfinite(scale) ? std::clamp(scale, 1.0f / 16.0f, 16.0f) : 1.0f;
    // Lowers the scale until the longer side fits: 1000 points at scale 8 would need 8000 pixels,
    // so s becomes 4.096.
    s = std::min(s, float(kMaxImageSide) / float(std::max(W, H)));
    // The 0.01 keeps a rounding error from adding a pixel: 110.004 gives 110, while 110.2 still
    // gives 111.
    const int PW = std::max(1, int(std::ceil(float(W) * s - 0.01f)));
    const int PH = std::max(1, int(std::ceil(float(H) * s - 0.01f)));
    // The scale really used, which can be lower than the one asked for.
    res.scale = s;
    if (!pixels) {
        res.image.width = PW;
        res.image.height = PH;
        return res;
    }
    const bool scaled = PW != W || PH != H || s != 1.0f;
    // Only the face changes size here; line breaks, `ascender` and `lineHeight` keep their design
    // values and are multiplied by s.
    if (scaled) f->setPixelSize(std::max(1u, unsigned(std::lround(fontSize * s))));

    // Glyph coverage at the text's own place (without the shadow's shift).
    std::vector<uint8_t> cov(size_t(PW) * size_t(PH), 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = (originY + blockTop + lineHeight * float(li) + ascender) * s;
        // At another pixel size the glyphs' own advances are used, stretched evenly so the
        // line keeps the width it has at the design size.
        float hiWidth = 0;
        if (scaled) {
            FT_UInt prev = 0;
            for (const GlyphInfo& g : line.glyphs) {
                hiWidth += (prev ? kernOf(face, prev, g.index) : 0) + f->glyph(g.index).advance;
                prev = g.index;
            }
        }
        const float stretch = scaled && hiWidth > 0 ? line.width * s / hiWidth : 1.0f;
        float pen = 0;
        FT_UInt prev = 0;
        for (const GlyphInfo& g : line.glyphs) {
            const CachedGlyph& cg = f->glyph(g.index);
            // Kerning moves the pen before the glyph is placed, the advance after it. Unscaled
            // text reuses the kerning from layout.
            pen += scaled ? (prev ? kernOf(face, prev, g.index) : 0) : g.kern;
            prev = g.index;
            const int gx = int(std::lround((originX + lineX0[li]) * s + pen * stretch)) + cg.left;
            const int gy = int(std::lround(baseline)) - cg.top;
            for (int r = 0; r < cg.rows; ++r) {
                const int ty = gy + r;
                if (ty < 0 || ty >= PH) continue;
                const uint8_t* src = cg.coverage.data() + size_t(r) * size_t(cg.width);
                for (int c = 0; c < cg.width; ++c) {
                    const int tx = gx + c;
                    if (tx < 0 || tx >= PW) continue;
                    uint8_t& d = cov[size_t(ty) * size_t(PW) + size_t(tx)];
                    // Taking the maximum keeps the faint edge of one glyph from erasing a
                    // neighbour it overlaps.
                    d = std::max(d, src[c]);
                }
            }
            pen += cg.advance;
        }
    }

    res.image.width = PW;
    res.image.height = PH;
    res.image.rgba.assign(size_t(PW) * size_t(PH) * 4, 0);
    const float outlinePx = outline * s;
    // The outline grows with the scale. `body` also shapes the shadow, so an outlined text casts
    // an outlined shadow.
    std::vector<uint8_t> body = outlinePx > 0 ? dilate(cov, PW, PH, outlinePx) : cov;
    // Layers go from back to front: shadow, outline, text. The y offset is negated because picture
    // rows run downwards.
    if (style.shadow)
        blendLayer(res.image, body, PW, PH, int(std::lround(shadowOff.x * s)), -int(std::lround(shadowOff.y * s)),
                   style.shadowColor, float(style.shadowOpacity) / 255.0f);
    if (outlinePx > 0) blendLayer(res.image, body, PW, PH, 0, 0, style.outlineColor, 1.0f);
    blendLayer(res.image, cov, PW, PH, 0, 0, style.color, 1.0f);
    return res;
}

} // namespace eng
