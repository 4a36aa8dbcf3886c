/*
 * Collects named pictures as frames, packs them into one power-of-two page and writes the page
 * image, its plist and a labelled contact sheet. Frames are added first; pack() then decides the
 * positions without drawing, and its page is handed to render() and plist(). render() finds the
 * pixels by frame name, so the page must come from the same atlas. Each frame keeps its trimmed
 * rectangle and original size, from which the plist offsets and the contact sheet restore its
 * place.
 */
#include "Atlas.h"
#include "Skyline.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace ag {

namespace {
// Limit for both sides of a page. The error text in pack() spells the number out and has to change
// with it.
constexpr int kMaxPage = 2048;

// Whole numbers print without a decimal point and others in short form: 3.0 gives 3 and -2.5 gives
// -2.5. A negative zero also comes out as 0.
std::string num(double v) {
    char buf[32];
    if (v == std::floor(v)) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Covers the characters that matter in element text. Quotes pass unchanged, so the result is not
// meant for attribute values.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        default: o += c;
        }
    }
    return o;
}

// A power of two stays as it is: 300 gives 512, 512 gives 512, and 1 or less gives 1.
int pow2AtLeast(int v) { int p = 1; while (p < v) p <<= 1; return p; }
} // namespace

// Finds the smallest rectangle holding every pixel with alpha above 0, so even the faintest edge
// of a glow is kept.
void opaqueBounds(const Canvas& c, int& bx, int& by, int& bw, int& bh) {
    int minX = c.width(), minY = c.height(), maxX = -1, maxY = -1;
    const uint8_t* d = c.data();
    for (int y = 0; y < c.height(); ++y) {
        // Rows are reached through the stride in bytes, since cairo may make a row longer than its
        // visible pixels. Each pixel is one 32-bit value with alpha in the top byte.
        const auto* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * c.stride());
        for (int x = 0; x < c.width(); ++x) {
            if ((row[x] >> 24) != 0) {
                minX = std::min(minX, x); maxX = std::max(maxX, x);
                minY = std::min(minY, y); maxY = std::max(maxY, y);
            }
        }
    }
    // A fully transparent picture becomes one pixel at the origin, so the crop never has an empty
    // size.
    if (maxX < 0) { bx = by = 0; bw = bh = 1; return; }
    bx = minX; by = minY; bw = maxX - minX + 1; bh = maxY - minY + 1;
}

Atlas::Atlas(std::string name) : name_(std::move(name)) {}

void Atlas::add(const std::string& frameName, Canvas canvas, bool trim) {
    // Checked before anything is stored, so the first frame of that name survives.
    if (frames_.count(frameName)) throw std::runtime_error(name_ + ": frame added twice: " + frameName);
    int x = 0, y = 0, w = canvas.width(), h = canvas.height();
    if (trim) opaqueBounds(canvas, x, y, w, h);
    // Read before the next line, which may move the canvas away.
    const int sw = canvas.width(), sh = canvas.height();
    // Copies pixels just when something is cut off; otherwise the canvas is taken over whole.
    Canvas cut = (x == 0 && y == 0 && w == sw && h == sh) ? std::move(canvas) : canvas.crop(x, y, w, h);
    frames_[frameName] = std::make_unique<Entry>(Entry{std::move(cut), x, y, sw, sh});
}

PackedPage Atlas::pack(int padding) const {
    // Tallest first, then widest, then by name: a fixed order keeps the output deterministic.
    std::vector<const std::pair<const std::string, std::unique_ptr<Entry>>*> order;
    long area = 0;
    int widest = 1;
    for (const auto& kv : frames_) {
        order.push_back(&kv);
        // Padding counts once per frame in each direction, which leaves the gap to its right and
        // below it.
        area += static_cast<long>(kv.second->canvas.width() + padding) * (kv.second->canvas.height() + padding);
        widest = std::max(widest, kv.second->canvas.width() + padding);
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) {
        const Canvas& ca = a->second->canvas;
        const Canvas& cb = b->second->canvas;
        if (ca.height() != cb.height()) return ca.height() > cb.height();
        if (ca.width() != cb.width()) return ca.width() > cb.width();
        return a->first < b->first;
    });
    PackedPage best;
    long bestArea = -1;
    // Tries each power-of-two width that holds the widest frame. Padding is included, so with
    // padding 2 a frame 2047 wide finds no width and the throw below is reached.
    for (int pw = pow2AtLeast(widest); pw <= kMaxPage; pw <<= 1) {
        // Skips a width whose full-height page is smaller than the frames together, before any
        // placing is done.
        if (static_cast<long>(pw) * kMaxPage < area) continue;
        Skyline sky(pw, kMaxPage);
        PackedPage page;
        bool ok = true;
        for (auto* kv : order) {
            const Entry& e = *kv->second;
            int px, py;
            // One frame without room rules out this width; the half-filled page is dropped.
            if (!sky.place(e.canvas.width() + padding, e.canvas.height() + padding, px, py)) { ok = false; break; }
            page.frames.push_back({kv->first, px, py, e.canvas.width(), e.canvas.height(), e.srcX, e.srcY, e.srcW, e.srcH});
        }
        if (!ok) continue;
        page.width = pw;
        page.height = pow2AtLeast(std::max(1, sky.used));
        // Example of a tie: 256x1024 and 512x512 both cover 262144 pixels, and the side
        // differences of 768 and 0 make the second one win.
        const long a = static_cast<long>(page.width) * page.height;
        // Smallest area; on a tie the squarer page.
        if (bestArea < 0 || a < bestArea ||
            (a == bestArea && std::abs(page.width - page.height) < std::abs(best.width - best.height))) {
            best = std::move(page);
            bestArea = a;
        }
    }
    if (bestArea < 0) throw std::runtime_error(name_ + ": frames do not fit one 2048x2048 page");
    // Placing order depends on frame sizes; sorting by name keeps the plist order steady when a
    // picture is resized.
    std::sort(best.frames.begin(), best.frames.end(), [](const PackedFrame& a, const PackedFrame& b) { return a.name < b.name; });
    return best;
}

