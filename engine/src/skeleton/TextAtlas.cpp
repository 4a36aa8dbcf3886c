/*
 * Turns the text of a texture atlas into pages and regions, then into textures and the UV corners
 * needed to draw each region. The parser walks the text line by line: a name after a blank line
 * opens a page, later names open regions on that page, and "key: value" lines fill in whichever
 * was opened last. A region is checked once its block ends. The atlas object then loads one
 * texture per page, fills in missing page sizes from the pictures and recomputes the UVs. It holds
 * a reference to each loaded texture until it is destroyed.
 */
#include "engine/TextAtlas.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Sizes beyond this are not pictures any device can hold; treat them as damage.
constexpr long kMaxPixels = 1 << 16;

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// The result has at least one element, even for empty input, so callers can read v[0] and v.back()
// without a check. "1, 2" gives "1" and "2"; a trailing comma adds an empty last element.
std::vector<std::string> splitValues(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Returns false on empty text, trailing junk or overflow. "12.0" gives 12, while "12.5" and "12px"
// are refused. The value in out counts only when the result is true.
bool toInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars accepts a minus sign but not a leading plus, so the plus is stepped over first.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    if (ec != std::errc() || p == b) return false;
    // Some exporters write "12.0"; accept a whole-number fraction.
    if (p != e) {
        if (*p != '.') return false;
        for (++p; p < e; ++p)
            if (*p != '0') return false;
    }
    // Keeps values within -65535 to 65535, so the later casts to int lose nothing and sums such as
    // x + width cannot overflow.
    return out > -kMaxPixels && out < kMaxPixels;
}

// Line-driven state machine that writes straight into the caller's data and error string, both of
// which must outlive it. After the last line the caller must still run finishRegion, because a
// region is otherwise closed only by the line that follows it.
struct Parser {
    TextAtlasData& out;
    std::string& error;
    int lineNo = 0;
    // Decides what the next line means: in Nothing a name starts a page, in Page or Region it
    // starts a region. Outside Nothing, out.pages is never empty.
    enum class In { Nothing, Page, Region } in = In::Nothing;
    // Both describe the region now open and are reset when a new one starts.
    bool sizeSeen = false, origSeen = false;

    bool fail(const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    }

    // dst must have room for n values. Too few values is an error; extra ones are ignored.
    bool ints(const std::vector<std::string>& v, size_t n, long* dst, const std::string& key) {
        if (v.size() < n) return fail("'" + key + "' needs " + std::to_string(n) + " numbers");
        for (size_t i = 0; i < n; ++i)
            if (!toInt(v[i], dst[i])) return fail("'" + key + "' has a bad number '" + v[i] + "'");
        return true;
    }

    // Checks the open region and fills in its defaults; does nothing when no region is open. It
    // waits for the end of the block because fields may come in any order. An error found here
    // therefore carries the number of the line that closed the region, not of the faulty field.
    bool finishRegion() {
        if (in != In::Region) return true;
        TextAtlasRegion& r = out.regions.back();
        if (!sizeSeen) return fail("region '" + r.name + "' has no size");
        if (r.width < 0 || r.height < 0) return fail("region '" + r.name + "' has a negative size");
        // Without an original size the picture counts as untrimmed, so its packed size is used.
        if (!origSeen) {
            r.originalWidth = float(r.width);
            r.originalHeight = float(r.height);
        }
        const TextAtlasPage& p = out.pages[size_t(r.page)];
        // Width and height describe the upright picture, so a quarter turn swaps them on the page:
        // a 30x10 region at 90 degrees covers 10 across and 30 down.
        bool sideways = r.degrees == 90 || r.degrees == 270;
        int pw = sideways ? r.height : r.width, ph = sideways ? r.width : r.height;
        // A page size of 0 means not known yet, so the far edge on that axis is not tested.
        if (r.x < 0 || r.y < 0 || (p.width > 0 && r.x + pw > p.width) || (p.height > 0 && r.y + ph > p.height))
            return fail("region '" + r.name + "' lies outside its page");
        if (p.width > 0 && p.height > 0) computeRegionUVs(r, p.width, p.height);
        return true;
    }

    bool pageField(const std::string& key, const std::vector<std::string>& v) {
        TextAtlasPage& p = out.pages.back();
        if (key == "size") {
            long n[2];
            if (!ints(v, 2, n, key)) return false;
            if (n[0] <= 0 || n[1] <= 0) return fail("page size must be positive");
            p.width = int(n[0]);
            p.height = int(n[1]);
        } else if (key == "filter") {
            // Only the last value counts: "Linear, Nearest" turns smoothing off. Names that merely
            // contain "Linear" match too.
            p.linearFilter = v.back().find("Linear") != std::string::npos;
        } else if (key == "pma") {
            p.premultipliedAlpha = v[0] == "true";
        }
        return true; // format, repeat and anything newer: not needed to draw
    }

