#pragma once
// Shared textures for vector-text pictures. A label's picture is one rectangle of a text page,
// so labels drawn one after another share a texture and a draw call instead of taking one
// each. Pictures too large for a page keep a texture of their own. A shared picture page may
// lend an empty strip of its own (a sheet's "textRegion"): labels then go there first and batch
// with the pictures of that page.
#include "engine/Texture2D.h"
#include "engine/ui/TextRasterizer.h"

#include <utility>
#include <vector>

namespace eng {

class TextPages {
public:
    static constexpr int kPageWidth = 1024, kPageHeight = 512;
    /// Pages in use at once at most (2 MB each); pictures beyond keep their own textures.
    static constexpr int kMaxPages = 8;

    /// The process's pages.
    static TextPages& instance();

    /// Puts `img` (pixels, or a size only on a device that draws nothing) on a page of the
    /// current device, with a one-pixel border repeating its edge. False when it does not fit a
    /// page.
    bool place(const Image& img, TextSlot& slot);
    /// Gives the slot's rectangle back and clears the slot; a page left empty is dropped.
    void release(TextSlot& slot);
    /// Pages of text's own in use (lent strips not counted).
    int pageCount() const;
    /// Lends the rectangle (`x`, `y`, `w`, `h`, pixels from the top-left) of `texture`, which the
    /// current device draws, to text pictures; counted, one call per sheet that names it.
    void lend(Texture2D* texture, int x, int y, int w, int h);
    /// One sheet of `texture` has gone: when none is left, no new picture goes there (those on it
    /// stay until released, each label holding the texture).
    void withdraw(Texture2D* texture);

private:
    struct Shelf {
        int y = 0, h = 0;
        std::vector<std::pair<int, int>> spans; ///< (x, width) taken, by x
    };
    struct Page {
        Texture2D* texture = nullptr; ///< retained (a lent one while lent)
        const void* device = nullptr; ///< the device it was made on
        std::vector<Shelf> shelves;
        int top = 0;   ///< rows taken by shelves
        int slots = 0; ///< pictures on it
        int x0 = 0, y0 = 0, width = kPageWidth, height = kPageHeight; ///< the part of the texture used
        int lenders = 0; ///< lent: sheets naming the strip, 0 once withdrawn
        bool lent = false;
    };
    static bool placeOn(Page& p, int w, int h, int& x, int& y);
    /// Drops a page with nothing on it that takes no more (its own, or a withdrawn lent one).
    void dropIfDone(std::vector<Page>::iterator p);

    std::vector<Page> pages_;
};

} // namespace eng
