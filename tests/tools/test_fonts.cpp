// The game's fonts: the vector faces are there and open, and every bitmap font follows the
// BMFont text grammar with its glyphs drawn inside its page; the generator is deterministic.
#include "ToolsTestUtil.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using Tag = std::map<std::string, std::string>;

/// One line of BMFont text: the tag name and its key=value pairs (quoted values may hold spaces).
bool parseLine(const std::string& line, std::string& name, Tag& kv, std::string& error) {
    // One cursor, i, walks the line from left to right and each branch below leaves it just past
    // what it consumed. A failure returns at once with the whole line in the error text, and kv
    // may then hold the pairs read so far.
    size_t i = 0;
    auto skip = [&] { while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skip();
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // The first word becomes the tag name and has no '=': "char id=48 x=2" gives the name "char",
    // then the pairs id=48 and x=2.
    name = line.substr(start, i - start);
    kv.clear();
    // The skip runs before each test of i, so blanks or a '\r' at the end of the line finish the
    // loop instead of being taken for the start of another key.
    for (skip(); i < line.size(); skip()) {
        // The search for '=' may run past a blank. A stray word, as in "bold x=2", then yields the
        // key "bold x", and the check for a space in the key rejects it.
        const size_t eq = line.find('=', i);
        if (eq == std::string::npos) { error = "key without value in: " + line; return false; }
        const std::string key = line.substr(i, eq - i);
        if (key.empty() || key.find(' ') != std::string::npos) { error = "bad key in: " + line; return false; }
        i = eq + 1;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) { error = "unclosed quote in: " + line; return false; }
            // The value is taken without its quotes and the cursor jumps behind the closing one,
            // so file="a b.png" gives a b.png and the blank inside does not end the value.
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // A bare value runs to the next blank or to the end of the line. A key directly
            // followed by a blank gets the empty string, which num() cannot turn into a number.
            const size_t end = line.find_first_of(" \t\r", i);
            value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        kv[key] = value;
    }
    return true;
}

// A missing key marks the test as failed but returns 0, so the caller goes on and can report more
// faults. A value that does not start with a number makes std::stoi throw, which ends the test.
int num(const Tag& t, const std::string& k) {
    auto it = t.find(k);
    if (it == t.end()) {
        ADD_FAILURE() << "missing key " << k;
        return 0;
    }
    return std::stoi(it->second);
}

// What loadFont() gathers from one file. Pages and characters are keyed by their id, so the number
// of map entries can be held against the counts the file declares.
struct Font {
    Tag info, common;
    std::map<int, std::string> pages;
    std::map<int, Tag> chars;
    // The declared counts start at -1, a value no real count can equal, so a file without its
    // "chars" or "kernings" line fails the comparison even when it lists none.
    int charsCount = -1, kerningsCount = -1, kernings = 0;
};

