#pragma once
// A sprite sheet under construction: named frames drawn on their own canvases, trimmed of
// transparent borders, packed onto one page (at most 2048 x 2048, power-of-two sides) and
// written as "<name>.png" plus the packers' property list "<name>.plist" (format 2).
#include "Canvas.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ag {

struct PackedFrame {
    std::string name;
    int x = 0, y = 0;           ///< top-left on the page
    int w = 0, h = 0;           ///< trimmed size
    int srcX = 0, srcY = 0;     ///< trimmed rectangle's origin inside the original (y down)
    int srcW = 0, srcH = 0;     ///< the original size
};

struct PackedPage {
    int width = 0, height = 0;
    std::vector<PackedFrame> frames; ///< in name order
    /// Top-left of an opaque white block (kWhiteBlock square) on the page, or -1: plain colour
    /// (dims, masks) drawn from the page itself needs no white texture of its own.
    int whiteX = -1, whiteY = -1;
    /// A strip of the page left empty (top-left, size; width 0: none), where the game may put
    /// pictures it makes while running (its vector-text labels), so they batch with the page.
    int textX = 0, textY = 0, textW = 0, textH = 0;
};

/// The least height of a page's empty strip offered for text pictures.
constexpr int kMinTextStrip = 64;

/// Side of a page's white block: its centre samples pure white even when filtered smoothly.
constexpr int kWhiteBlock = 4;

class Atlas {
public:
    /// `name` is the sheet's path without extension, relative to the asset folder ("car").
    explicit Atlas(std::string name);

    const std::string& name() const { return name_; }

    /// Adds a frame; `trim` removes fully transparent borders (the source size is kept).
    /// A name given twice is an error: frames are looked up by name.
    void add(const std::string& frameName, Canvas canvas, bool trim = true);
    bool has(const std::string& frameName) const { return frames_.count(frameName) != 0; }
    size_t size() const { return frames_.size(); }

    /// Packs every frame. Throws when they do not fit one 2048 x 2048 page.
    PackedPage pack(int padding = 2) const;
    /// The page picture of a packing.
    Canvas render(const PackedPage& page) const;
    /// The property list text of a packing (format 2, XML, keys in order).
    std::string plist(const PackedPage& page) const;
    /// A labelled overview of every frame on a checkered background, for looking at the art.
    Canvas contactSheet(int columns = 8, int cell = 160) const;

private:
    struct Entry {
        Canvas canvas;      ///< trimmed picture
        int srcX, srcY, srcW, srcH;
    };
    std::string name_;
    std::map<std::string, std::unique_ptr<Entry>> frames_;
};

/// The property list text of a packing whose page is `textureFile` (relative to the plist).
std::string sheetPlist(const PackedPage& page, const std::string& textureFile);

/// Rectangle of non-transparent pixels of c (x, y, w, h); a fully clear canvas gives 1x1 at 0,0.
void opaqueBounds(const Canvas& c, int& x, int& y, int& w, int& h);

} // namespace ag