Canvas Atlas::render(const PackedPage& page) const {
    Canvas out(page.width, page.height);
    for (const PackedFrame& f : page.frames) {
        // Throws if the page names a frame this atlas does not have.
        const Entry& e = *frames_.at(f.name);
        cairo_t* cr = out.cr();
        cairo_save(cr);
        // SOURCE copies colour and alpha as they are instead of blending. The rectangle below
        // limits the copy to the frame, and the save and restore keep these settings from reaching
        // later drawing.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, e.canvas.surface(), f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, f.w, f.h);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return out;
}

std::string Atlas::plist(const PackedPage& page) const { return sheetPlist(page, name_ + ".png"); }

std::string sheetPlist(const PackedPage& page, const std::string& textureFile) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const PackedFrame& f : page.frames) {
        // Offset: centre of the trimmed rectangle minus centre of the original, y up.
        const double ox = f.srcX + f.w / 2.0 - f.srcW / 2.0;
        // Example: a 40x20 cut at (10, 10) from a 100x80 picture gives x 10 + 20 - 50 = -20 and y
        // 40 - (10 + 10) = 20, so it sits left of and above the centre.
        const double oy = f.srcH / 2.0 - (f.srcY + f.h / 2.0);
        o << "\t\t<key>" << xmlEscape(f.name) << "</key>\n\t\t<dict>\n"
          << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h << "}}</string>\n"
          << "\t\t\t<key>offset</key>\n\t\t\t<string>{" << num(ox) << "," << num(oy) << "}</string>\n"
          << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
          << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{" << f.srcX << "," << f.srcY << "},{" << f.w << "," << f.h << "}}</string>\n"
          << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << f.srcW << "," << f.srcH << "}</string>\n"
          << "\t\t</dict>\n";
    }
    const std::string tex = xmlEscape(textureFile);
    o << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
      << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
      << "\t\t<key>realTextureFileName</key>\n\t\t<string>" << tex << "</string>\n"
      << "\t\t<key>size</key>\n\t\t<string>{" << page.width << "," << page.height << "}</string>\n"
      << "\t\t<key>textureFileName</key>\n\t\t<string>" << tex << "</string>\n";
    // A negative whiteX means the page has no white block, and a textW of 0 means no text region;
    // the key is then left out.
    if (page.whiteX >= 0)
        o << "\t\t<key>whiteBlock</key>\n\t\t<string>{{" << page.whiteX << "," << page.whiteY << "},{" << kWhiteBlock
          << "," << kWhiteBlock << "}}</string>\n";
    if (page.textW > 0)
        o << "\t\t<key>textRegion</key>\n\t\t<string>{{" << page.textX << "," << page.textY << "},{" << page.textW << ","
          << page.textH << "}}</string>\n";
    o << "\t</dict>\n</dict>\n</plist>\n";
    return o.str();
}

Canvas Atlas::contactSheet(int columns, int cell) const {
    const int n = static_cast<int>(frames_.size());
    // Rounds up, so 10 frames in 4 columns take 3 rows. An empty atlas still gets one row, and
    // `columns` must be at least 1.
    const int rows = std::max(1, (n + columns - 1) / columns);
    const int label = 22;
    Canvas out(columns * cell, rows * (cell + label));
    cairo_t* cr = out.cr();
    // Checkered mid-grey: shows both dark outlines and white highlights.
    for (int y = 0; y < out.height(); y += 16)
        for (int x = 0; x < out.width(); x += 16) {
            const double g = ((x / 16 + y / 16) % 2) ? 0.42 : 0.5;
            cairo_set_source_rgb(cr, g, g, g + 0.04);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    int i = 0;
    for (const auto& [fname, e] : frames_) {
        const int cx = (i % columns) * cell, cy = (i / columns) * (cell + label);
        // Shrinks to leave 8 pixels free but never enlarges: in a cell of 128, a 240x120 frame
        // gets scale 0.5 and is drawn 120x60.
        const double s = std::min(1.0, (cell - 8.0) / std::max(e->srcW, e->srcH));
        // Puts the trimmed picture back at its original size, so the sheet shows the margins that
        // add() cut off.
        Canvas full(e->srcW, e->srcH);
        full.draw(e->canvas, e->srcX, e->srcY);
        out.draw(full, cx + (cell - e->srcW * s) / 2, cy + (cell - e->srcH * s) / 2, s);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_set_line_width(cr, 1);
        // The half-pixel shift puts the one-pixel line on whole pixels, and the size less 1 keeps
        // it inside the picture's edge.
        cairo_rectangle(cr, cx + (cell - e->srcW * s) / 2 + 0.5, cy + (cell - e->srcH * s) / 2 + 0.5, e->srcW * s - 1, e->srcH * s - 1);
        cairo_stroke(cr);
        // Drops everything up to the first slash. Without a slash, find() returns npos, and npos +
        // 1 wraps to 0, which keeps the whole name.
        std::string shortName = fname.substr(fname.find('/') + 1);
        if (shortName.size() > 22) shortName = shortName.substr(0, 22);
        out.text(shortName + " " + std::to_string(e->srcW) + "x" + std::to_string(e->srcH), cx + cell / 2.0,
                 cy + cell + label / 2.0, 10, colors::white);
        ++i;
    }
    return out;
}

} // namespace ag