// Reads the file line by line and sorts each tag into f. It stops at the first fault with a
// message in error, leaving f partly filled, so f may be used only after a true result.
bool loadFont(const std::string& path, Font& f, std::string& error) {
    std::string text;
    if (!tt::readFile(path, text)) { error = "missing " + path; return false; }
    // rfind with position 0 tests the prefix alone: it recognises the XML and the binary form of
    // BMFont without searching the whole text.
    if (text.rfind("<?xml", 0) == 0 || text.rfind("BMF", 0) == 0) { error = "not the text form"; return false; }
    std::istringstream in(text);
    std::string line, name;
    Tag kv;
    while (std::getline(in, line)) {
        // A blank line must be dropped here, since parseLine() would return an empty name for it
        // and the last branch would call that an unknown tag.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!parseLine(line, name, kv, error)) return false;
        if (name == "info") f.info = kv;
        else if (name == "common") f.common = kv;
        else if (name == "page") f.pages[num(kv, "id")] = kv["file"];
        else if (name == "chars") f.charsCount = num(kv, "count");
        else if (name == "char") {
            // The keys are checked before num() reads any of them, so a missing one gives an error
            // that names it rather than a 0 that looks like a real position.
            for (const char* k : {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page", "chnl"})
                if (!kv.count(k)) { error = std::string("char without ") + k; return false; }
            // The map would quietly replace the earlier glyph with the later one, so a repeated id
            // has to be caught before the assignment.
            if (f.chars.count(num(kv, "id"))) { error = "char " + kv["id"] + " twice"; return false; }
            f.chars[num(kv, "id")] = kv;
        } else if (name == "kernings") f.kerningsCount = num(kv, "count");
        else if (name == "kerning") {
            for (const char* k : {"first", "second", "amount"})
                if (!kv.count(k)) { error = "kerning without a key"; return false; }
            ++f.kernings;
        } else { error = "unknown tag " + name; return false; }
    }
    return true;
}

// One font to check: name is the stem of its .fnt file, and mustHave is walked character by
// character until its terminating zero.
struct FontCase {
    const char* name;
    const char* mustHave; ///< characters the game's labels put in this font
};

// Level numbers "%d"; score labels "+%d"; prices; result figures in the money format "1,234k".
const FontCase kFonts[] = {{"fight_score", "0123456789"},
                           {"fight_pop", "0123456789+"},
                           {"locked_lv_num", "0123456789"},
                           {"lottery_num", "0123456789,k"},
                           {"unlock_equ_price", "0123456789+,k"},
                           {"unlocked_lv_num", "0123456789"}};

} // namespace

TEST(BitmapFonts, EachFollowsTheTextGrammarWithGlyphsDrawnInsideItsPage) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.name);
        Font f;
        std::string error;
        ASSERT_TRUE(loadFont(tt::assetPath(std::string("font/") + c.name + ".fnt"), f, error)) << error;
        for (const char* k : {"face", "size", "bold", "padding", "spacing"}) EXPECT_TRUE(f.info.count(k)) << "info " << k;
        // The base line has to lie within the line: with lineHeight 30, a base from 1 to 30 passes
        // and 31 does not.
        const int lineHeight = num(f.common, "lineHeight"), base = num(f.common, "base");
        const int w = num(f.common, "scaleW"), h = num(f.common, "scaleH"), pages = num(f.common, "pages");
        EXPECT_GT(base, 0);
        EXPECT_LE(base, lineHeight);
        ASSERT_EQ(pages, 1);
        ASSERT_EQ(f.pages.size(), 1u);
        // Repeated ids were refused while loading, so the map size is the true number of "char"
        // lines and can be compared with the declared count.
        ASSERT_EQ(f.charsCount, static_cast<int>(f.chars.size()));
        EXPECT_EQ(f.kerningsCount, f.kernings);

        const std::string png = tt::assetPath("font/" + f.pages[0]);
        cairo_surface_t* page = cairo_image_surface_create_from_png(png.c_str());
        // cairo hands back an error surface instead of null when the picture cannot be read, so
        // the status must be tested before the size and the pixels are used.
        ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS) << "page " << png;
        EXPECT_EQ(cairo_image_surface_get_width(page), w);
        EXPECT_EQ(cairo_image_surface_get_height(page), h);
        const unsigned char* px = cairo_image_surface_get_data(page);
        const int stride = cairo_image_surface_get_stride(page);

        // Glyph ids are character codes, so the character itself serves as the key: '0' looks up
        // id 48.
        for (const char* m = c.mustHave; *m; ++m) EXPECT_TRUE(f.chars.count(*m)) << "no glyph for '" << *m << "'";
        for (const auto& [id, ch] : f.chars) {
            const int x = num(ch, "x"), y = num(ch, "y"), cw = num(ch, "width"), chh = num(ch, "height");
            EXPECT_EQ(num(ch, "page"), 0);
            // A glyph may touch the edge: on a page 256 wide, x 240 with width 16 ends at exactly
            // 256 and passes.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + cw <= w && y + chh <= h) << "char " << id << " outside its page";
            EXPECT_GT(num(ch, "xadvance"), 0) << "char " << id;
            // A space has nothing to draw, so the checks of height and ink below would be
            // meaningless for it.
            if (id == ' ' || cw == 0) continue;
            // Glyph pictures reach below the line no further than the line itself.
            EXPECT_LE(num(ch, "yoffset") + chh, lineHeight + 2) << "char " << id;
            int inked = 0;
            // The bounds check above does not stop the test, so the limits h and w keep this scan
            // from reading beyond the bottom or right edge when a glyph sticks out there.
            for (int yy = y; yy < y + chh && yy < h; ++yy)
                for (int xx = x; xx < x + cw && xx < w; ++xx) inked += px[yy * stride + xx * 4 + 3] > 128; // ARGB32: alpha is byte 3 on little-endian
            // More than an eighth of the box must be over half opaque. A 16 x 24 glyph has 384
            // pixels, so 48 inked ones still fail and 49 pass.
            EXPECT_GT(inked, cw * chh / 8) << "char " << id << " is (almost) blank";
        }
        cairo_surface_destroy(page);
    }
}

