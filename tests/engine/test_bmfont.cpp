// BMFont text reader: fields, kerning, quoting, line ends, and the files it must refuse.
#include "engine/ui/BMFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace eng;

namespace {
// Binary mode keeps CR LF line ends as they are in the file, which the line end test depends on. A
// file that cannot be opened gives an empty string, and the parser then refuses it.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(SKARNWELL_UI_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(BMFontReader, ReadsCommonPagesGlyphsAndKerning) {
    BMFontData d;
    std::string err;
    ASSERT_TRUE(parseBMFont(readFixture("test.fnt"), d, err)) << err;
    EXPECT_EQ(d.face, "Test Face"); // quoted value with a space
    EXPECT_EQ(d.size, 32);
    EXPECT_EQ(d.lineHeight, 40);
    EXPECT_EQ(d.base, 30);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0], "test.png");
    EXPECT_EQ(d.glyphs.size(), 5u);
    // Glyphs are looked up by character code. A missing one gives a null pointer, as 'Z' does
    // below, so callers have to check.
    const BMFontGlyph* v = d.glyph('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 20);
    EXPECT_EQ(v->width, 20);
    EXPECT_EQ(v->yoffset, 5);
    EXPECT_EQ(v->xadvance, 21);
    // A pair that the font does not list has a kerning of 0, so no check is needed before adding
    // it.
    EXPECT_EQ(d.kerning('A', 'V'), -4);
    EXPECT_EQ(d.kerning('V', 'A'), 0); // pairs are ordered
    EXPECT_EQ(d.glyph('Z'), nullptr);
}

TEST(BMFontReader, AcceptsCrLfLines) {
    BMFontData d;
    std::string err;
    ASSERT_TRUE(parseBMFont(readFixture("crlf.fnt"), d, err)) << err;
    EXPECT_EQ(d.pages.at(0), "test.png"); // no '\r' left on the value
    ASSERT_NE(d.glyph('A'), nullptr);
    EXPECT_EQ(d.glyph('A')->page, 0);
}

TEST(BMFontReader, RefusesWhatItCannotRead) {
    // A valid beginning, so that a case built on it can fail only through the char line it adds.
    const std::string common = "common lineHeight=40 base=30 pages=1\npage id=0 file=\"a.png\"\n";
    struct Case {
        const char* what;
        std::string text;
        const char* mustMention;
    };
    // The binary text gives its length of 8 because its zero bytes would otherwise end the string
    // early. Page ids must run from 0 without a gap: two pages are declared but only id 1 is
    // given, so the message names page 0. A glyph on page 3 is refused because only page 0 exists.
    const Case cases[] = {
        {"xml variant", "<?xml version=\"1.0\"?>\n<font><info face=\"x\"/></font>", "XML"},
        {"binary variant", std::string("BMF\x03\x01\x00\x00\x00", 8), "binary"},
        {"no common line", "info face=\"x\" size=3\npage id=0 file=\"a.png\"\n", "common"},
        {"no page", "common lineHeight=40 base=30 pages=1\n", "page"},
        {"glyph on a missing page", common + "char id=65 x=0 y=0 width=1 height=1 page=3\n", "page 3"},
        {"number that is not one", common + "char id=65 x=zero y=0\n", "not a number"},
        {"unterminated quote", "info face=\"broken\ncommon lineHeight=4\n", "unterminated"},
        {"zero line height", "common lineHeight=0 base=0 pages=1\npage id=0 file=\"a.png\"\n", "lineHeight"},
        {"negative glyph size", common + "char id=65 x=0 y=0 width=-5 height=1\n", "out of range"},
        {"huge char id", common + "char id=99999999 x=0 y=0\n", "out of range"},
        {"page ids with a gap", "common lineHeight=4 pages=2\npage id=1 file=\"b.png\"\n", "page 0"},
        {"empty", "", "common"},
    };
    // Data and message are fresh for each case, so nothing from an earlier refusal can satisfy a
    // later check.
    for (const Case& c : cases) {
        BMFontData d;
        std::string err;
        EXPECT_FALSE(parseBMFont(c.text, d, err)) << c.what;
        EXPECT_NE(err.find(c.mustMention), std::string::npos) << c.what << ": " << err;
    }
}

TEST(BMFontReader, SkipsUnknownTagsAndKeys) {
    BMFontData d;
    std::string err;
    // Mixes in a bare word without a value, an unknown tag and an unknown key whose quoted value
    // contains a space. None of them may disturb the fields that follow.
    ASSERT_TRUE(parseBMFont("info face=x weird\nfoo bar=1\ncommon lineHeight=10 extra=\"a b\" pages=1\n"
                            "page id=0 file=\"p q.png\"\nchar id=32 xadvance=5 letter=\" \"\n",
                            d, err))
        << err;
    EXPECT_EQ(d.pages[0], "p q.png");
    // The char line gives only its id and advance, so leaving out position and size is accepted as
    // well.
    EXPECT_EQ(d.glyph(' ')->xadvance, 5);
}
