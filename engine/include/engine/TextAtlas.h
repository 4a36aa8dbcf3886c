#pragma once
// The libGDX-style text atlas that sits next to skeleton files: pages (one picture each) and
// named regions on them. Both the old field form (xy/size/orig/offset) and the newer one
// (bounds/offsets, rotate in degrees) are read. A region stored rotated is turned 90 degrees
// counter-clockwise on its page (the opposite of sprite-sheet plists).
#include "engine/Ref.h"
#include "engine/Types.h"

#include <string>
#include <vector>

namespace eng {

class Texture2D;

struct TextAtlasPage {
    std::string name;       ///< picture file, relative to the atlas file
    int width = 0, height = 0; ///< from `size`; 0 when the file omits it (taken from the texture)
    bool linearFilter = true;
    bool premultipliedAlpha = false;
    Texture2D* texture = nullptr; ///< set by TextAtlas::createWithFile (retained), null in parse-only data
};

struct TextAtlasRegion {
    std::string name;
    int page = 0;
    /// Top-left corner on the page (pixels, y down) and the upright size of the stored picture.
    int x = 0, y = 0, width = 0, height = 0;
    /// Counter-clockwise turn the picture is stored with: 0, 90, 180 or 270.
    int degrees = 0;
    /// Trim: the stored picture's left and bottom edges inside the original (y up), and the
    /// original untrimmed size.
    float offsetX = 0, offsetY = 0;
    float originalWidth = 0, originalHeight = 0;
    int index = -1;
    /// Texture coordinates (0..1, v down from the top row) of the upright picture's corners.
    float uvBL[2]{}, uvBR[2]{}, uvTL[2]{}, uvTR[2]{};
};

/// Pure result of reading the text; no textures.
struct TextAtlasData {
    std::vector<TextAtlasPage> pages;
    std::vector<TextAtlasRegion> regions;
};

/// Parses atlas text. False (with `error` naming the line and what was wrong) on malformed
/// input; nothing is read out of bounds whatever the bytes.
bool parseTextAtlas(const std::string& text, TextAtlasData& out, std::string& error);

/// Fills a region's corner texture coordinates from its page size and turn.
void computeRegionUVs(TextAtlasRegion& r, int pageWidth, int pageHeight);

class TextAtlas : public Ref {
public:
    /// Reads an atlas file through the file utilities and loads its page pictures through the
    /// texture cache. Null, with one log line naming the file, when it is missing or malformed.
    static TextAtlas* createWithFile(const std::string& path);
    /// From text already in memory; page pictures are looked up relative to `dir`.
    static TextAtlas* createWithText(const std::string& text, const std::string& dir, const std::string& name);
    ~TextAtlas() override;

    const std::string& getName() const { return name_; }
    const std::vector<TextAtlasPage>& getPages() const { return data_.pages; }
    const std::vector<TextAtlasRegion>& getRegions() const { return data_.regions; }
    /// First region of that name (any index), or null.
    const TextAtlasRegion* findRegion(const std::string& name) const;
    const TextAtlasRegion* findRegion(const std::string& name, int index) const;
    Texture2D* getTexture(const TextAtlasRegion& r) const;

private:
    TextAtlas() = default;
    bool load(const std::string& text, const std::string& dir, const std::string& name);
    std::string name_;
    TextAtlasData data_;
};

} // namespace eng
