#pragma once
// Shared textures for vector-text pictures. A label's picture is one rectangle of a text page,
// so labels drawn one after another share a texture and a draw call instead of taking one
// each. Pictures too large for a page keep a texture of their own.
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
    int pageCount() const { return int(pages_.size()); }

private:
    struct Shelf {
        int y = 0, h = 0;
        std::vector<std::pair<int, int>> spans; ///< (x, width) taken, by x
    };
    struct Page {
        Texture2D* texture = nullptr; ///< retained
        const void* device = nullptr; ///< the device it was made on
        std::vector<Shelf> shelves;
        int top = 0;   ///< rows taken by shelves
        int slots = 0; ///< pictures on it
    };
    static bool placeOn(Page& p, int w, int h, int& x, int& y);

    std::vector<Page> pages_;
};

} // namespace eng
