#pragma once
// Bitmap fonts in the BMFont text format: glyph rectangles on one or more page pictures,
// per-glyph offsets and advances, and kerning pairs.
#include "engine/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Texture2D;

struct BMFontGlyph {
    uint32_t id = 0;
    /// Rectangle on the page, pixels from the page's top-left, y down.
    int x = 0, y = 0, width = 0, height = 0;
    /// From the pen to the quad's left edge, and from the line top down to the quad's top.
    int xoffset = 0, yoffset = 0;
    int xadvance = 0;
    int page = 0;
};

/// The parsed contents of a .fnt file.
struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    /// Page files by id, as written in the file (relative to the .fnt).
    std::vector<std::string> pages;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;

    const BMFontGlyph* glyph(uint32_t id) const;
    /// Extra advance between `first` and `second` (0 when the pair has none).
    int kerning(uint32_t first, uint32_t second) const;
};

/// Reads BMFont text. On failure returns false with `error` saying what was wrong (the XML
/// and binary variants are refused by name).
bool parseBMFont(std::string_view text, BMFontData& out, std::string& error);

/// A loaded font: the data plus its page textures.
class BMFont : public Ref {
public:
    const BMFontData& data() const { return data_; }
    /// The texture of page `id` (never null for a valid page: a missing picture is the stand-in).
    Texture2D* pageTexture(int id) const;
    const std::string& path() const { return path_; }
    ~BMFont() override;

    /// Loads (once) and shares fonts by file name. Null, logged once, when the file is
    /// missing or malformed.
    static BMFont* load(const std::string& fntFile);
    /// Drops every shared font (tests; textures stay in the texture cache).
    static void purgeCache();
    /// Drops one shared font; labels showing it keep it until they go (with its pages).
    static void purge(const std::string& fntFile);

private:
    BMFontData data_;
    std::string path_;
    std::vector<Texture2D*> textures_;
};

} // namespace eng
