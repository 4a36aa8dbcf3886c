/*
 * Reads bitmap fonts in their text form and shares the loaded ones. parseBMFont walks the text
 * line by line, has splitLine cut each into a tag and fields, range-checks the numbers and fills a
 * BMFontData; checks that need the whole file wait until the loop ends. BMFont::load looks in a
 * process-wide map keyed by path and, on a miss, parses the file, fetches the page textures and
 * stores the font with one reference owned by the map. A failed load stores nothing, so the next
 * call tries again. Purging gives up only the map's reference, so a label that retained a font
 * keeps it.
 */
#include "engine/ui/BMFont.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <charconv>
#include <limits>

namespace eng {

namespace {

// Generous bounds: real fonts stay far below them, and they keep hostile files from making
// the label allocate or overflow.
constexpr int kMaxPages = 256;
// Also keeps later sums small: x plus width is at most 131072, far inside an int.
constexpr int kMaxCoord = 1 << 16;

// Both views point into the text handed to parseBMFont, so whatever must outlive the parse is
// copied into a std::string.
struct Field {
    std::string_view key, value;
};

/// Splits one line into its tag and key=value fields; values may be quoted.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Field>& fields, std::string& err) {
    // The caller passes the same vector for every line, so its capacity is reused and old fields
    // must go first.
    fields.clear();
    size_t i = 0;
    auto skipSpace = [&] { while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i; };
    skipSpace();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // A blank line leaves the tag empty, which the caller takes as a line to skip.
    tag = line.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= line.size()) return true;
        size_t ks = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string_view key = line.substr(ks, i - ks);
        // The sign must touch its key. In "id = 5" the word id is dropped as bare, the sign gives
        // an empty key with an empty value, and 5 is bare again.
        if (i >= line.size() || line[i] != '=') {
            // A bare word without a value: tolerated (nothing reads it).
            continue;
        }
        ++i; // '='
        std::string_view value;
        // Quotes let a value hold blanks, as in face="Two Words". There is no escape: the next
        // quote ends the value.
        if (i < line.size() && line[i] == '"') {
            size_t vs = ++i;
            while (i < line.size() && line[i] != '"') ++i;
            if (i >= line.size()) {
                err = "unterminated quoted value of '" + std::string(key) + "'";
                return false;
            }
            value = line.substr(vs, i - vs);
            // Steps over the closing quote, which would otherwise start the next key.
            ++i;
        } else {
            size_t vs = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            value = line.substr(vs, i - vs);
        }
        fields.push_back({key, value});
    }
}

// Succeeds only if everything before the first comma is a number: "12" gives 12 and "3,4" gives 3,
// while "12px" and an empty value fail. On failure out keeps its old value.
bool toInt(std::string_view v, int& out) {
    // "padding=0,0,0,0" style lists are only read by their first number where an int is wanted.
    size_t end = v.find(',');
    if (end != std::string_view::npos) v = v.substr(0, end);
    // from_chars takes a minus sign but no plus.
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    long long x = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (ec != std::errc() || p != v.data() + v.size()) return false;
    // 3000000000 fits a long long and is refused here; a number too big even for that has already
    // failed in from_chars.
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
    out = int(x);
    return true;
}

// The first of several equal keys wins. The result points into the vector and is good until the
// next splitLine call refills it.
const Field* find(const std::vector<Field>& f, std::string_view key) {
    for (const Field& x : f)
        if (x.key == key) return &x;
    return nullptr;
}

} // namespace