    bool regionField(const std::string& key, const std::vector<std::string>& v) {
        TextAtlasRegion& r = out.regions.back();
        long n[4];
        if (key == "rotate") {
            if (v[0] == "true") r.degrees = 90;
            else if (v[0] == "false") r.degrees = 0;
            else {
                if (!ints(v, 1, n, key)) return false;
                // Brings any whole angle into 0 to 359, since % keeps the sign of a negative
                // number: -90 becomes 270, and 450 becomes 90.
                long d = ((n[0] % 360) + 360) % 360;
                if (d % 90 != 0) return fail("rotation " + v[0] + " is not a quarter turn");
                r.degrees = int(d);
            }
        } else if (key == "xy") {
            if (!ints(v, 2, n, key)) return false;
            r.x = int(n[0]);
            r.y = int(n[1]);
        } else if (key == "size") {
            if (!ints(v, 2, n, key)) return false;
            r.width = int(n[0]);
            r.height = int(n[1]);
            sizeSeen = true;
        } else if (key == "bounds") {
            if (!ints(v, 4, n, key)) return false;
            r.x = int(n[0]);
            r.y = int(n[1]);
            r.width = int(n[2]);
            r.height = int(n[3]);
            sizeSeen = true;
        } else if (key == "orig") {
            if (!ints(v, 2, n, key)) return false;
            r.originalWidth = float(n[0]);
            r.originalHeight = float(n[1]);
            origSeen = true;
        } else if (key == "offset") {
            if (!ints(v, 2, n, key)) return false;
            r.offsetX = float(n[0]);
            r.offsetY = float(n[1]);
        } else if (key == "offsets") {
            if (!ints(v, 4, n, key)) return false;
            r.offsetX = float(n[0]);
            r.offsetY = float(n[1]);
            r.originalWidth = float(n[2]);
            r.originalHeight = float(n[3]);
            origSeen = true;
        } else if (key == "index") {
            if (!ints(v, 1, n, key)) return false;
            r.index = int(n[0]);
        }
        return true; // split, pad and unknown fields are skipped
    }

    // Takes one line without its newline; a leftover carriage return is trimmed away. A blank line
    // closes the page, so the next name opens a new one.
    bool line(const std::string& raw) {
        ++lineNo;
        std::string l = trim(raw);
        if (l.empty()) {
            if (!finishRegion()) return false;
            in = In::Nothing;
            return true;
        }
        // Any line with a colon is a field, split at the first one, so page and region names
        // cannot contain a colon.
        size_t colon = l.find(':');
        if (colon != std::string::npos) {
            std::string key = trim(l.substr(0, colon));
            std::vector<std::string> v = splitValues(l.substr(colon + 1));
            if (in == In::Nothing) return fail("field '" + key + "' outside any page");
            return in == In::Page ? pageField(key, v) : regionField(key, v);
        }
        // Must come before the push below: it reads regions.back() and the seen flags, which still
        // belong to the previous region.
        if (!finishRegion()) return false;
        if (in == In::Nothing) {
            TextAtlasPage p;
            p.name = l;
            out.pages.push_back(p);
            in = In::Page;
        } else {
            TextAtlasRegion r;
            r.name = l;
            // Pages are referred to by index, which stays valid when the vector grows.
            r.page = int(out.pages.size()) - 1;
            out.regions.push_back(r);
            in = In::Region;
            sizeSeen = origSeen = false;
        }
        return true;
    }
};

} // namespace