TEST(BitmapFonts, MapLevelNumbersLeaveRoomForTheirNegativeSpacing) {
    // The map draws level numbers with letter spacing -15: the advance must keep two digits apart.
    for (const char* name : {"locked_lv_num", "unlocked_lv_num"}) {
        Font f;
        std::string error;
        ASSERT_TRUE(loadFont(tt::assetPath(std::string("font/") + name + ".fnt"), f, error)) << error;
        for (char d = '0'; d <= '9'; ++d) {
            // A digit the font lacks is inserted here as an empty tag, and num() then reports each
            // key it misses.
            const Tag& ch = f.chars[d];
            // After the spacing is taken off, the next digit must start at least half a glyph
            // further on. A digit 20 wide needs an advance of 25 or more, as 25 - 15 = 10.
            EXPECT_GE(num(ch, "xadvance") - 15, num(ch, "width") / 2) << name << " '" << d << "' would overlap its neighbour";
        }
    }
}

TEST(BitmapFonts, TheLevelTextsTopLevelReadsAsTen) {
    // Equipment tiles write their level as "%d/l": the l is drawn as "10", as wide as "1" and "0".
    Font f;
    std::string error;
    ASSERT_TRUE(loadFont(tt::assetPath("font/unlock_equ_price.fnt"), f, error)) << error;
    ASSERT_TRUE(f.chars.count('l'));
    // One outline margin, not two (3 pixels), give or take the rounding of each advance.
    EXPECT_NEAR(num(f.chars['l'], "xadvance"), num(f.chars['1'], "xadvance") + num(f.chars['0'], "xadvance") - 3, 1);
    // An ordinary l is narrower than a zero, so this tells the drawn "10" apart from it: with a
    // zero 20 wide, the l must be wider than 30.
    EXPECT_GT(num(f.chars['l'], "width"), num(f.chars['0'], "width") * 3 / 2);
}

TEST(VectorFonts, BothFacesOpenAndTheDisplayFaceIsBold) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    struct Case { const char* file; bool bold; };
    for (const Case& c : {Case{"arial.ttf", false}, Case{"brevane_1.ttf", true}}) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, tt::assetPath(std::string("font/") + c.file).c_str(), 0, &face), 0) << c.file;
        // The style flag is what FreeType reads from the font file itself, so it does not depend
        // on the file's name. Glyph index 0, tested below, is FreeType's answer for a character
        // the face lacks.
        EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, c.bold) << c.file;
        // Text of the menus: Latin letters, digits and the punctuation of "ATT : %d".
        for (char32_t ch : std::u32string(U"ATTPV:%0123456789abcxyz"))
            EXPECT_NE(FT_Get_Char_Index(face, ch), 0u) << c.file;
        // Each face is released before the library, because FT_Done_FreeType also frees the faces
        // still open and their handles are dead afterwards.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// Runs the generator twice into separate folders, then compares the two results with each other
// and with the copy made by the build.
TEST(FontGenerator, TwoRunsWriteIdenticalBytes) {
    const std::string a = tt::makeTempDir("fontgen_a"), b = tt::makeTempDir("fontgen_b");
    // The folder names are put in front of every path below. An empty one would turn a +
    // "/bad.font" into a path at the root of the file system.
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const std::string src = tt::sourcePath("fonts/locked_lv_num.font");
    for (const std::string& d : {a, b})
        ASSERT_TRUE(tt::run(std::string(FONTGEN_EXE) + " " + src + " " + SKARNWELL_DEJAVU_DIR + " " + d));
    for (const char* file : {"locked_lv_num.fnt", "locked_lv_num.png"}) {
        std::string x, y, built;
        ASSERT_TRUE(tt::readFile(a + "/" + file, x));
        ASSERT_TRUE(tt::readFile(b + "/" + file, y));
        // Every bitmap font lives on a shared page: the baker's own output is in the staging folder.
        ASSERT_TRUE(tt::readFile(std::string(SKARNWELL_ASSET_STAGING) + "/font/" + file, built));
        // Comparing inside EXPECT_TRUE keeps the raw bytes of the PNG out of the failure message.
        EXPECT_TRUE(x == y) << file;
        EXPECT_TRUE(x == built) << file << " differs from the build's copy";
    }
    // A character the face lacks is an error, not a silently missing glyph.
    std::ofstream(a + "/bad.font") << "face DejaVuSans-Bold.ttf\nsize 20\nchars \xE4\xB8\xAD\n";
    // The temporary stream closed the recipe at the end of its statement, so the generator reads
    // it complete. The run is meant to fail, and its error output is dropped from the test log.
    EXPECT_FALSE(tt::run(std::string(FONTGEN_EXE) + " " + a + "/bad.font " + SKARNWELL_DEJAVU_DIR + " " + a + " 2>/dev/null"));
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}