// Null means the font lacks this code; LabelBMFont then tries the question mark.
const BMFontGlyph* BMFontData::glyph(uint32_t id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters: (65, 86) and (86, 65) are separate entries. A pair without an
// entry moves nothing.
int BMFontData::kerning(uint32_t first, uint32_t second) const {
    if (kernings.empty()) return 0;
    // The first code fills the upper 32 bits and the second the lower, exactly as parseBMFont
    // builds the key; change both together.
    auto it = kernings.find((uint64_t(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(std::string_view text, BMFontData& out, std::string& error) {
    // Nothing of an earlier parse survives. After a failure out may be half filled, so use it only
    // when the result is true.
    out = BMFontData{};
    // A UTF-8 byte order mark would otherwise stick to the first tag and hide it. The casts matter
    // where char is signed, since a negative value never equals 0xEF.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    if (text.size() >= 3 && text.substr(0, 3) == "BMF") {
        error = "binary BMFont files are not supported (save the font as text)";
        return false;
    }
    {
        size_t p = text.find_first_not_of(" \t\r\n");
        if (p != std::string_view::npos && text[p] == '<') {
            error = "XML BMFont files are not supported (save the font as text)";
            return false;
        }
    }
    // Comes after the two format tests so that a binary font gets its more helpful message first.
    if (text.find('\0') != std::string_view::npos) {
        error = "not a text file";
        return false;
    }

    bool haveCommon = false;
    int declaredPages = -1;
    std::vector<Field> fields;
    std::vector<bool> pageSeen;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // A last line without a newline ends the loop by moving pos to the end of the text.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // With Windows line ends the carriage return would become part of the last value, and
        // toInt would refuse "0\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view tag;
        std::string err;
        if (!splitLine(line, tag, fields, err)) {
            error = "line " + std::to_string(lineNo) + ": " + err;
            return false;
        }
        if (tag.empty()) continue;
        // True means the caller may go on. A missing optional field leaves v at its default, but a
        // field that is present and malformed fails even when optional.
        auto need = [&](std::string_view key, int& v, bool required) -> bool {
            const Field* f = find(fields, key);
            if (!f) {
                if (required) error = "line " + std::to_string(lineNo) + ": '" + std::string(tag) + "' lacks " + std::string(key);
                return !required;
            }
            if (!toInt(f->value, v)) {
                error = "line " + std::to_string(lineNo) + ": " + std::string(key) + "='" + std::string(f->value) +
                        "' is not a number";
                return false;
            }
            return true;
        };
        if (tag == "info") {
            if (const Field* f = find(fields, "face")) out.face = std::string(f->value);
            if (!need("size", out.size, false)) return false;
        } else if (tag == "common") {
            if (!need("lineHeight", out.lineHeight, true) || !need("base", out.base, false) ||
                !need("scaleW", out.scaleW, false) || !need("scaleH", out.scaleH, false) ||
                !need("pages", declaredPages, false))
                return false;
            if (out.lineHeight <= 0 || out.lineHeight > kMaxCoord) {
                error = "line " + std::to_string(lineNo) + ": lineHeight out of range";
                return false;
            }
            if (declaredPages > kMaxPages) {
                error = "line " + std::to_string(lineNo) + ": too many pages";
                return false;
            }
            haveCommon = true;
        } else if (tag == "page") {
            int id = -1;
            if (!need("id", id, true)) return false;
            const Field* f = find(fields, "file");
            if (!f || f->value.empty()) {
                error = "line " + std::to_string(lineNo) + ": page without a file";
                return false;
            }
            // Checked before the resize below, so an id can never grow the vectors beyond
            // kMaxPages entries.
            if (id < 0 || id >= kMaxPages) {
                error = "line " + std::to_string(lineNo) + ": page id out of range";
                return false;
            }
            // Pages may come in any order. If id 2 comes first, slots 0 and 1 are made empty and
            // stay unseen until their own lines arrive; both vectors must grow together.
            if (size_t(id) >= out.pages.size()) {
                out.pages.resize(size_t(id) + 1);
                pageSeen.resize(size_t(id) + 1, false);
            }
            if (pageSeen[size_t(id)]) {
                error = "line " + std::to_string(lineNo) + ": page " + std::to_string(id) + " given twice";
                return false;
            }
            pageSeen[size_t(id)] = true;
            out.pages[size_t(id)] = std::string(f->value);
        } else if (tag == "char") {
            BMFontGlyph g;
            int id = -1;
            if (!need("id", id, true) || !need("x", g.x, false) || !need("y", g.y, false) ||
                !need("width", g.width, false) || !need("height", g.height, false) ||
                !need("xoffset", g.xoffset, false) || !need("yoffset", g.yoffset, false) ||
                !need("xadvance", g.xadvance, false) || !need("page", g.page, false))
                return false;
            if (id < 0 || id > 0x10FFFF) {
                error = "line " + std::to_string(lineNo) + ": char id out of range";
                return false;
            }
            // Offsets and advances may be negative, since a glyph can reach back over its
            // neighbour; positions and sizes in the texture may not.
            auto inRange = [](int v, int lo) { return v >= lo && v <= kMaxCoord; };
            if (!inRange(g.x, 0) || !inRange(g.y, 0) || !inRange(g.width, 0) || !inRange(g.height, 0) ||
                !inRange(g.xoffset, -kMaxCoord) || !inRange(g.yoffset, -kMaxCoord) ||
                !inRange(g.xadvance, -kMaxCoord) || g.page < 0 || g.page >= kMaxPages) {
                // The page was held only against the general limit here, because page lines may
                // still follow; the check against real pages is after the loop.
                error = "line " + std::to_string(lineNo) + ": char " + std::to_string(id) + " has values out of range";
                return false;
            }
            g.id = uint32_t(id);
            // A repeated char id replaces the earlier glyph.
            out.glyphs[g.id] = g;
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!need("first", first, true) || !need("second", second, true) || !need("amount", amount, true))
                return false;
            // Negative codes are refused before the casts below, which would turn them into huge
            // unsigned ones.
            if (first < 0 || second < 0 || amount < -kMaxCoord || amount > kMaxCoord) {
                error = "line " + std::to_string(lineNo) + ": kerning out of range";
                return false;
            }
            out.kernings[(uint64_t(uint32_t(first)) << 32) | uint32_t(second)] = amount;
        }
        // "chars", "kernings" (counts are hints) and unknown tags are skipped.
    }
    if (!haveCommon) {
        error = "no 'common' line (not a BMFont text file?)";
        return false;
    }
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    // Finds gaps: pages 0 and 2 without 1 give a vector of three with the middle one unseen.
    for (size_t i = 0; i < pageSeen.size(); ++i)
        if (!pageSeen[i]) {
            error = "page " + std::to_string(i) + " is missing";
            return false;
        }
    // From here on every glyph's page is a valid index into pages.
    for (const auto& [id, g] : out.glyphs)
        if (size_t(g.page) >= out.pages.size()) {
            error = "char " + std::to_string(id) + " is on page " + std::to_string(g.page) + ", which does not exist";
            return false;
        }
    return true;
}

// ---- loaded fonts ----

namespace {
std::map<std::string, BMFont*>& fontCache() {
    // Lives to the end of the process (never destroyed), like the fonts it shares.
    static auto* cache = new std::map<std::string, BMFont*>();
    return *cache;
}
} // namespace

BMFont::~BMFont() {
    for (Texture2D* t : textures_)
        if (t) t->release();
}

// Null stands both for an id out of range and for a page whose image did not load, so callers need
// one test.
Texture2D* BMFont::pageTexture(int id) const {
    if (id < 0 || size_t(id) >= textures_.size()) return nullptr;
    return textures_[size_t(id)];
}

BMFont* BMFont::load(const std::string& fntFile) {
    auto& cache = fontCache();
    // The pointer comes back without an extra reference; a caller that keeps it must retain it, or
    // a purge may destroy it.
    if (auto it = cache.find(fntFile); it != cache.end()) return it->second;
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(fntFile)) {
        logOnce("fnt:" + fntFile, "bitmap font " + fntFile + ": file not found");
        return nullptr;
    }
    BMFontData data;
    std::string err;
    if (!parseBMFont(fu->getStringFromFile(fntFile), data, err)) {
        logOnce("fnt:" + fntFile, "bitmap font " + fntFile + ": " + err);
        return nullptr;
    }
    auto* font = new BMFont();
    font->path_ = fntFile;
    const std::string dir = FileUtils::directoryOf(fntFile);
    for (const std::string& page : data.pages) {
        Texture2D* tex = TextureCache::getInstance()->addImage(dir + page);
        if (tex) tex->retain();
        // A null texture is stored too, so that the index stays equal to the page id.
        font->textures_.push_back(tex);
    }
    // Moved only now, since the loop above still reads the page names from data.
    font->data_ = std::move(data);
    cache[fntFile] = font; // the cache keeps the creation reference
    return font;
}

void BMFont::purgeCache() {
    // Fonts still retained elsewhere live on, but a later load of the same path builds a second
    // object.
    for (auto& [k, f] : fontCache()) f->release();
    fontCache().clear();
}

void BMFont::purge(const std::string& fntFile) {
    auto it = fontCache().find(fntFile);
    if (it == fontCache().end()) return;
    // Must precede the erase, which invalidates the iterator.
    it->second->release();
    fontCache().erase(it);
}

} // namespace eng