// Gives each corner of the upright picture its place on the page as a fraction of the page size,
// with v growing downwards. Both page sizes must be nonzero. Example: x 10, y 20, width 30, height
// 10 at 90 degrees on a 100x100 page puts the top left at (0.10, 0.50) and the top right at (0.10,
// 0.20).
void computeRegionUVs(TextAtlasRegion& r, int pageWidth, int pageHeight) {
    float x = float(r.x), y = float(r.y), w = float(r.width), h = float(r.height);
    // Page pixel positions (y down) of the upright picture's corners: tl, tr, br, bl.
    float c[4][2];
    switch (r.degrees) {
    case 90: // stored turned counter-clockwise: its top edge runs up the stored left edge
        c[0][0] = x;     c[0][1] = y + w;
        c[1][0] = x;     c[1][1] = y;
        c[2][0] = x + h; c[2][1] = y;
        c[3][0] = x + h; c[3][1] = y + w;
        break;
    case 180:
        c[0][0] = x + w; c[0][1] = y + h;
        c[1][0] = x;     c[1][1] = y + h;
        c[2][0] = x;     c[2][1] = y;
        c[3][0] = x + w; c[3][1] = y;
        break;
    // The top edge runs down the stored right edge, the reverse of the 90 case.
    case 270:
        c[0][0] = x + h; c[0][1] = y;
        c[1][0] = x + h; c[1][1] = y + w;
        c[2][0] = x;     c[2][1] = y + w;
        c[3][0] = x;     c[3][1] = y;
        break;
    default:
        c[0][0] = x;     c[0][1] = y;
        c[1][0] = x + w; c[1][1] = y;
        c[2][0] = x + w; c[2][1] = y + h;
        c[3][0] = x;     c[3][1] = y + h;
        break;
    }
    float iw = 1.0f / float(pageWidth), ih = 1.0f / float(pageHeight);
    r.uvTL[0] = c[0][0] * iw; r.uvTL[1] = c[0][1] * ih;
    r.uvTR[0] = c[1][0] * iw; r.uvTR[1] = c[1][1] * ih;
    r.uvBR[0] = c[2][0] * iw; r.uvBR[1] = c[2][1] * ih;
    r.uvBL[0] = c[3][0] * iw; r.uvBL[1] = c[3][1] * ih;
}

// Clears out first, but on failure leaves in it whatever was read before the bad line, so use it
// only when the result is true.
bool parseTextAtlas(const std::string& text, TextAtlasData& out, std::string& error) {
    out = TextAtlasData();
    if (text.find('\0') != std::string::npos) {
        error = "holds NUL bytes: not a text atlas";
        return false;
    }
    Parser p{out, error};
    size_t start = 0;
    // The <= lets text that ends in a newline yield one last empty line; empty text also passes
    // through once and then fails with "no page".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (!p.line(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start))) return false;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Closes a last region that has no blank line after it.
    if (!p.finishRegion()) return false;
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    return true;
}

// Balances the retain done in load; pages whose picture did not load have nothing to release.
TextAtlas::~TextAtlas() {
    for (TextAtlasPage& p : data_.pages)
        if (p.texture) p.texture->release();
}

TextAtlas* TextAtlas::createWithFile(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(path)) {
        logOnce("atlas-missing:" + path, "text atlas " + path + ": file not found");
        return nullptr;
    }
    return createWithText(fu->getStringFromFile(path), FileUtils::directoryOf(path), path);
}

// dir is put directly in front of each page name, so it must end with a separator or be empty. The
// result is autoreleased: a caller that wants to keep it must retain it.
TextAtlas* TextAtlas::createWithText(const std::string& text, const std::string& dir, const std::string& name) {
    TextAtlas* a = new TextAtlas();
    if (!a->load(text, dir, name)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// Fails only when the text cannot be parsed, which happens before any texture is retained. A page
// whose picture is missing keeps a null texture and loading goes on.
bool TextAtlas::load(const std::string& text, const std::string& dir, const std::string& name) {
    name_ = name;
    std::string err;
    if (!parseTextAtlas(text, data_, err)) {
        logError("text atlas " + name + ": " + err);
        return false;
    }
    for (TextAtlasPage& p : data_.pages) {
        p.texture = TextureCache::getInstance()->addImage(dir + p.name);
        if (!p.texture) continue;
        p.texture->retain();
        p.texture->setAntiAlias(p.linearFilter);
        if (p.width <= 0 || p.height <= 0) {
            // Old files may leave the size out: the picture itself tells.
            p.width = std::max(1, p.texture->getPixelsWide());
            p.height = std::max(1, p.texture->getPixelsHigh());
        }
    }
    // Repeated for every region because the parser skips the UVs when the page size was left out.
    for (TextAtlasRegion& r : data_.regions) {
        const TextAtlasPage& p = data_.pages[size_t(r.page)];
        computeRegionUVs(r, p.width, p.height);
    }
    return true;
}

// Returns the first match in file order, or null. The pointer refers to the atlas's own data, so
// it must not outlive the atlas.
const TextAtlasRegion* TextAtlas::findRegion(const std::string& name) const {
    for (const TextAtlasRegion& r : data_.regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Tells apart regions that share a name and differ by their index field.
const TextAtlasRegion* TextAtlas::findRegion(const std::string& name, int index) const {
    for (const TextAtlasRegion& r : data_.regions)
        if (r.name == name && r.index == index) return &r;
    return nullptr;
}

// May return null for a valid region whose page picture did not load. No reference is added for
// the caller.
Texture2D* TextAtlas::getTexture(const TextAtlasRegion& r) const {
    if (r.page < 0 || size_t(r.page) >= data_.pages.size()) return nullptr;
    return data_.pages[size_t(r.page)].texture;
}

} // namespace eng
