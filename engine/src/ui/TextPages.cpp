#include "TextPages.h"

#include "engine/RenderDevice.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
// Pixels round each picture repeating its edge: smooth sampling at the edge reads what a texture
// of its own (clamped at its edges) would, and no neighbour bleeds in.
constexpr int kBorder = 1;
constexpr int kShelfStep = 4;  // shelf heights are multiples of this
} // namespace

TextPages& TextPages::instance() {
    static TextPages pages;
    return pages;
}

// Shelves of similar heights, first fit along each; a shelf emptied at the top is given back.
bool TextPages::placeOn(Page& p, int w, int h, int& x, int& y) {
    for (Shelf& s : p.shelves) {
        // An empty shelf takes any picture it holds; a used one only pictures of about its height.
        if (s.h < h || (!s.spans.empty() && s.h > h + h / 2 + kShelfStep)) continue;
        int at = 0;
        size_t k = 0;
        for (; k < s.spans.size(); ++k) {
            if (s.spans[k].first - at >= w) break;
            at = s.spans[k].first + s.spans[k].second;
        }
        if (k == s.spans.size() && p.width - at < w) continue;
        s.spans.insert(s.spans.begin() + long(k), {at, w});
        x = at;
        y = s.y;
        return true;
    }
    const int sh = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
    if (p.top + sh > p.height || w > p.width) return false;
    p.shelves.push_back({p.top, sh, {{0, w}}});
    x = 0;
    y = p.top;
    p.top += sh;
    return true;
}

bool TextPages::place(const Image& img, TextSlot& slot) {
    slot = TextSlot{};
    const int w = img.width + 2 * kBorder, h = img.height + 2 * kBorder;
    if (img.width <= 0 || img.height <= 0) return false;
    // A picture takes at most a quarter of a text page, or of a lent strip half (a tall strip
    // holds the speech boxes and dialogs' paragraphs): the labels around it keep room.
    auto tallest = [](const Page& p) { return std::max(kPageHeight / 4, p.lent ? p.height / 2 : 0); };
    RenderDevice* device = currentDevice();
    int x = 0, y = 0;
    Page* on = nullptr;
    // A lent strip first: the label then batches with the pictures of that page.
    for (int lentPass = 1; lentPass >= 0 && !on; --lentPass)
        for (Page& p : pages_)
            if (p.lent == bool(lentPass) && (!p.lent || p.lenders > 0) && p.device == device && h <= tallest(p) &&
                placeOn(p, w, h, x, y)) {
                on = &p;
                break;
            }
    if (!on) {
        if (w > kPageWidth || h > kPageHeight / 4 || pageCount() >= kMaxPages) return false;
        Image blank;
        blank.width = kPageWidth;
        blank.height = kPageHeight;
        if (img.valid()) blank.rgba.assign(size_t(kPageWidth) * kPageHeight * 4, 0);
        Texture2D* t = Texture2D::createWithImage(blank, "text page");
        if (!t) return false;
        t->retain();
        t->setAntiAlias(true);
        pages_.push_back({t, device, {}, 0, 0, 0, 0, kPageWidth, kPageHeight, 0, false});
        on = &pages_.back();
        if (!placeOn(*on, w, h, x, y)) return false; // cannot happen: the picture fits an empty page
    }
    ++on->slots;
    x += on->x0, y += on->y0;
    if (img.valid()) {
        // The picture with its border, which also covers whatever lay there before.
        Image framed;
        framed.width = w;
        framed.height = h;
        framed.rgba.resize(size_t(w) * h * 4);
        for (int row = 0; row < h; ++row) {
            const int from = std::clamp(row - kBorder, 0, img.height - 1);
            for (int col = 0; col < w; ++col) {
                const int src = std::clamp(col - kBorder, 0, img.width - 1);
                std::memcpy(&framed.rgba[(size_t(row) * w + col) * 4], &img.rgba[(size_t(from) * img.width + src) * 4], 4);
            }
        }
        on->texture->updateRegion(x, y, framed);
    }
    slot = {on->texture, x + kBorder, y + kBorder, img.width, img.height};
    return true;
}

void TextPages::release(TextSlot& slot) {
    if (!slot.page) return;
    auto p = std::find_if(pages_.begin(), pages_.end(), [&](const Page& pg) { return pg.texture == slot.page; });
    const int x = slot.x - kBorder, y = slot.y - kBorder;
    slot = TextSlot{};
    if (p == pages_.end()) return;
    for (Shelf& s : p->shelves) {
        if (s.y != y - p->y0) continue;
        auto span = std::find_if(s.spans.begin(), s.spans.end(), [&](const auto& sp) { return sp.first == x - p->x0; });
        if (span != s.spans.end()) s.spans.erase(span);
        break;
    }
    while (!p->shelves.empty() && p->shelves.back().spans.empty()) {
        p->top = p->shelves.back().y;
        p->shelves.pop_back();
    }
    --p->slots;
    dropIfDone(p);
}

void TextPages::dropIfDone(std::vector<Page>::iterator p) {
    if (p->slots > 0 || (p->lent && p->lenders > 0)) return;
    if (!p->lent) p->texture->release();
    pages_.erase(p);
}

int TextPages::pageCount() const {
    return int(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.lent; }));
}

void TextPages::lend(Texture2D* texture, int x, int y, int w, int h) {
    if (!texture || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > texture->getPixelsWide() || y + h > texture->getPixelsHigh())
        return;
    for (Page& p : pages_)
        if (p.lent && p.texture == texture) { // withdrawn with labels still on it: lent again
            if (p.lenders++ == 0) texture->retain();
            return;
        }
    // Held while lent; after that only the labels on it hold it.
    texture->retain();
    pages_.push_back({texture, currentDevice(), {}, 0, 0, x, y, w, h, 1, true});
}

void TextPages::withdraw(Texture2D* texture) {
    auto p = std::find_if(pages_.begin(), pages_.end(),
                          [&](const Page& pg) { return pg.lent && pg.texture == texture && pg.lenders > 0; });
    if (p == pages_.end() || --p->lenders > 0) return;
    Texture2D* t = p->texture;
    dropIfDone(p);
    t->release();
}

} // namespace eng
